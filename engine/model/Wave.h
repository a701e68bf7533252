#pragma once

#include <cstdint>

/** One single-cycle waveform of the sound model. Its samples are stored normalised to their own
    peak (full scale 32767); `gain` is 1 / peak of the recorded cycle. The wave owns its samples. */
struct Wave
{
    Wave() = default;
    ~Wave() { freeSamples(); }

    /** Replaces the samples by `count` zeros; false (and no samples) when count is negative or the
        memory is not there. */
    bool allocateSamples (int count) noexcept;
    void freeSamples() noexcept;
    /** A deep copy, or nullptr when memory runs out. */
    Wave* clone() const;

    /** The gain read and written whole: the two normalisations rewrite gains while the audio
        thread plays them, so both sides go through these (relaxed atomic, a plain move on the
        machines we build for). */
    float loadGain() const noexcept
    {
        float g;
        __atomic_load (&gain, &g, __ATOMIC_RELAXED);
        return g;
    }
    void storeGain (float g) noexcept { __atomic_store (&gain, &g, __ATOMIC_RELAXED); }

    /** The gains a wave can come to have. The analysis stores 1 / peak of each cycle of a recording
        it first scaled to its own peak and then high-passed at 60 Hz, which lifts no cycle above
        about 2.43 times full scale (the filter's impulse response sums to less than that), so no
        gain falls below 0.41; the normalisations only set gains of 1 and more. A gain of a million
        plays at -120 dB, silence, and keeps the normalisations' rescaling of it finite. A model
        file is read within these bounds: none plays a wave louder than a recording could. */
    static constexpr float lowestGain = 0.4f;
    static constexpr float highestGain = 1.0e6f;

    float cycleLength = 0.0f;
    float frequency = 0.0f;
    int16_t* samples = nullptr;
    int32_t numSamples = 0;
    float reservedValue = 0.0f;
    float gain = 1.0f;
    int32_t sourceIndex = 0;
    uint8_t reservedBytes[8] {};

private:
    Wave (const Wave&) = delete;
    Wave& operator= (const Wave&) = delete;
};
