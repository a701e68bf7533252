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
