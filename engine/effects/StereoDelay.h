#pragma once

#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/SaturatingFilter.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace veltora
{

/** Tempo-syncable ping-pong delay: two recirculating lines with a saturating filter in each
    feedback path, plus a send line that places the first left echo one delay time after the input.

    The left send sounds after T through its own filter, then every 2T on the left line; the right
    send every 2T on the right line. Width mixes or exchanges the two taps.

    Clearing the lines is cheap: instead of zeroing 12 MiB, the delay counts the samples written
    since the last reset and treats every read further back than that as silence. The output is
    exactly that of zeroed lines, and a reset costs the same however long the delay has run.

    Threads: process(), performPendingReset() and prepare() belong to the audio thread (prepare while
    it is stopped); requestReset() may be called from any thread. */
class StereoDelay
{
public:
    static constexpr uint32_t length = 1u << 20;
    static constexpr uint32_t mask = length - 1;
    /** The time smoother's ramp, independent of the block size. */
    static constexpr float timeRampSeconds = 0.15f;

    /** Settings in the delay's own units, as the processor derives them from its parameters. */
    struct Targets
    {
        float send = 0.0f;            // 0..1, doubled when applied
        float timeSeconds = 0.5f;
        float feedback = 0.0f;        // 0..0.7
        float width = 0.0f;           // -1..1; negative exchanges the sides
        float filterFrequency = 1000.0f;
        float resonance = 0.0f;
        bool lowPass = true;
    };

    StereoDelay();

    void prepare (float sampleRate);

    /** Clears the lines, taps and filter states now (audio thread, or while it is stopped). */
    void reset() noexcept;
    /** Asks the audio thread to reset at the start of its next block. */
    void requestReset() noexcept { resetRequested.store (true, std::memory_order_release); }
    void performPendingReset() noexcept;

    /** Adds the echoes of `left`/`right` to them; settings ramp over the block (time over 0.15 s).
        Returns the block's peak of the delay's return, (|addL| + |addR|) / 2. */
    float process (float* left, float* right, int numSamples, const Targets& targets) noexcept;

    /** While the delay is switched off: the smoothers jump to the targets so switching on starts
        from the present settings. */
    void snapToTargets (const Targets& targets) noexcept;

    /** Delay time in seconds: free 0.05 + 0.95·N(time) when the sync choice round(7·N(sync)) is 0,
        otherwise 60 / tempo × the choice's beats. A tempo that is not finite counts as 120 bpm. */
    static float delayTimeSeconds (float normalisedTime, float normalisedSync, float tempo) noexcept;
    static int syncChoice (float normalisedSync) noexcept;

    float getSampleRate() const noexcept { return sampleRate; }

    LinearSmoother send, time, feedback, width, filterFrequency, resonance;

private:
    struct FreeDeleter
    {
        void operator() (float* p) const noexcept;
    };
    using Line = std::unique_ptr<float[], FreeDeleter>;

    void setTargets (const Targets& targets, int numSamples) noexcept;

    Line lineLeft, lineRight, sendLine;
    SaturatingFilter feedbackFilter, firstEchoFilter;
    uint32_t writeIndex = 0, sendWriteIndex = 0;
    /** Samples written since the last reset, saturating at `length`: older reads are silence. */
    uint32_t writtenSinceReset = 0;
    float sampleRate = 44100.0f;
    float tapLeft = 0.0f, tapRight = 0.0f;
    std::atomic<bool> resetRequested { false };
};

} // namespace veltora
