#pragma once

#include "engine/dsp/Biquad4.h"
#include "engine/dsp/Float4Smoother.h"

#include <atomic>

namespace veltora
{

/*  The four-band equaliser: low shelf, two peaks and high shelf, one band per lane of a Float4.

    Instead of running four filters one after the other, each channel keeps a four-lane pipe: every
    sample the pipe moves down one lane, the new input enters lane 3, and one four-lane biquad step
    filters all lanes at once with lane k's band. A sample therefore meets the high shelf (lane 3),
    then a sample later parametric 2, then parametric 1, then the low shelf, and leaves lane 0 three
    samples after it entered: a four-band cascade for the price of one vector biquad, delayed by 3.

    Band settings ramp over each block through three four-lane smoothers and the coefficients are
    redesigned for every sample of a ramp. When no smoother moves, the settings are the same for
    every sample, so the coefficients are designed once and kept: same output, far less work.

    Threads: the on/off switch is written by the message thread; switching off asks for the filter
    state to be cleared, which the audio thread does itself at the start of its next block, so the
    message thread never writes what the audio thread is filtering with. */
class FourBandEqualiser
{
public:
    /** Band settings: lane k belongs to band k (low shelf, parametric 1, parametric 2, high shelf). */
    struct Settings
    {
        Float4 frequencies, gains, qualities;
    };

    /** Band frequency in Hz: 40 + 14960·(N + 0.0001)⁴. */
    static Float4 frequenciesFromNormalised (Float4 n) noexcept;
    /** Linear band gain: 10^((48·N − 24)/20), so ±24 dB at the ends. */
    static Float4 gainsFromNormalised (Float4 n) noexcept;
    /** Band Q: 0.2 + 4·(N + 0.0001)². */
    static Float4 qualitiesFromNormalised (Float4 n) noexcept;

    /** The coefficient set of all four bands for the given settings. */
    static Biquad4Coefficients design (float sampleRate, const Settings& settings) noexcept;

    /** Magnitude of the whole cascade at `frequency` for a coefficient set from design(): the
        product of the four bands in lane 0, lanes 1 to 3 their own magnitudes. */
    static Float4 cascadeMagnitude (const Biquad4Coefficients& bands, float frequency, float sampleRate) noexcept;

    /** Message or audio thread while no block runs: new rate, smoothers snapped to `settings`,
        state cleared. */
    void prepare (float sampleRate, const Settings& settings) noexcept;

    /** Sets the smoothers to `settings` without a ramp (the next ramp length 256), as while switched off. */
    void snapSmoothers (const Settings& settings) noexcept;

    /** Audio thread: filters one block in place, or, while switched off, snaps the smoothers to
        `settings` and leaves the samples alone. */
    void process (float* left, float* right, int numSamples, const Settings& settings) noexcept;

    /** Any thread. Switching off clears the filter state at the audio thread's next block. */
    void setOff (bool shouldBeOff) noexcept;
    bool isOff() const noexcept { return off.load (std::memory_order_relaxed); }

    /** Any thread: the filter state is cleared at the audio thread's next block. */
    void requestReset() noexcept { resetPending.store (true, std::memory_order_release); }
    /** Audio thread: clears the filter state now. */
    void reset() noexcept { clearState(); }

    /** Audio-thread view, for tests and for whoever runs on the audio thread. */
    const Biquad4& getLeftFilter() const noexcept { return left; }
    const Biquad4& getRightFilter() const noexcept { return right; }
    Float4 getLeftPipe() const noexcept { return pipeLeft; }
    Float4 getRightPipe() const noexcept { return pipeRight; }

private:
    void clearState() noexcept;
    void setCoefficients (const Settings& current) noexcept;
    bool smoothersAreStill() const noexcept;

    float sampleRate = 44100.0f;
    Float4Smoother frequencySmoother, gainSmoother, qualitySmoother;
    Biquad4 left, right;
    Float4 pipeLeft, pipeRight;

    std::atomic<bool> off { false };
    std::atomic<bool> resetPending { false };
};

} // namespace veltora
