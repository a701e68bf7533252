#pragma once

#include "engine/dsp/Float4.h"
#include "engine/dsp/LinearSmoother.h"
#include "engine/effects/ReverbCharacter.h"
#include "engine/effects/ReverbEqualiser.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <vector>

namespace veltora
{

/** Stereo algorithmic reverb computed four lanes at a time.

    Signal path: pre-delay (two crossfading taps) -> pre-equaliser -> one early-reflection tap line
    per side -> four-lane Schroeder allpass (input diffuser) -> late tank of damped feedback combs
    (four or five four-lane combs per side, each lane its own length) plus one modulated comb per
    side whose second tap sweeps with a sine -> output allpass -> post-equaliser -> early/late mix
    -> width. Every comb lane has the loop gain that loses 60 dB in the decay time, so the decay
    follows the setting whatever the comb's length; a one-pole in each loop darkens the tail.

    Every delay line is sized in prepare() from the longest read any tank type can make at that rate
    (plus the interpolation's extra sample), rounded up to a power of two so reads wrap by masking.

    Threads: process(), reset() and prepare() run on the audio thread (prepare while it is stopped).
    setCharacter() and requestReset() may come from the message thread: they leave a pending change
    that the audio thread applies at the start of its next block, so it never sees half a character. */
class AlgorithmicReverb
{
public:
    static constexpr int numTypes = 3;

    AlgorithmicReverb (float preDelayMs, float decaySeconds, float damping, float spread, float modRate);
    ~AlgorithmicReverb();

    void prepare (float sampleRate);
    float getSampleRate() const noexcept { return sampleRate; }

    /** Clears every line, loop filter and equaliser state now (audio thread). */
    void reset() noexcept;
    /** Any thread: the audio thread resets at the start of its next block. */
    void requestReset() noexcept { resetRequested.store (true, std::memory_order_release); }

    /** Any thread: hands a character over; the audio thread applies it at its next block. Unchanged
        values start no new glide. */
    void setCharacter (const ReverbCharacter& character) noexcept;

    /** Audio thread: "Reverb Decay" in seconds and "Reverb Width" 0..1 (glide over 256 samples).
        They take effect at the next process() after any pending character, so a character's own
        spread never wins for a block and then glides back. */
    void setDecayAndSpread (float decaySeconds, float spreadAmount) noexcept;

    /** Replaces the two channels with the wet signal. Any length. */
    void process (float* left, float* right, int numSamples) noexcept;
    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
    {
        if (buffer.getNumChannels() >= 2)
            process (buffer.getWritePointer (0), buffer.getWritePointer (1), std::min (numSamples, buffer.getNumSamples()));
    }

    /** The loop gain of a comb of `lengthSamples` that loses 60 dB in `decaySeconds` (at least 1 ms). */
    static float combDecayGain (float lengthSamples, float sampleRate, float decaySeconds) noexcept;

    int getAppliedType() const noexcept { return appliedType; }
    /** The longest tank comb of any type with its right-side offset (Type Three: 196.006 ms); the
        comb lines are sized from it at the running rate plus the interpolation's extra sample. */
    static float longestTankCombSeconds() noexcept;

    LinearSmoother preDelay, decay, damping, spread, modRate, modDepth, diffusion, erLrMix;

private:
    /** A ring of four-lane samples; the capacity is a power of two. For lines read at one distance
        in all lanes: a read takes whole slots. */
    struct Line
    {
        std::unique_ptr<Float4[], void (*) (Float4*)> data { nullptr, nullptr };
        uint32_t mask = 0;

        void allocate (double longestDelaySamples);
        void clear() noexcept;
    };

    /** Four rings of single floats, one per lane, for lines whose lanes are read at distances of
        their own (the combs and the allpasses). Stored as four slot rings, such a read would take one
        lane of each of eight slots in four places, and use a quarter of every cache line it pulls in;
        each lane in a ring of its own moves through memory one float per sample, and the two
        neighbours an interpolated read needs are adjacent floats, fetched in one load. Slot 0 is
        repeated after the end of each ring so that this holds across the wrap too. */
    struct LaneLines
    {
        std::unique_ptr<Float4[], void (*) (Float4*)> data { nullptr, nullptr };
        uint32_t mask = 0;
        uint32_t stride = 0; // floats from one lane's ring to the next: the capacity, its repeat, padding

        void allocate (double longestDelaySamples);
        void clear() noexcept;
        /** Lane k reads `whole[k]` + `fraction` samples behind `w`, towards the older neighbour. */
        Float4 read (uint32_t w, const int* whole, Float4 fraction) const noexcept;
        void write (uint32_t w, Float4 value) noexcept;
        /** Asks the cache for what read (w + a few samples, whole, ...) will need. */
        void prefetch (uint32_t w, const int* whole) const noexcept;
    };

    /** A constant per-lane read distance split into whole samples and a fraction. */
    struct Tap
    {
        int whole[4] {};
        Float4 fraction;
        Float4 isZero; // lanes whose distance is 0 (an allpass lane that passes its input)

        void set (Float4 distance) noexcept;
    };

    struct TypeTable
    {
        int numTaps = 0;
        float tapDelay[18] {}, tapGain[18] {}, tapOffsetDb[18] {};
        Float4 inputDiffuserDelay, inputDiffuserCoefficient;
        int numCombs = 0;
        Float4 combLength[2][5];
        float outputGain = 0.1f;
    };

    void buildTypeTables();
    void selectType (int type) noexcept;
    void applyPendingChanges() noexcept;
    void applyCharacter (const ReverbCharacter& c) noexcept;
    void updateTapGains() noexcept;
    void updateDecayGains() noexcept;
    void updateDamping() noexcept;
    void updateModulationRate() noexcept;
    void updateModulationDepth() noexcept;
    void refreshAll() noexcept;

    float sampleRate = 44100.0f;
    Float4 sampleRate4 { 44100.0f };

    ReverbEqualiser preEq, postEq;
    int reverbType = 1, appliedType = -1;

    Line preDelayLine, erLine;
    LaneLines inputDiffuser, combs[2][5], modCombs[2], outputDiffuser;
    uint32_t writeIndex = 0; // shared by every line: each advances once per sample

    // pre-delay crossfade
    float preDelayActive = 0.0f, preDelayNext = 0.0f;
    int crossfadeRemaining = 0;

    TypeTable typeTables[numTypes];
    const TypeTable* table = nullptr;
    Tap inputDiffuserTap, outputDiffuserTap, combTaps[2][5], modCombBaseTaps[2];
    Float4 inputDiffuserCoefficient, outputDiffuserCoefficient { -0.6f, 0.6f, -0.6f, 0.6f };
    Float4 combGain[2][5], combState[2][5], modCombGain[2], modCombState[2];
    Float4 modCombBase[2]; // samples
    Float4 tapGains[18];     // (left gain, 0, right gain, 0): the early line holds (e0, e1, e2, e3)
    int tapWhole[18] {};
    Float4 tapFraction[18];
    Float4 loopPole; // p of the damping one-pole, all lanes
    Float4 modPhase[2], modIncrement[2], modExcursion[2];

    std::vector<float> sineTable; // 0.5 + 0.5 sin, one guard entry

    juce::SpinLock pendingLock;
    ReverbCharacter pendingCharacter;
    bool characterPending = false;
    float hostDecay = 0.0f, hostSpread = 0.0f;
    bool hasHostSettings = false;
    std::atomic<bool> resetRequested { false };
};

} // namespace veltora
