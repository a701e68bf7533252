/*
 * Turns normalised band controls into frequencies, gains and Qs, designs the four-lane coefficient
 * set, and runs each block. A block first honours a pending reset, then the off switch. Otherwise
 * the three smoothers are retargeted to the block's settings, and the coefficients are either set
 * once or redesigned per sample. Both channels always share one coefficient set. prepare sets the
 * sample rate that every design uses.
 */
#include "engine/dsp/FourBandEqualiser.h"

#include "engine/dsp/BiquadDesigns.h"

namespace veltora
{
namespace
{
    constexpr float epsilon = 0.0001f;
    constexpr int snapRampLength = 256;

    bool sameLanes (Float4 a, Float4 b) noexcept
    {
        return _mm_movemask_ps (_mm_cmpeq_ps (a.v, b.v)) == 0xf;
    }
}

// Worked values: N = 0 gives 40 + 14960·1e-16, so 40 Hz; N = 0.5 gives about 40 + 14960·0.0625 =
// 975 Hz; N = 1 gives about 14966 Hz.
Float4 FourBandEqualiser::frequenciesFromNormalised (Float4 n) noexcept
{
    const Float4 x = n + epsilon;
    const Float4 x2 = x * x;
    return 40.0f + 14960.0f * (x2 * x2);
}

// N = 0.5 gives 0 dB, a gain of 1.
Float4 FourBandEqualiser::gainsFromNormalised (Float4 n) noexcept
{
    return decibelsToGain (48.0f * n - 24.0f);
}

Float4 FourBandEqualiser::qualitiesFromNormalised (Float4 n) noexcept
{
    const Float4 x = n + epsilon;
    return 0.2f + 4.0f * (x * x);
}

Biquad4Coefficients FourBandEqualiser::design (float rate, const Settings& s) noexcept
{
    return makeFourBandEq (Float4 (rate), s.frequencies, s.qualities, s.gains);
}

Float4 FourBandEqualiser::cascadeMagnitude (const Biquad4Coefficients& bands, float frequency, float rate) noexcept
{
    const Float4 m = bands.getMagnitudeForFrequency (frequency, rate);
    const float product = m.lane0() * m.lane1() * m.lane2() * m.lane3();
    // The low shelf's own magnitude in lane 0 is replaced by the product, so it cannot be read
    // back from the result.
    return { product, m.lane1(), m.lane2(), m.lane3() };
}

void FourBandEqualiser::prepare (float newSampleRate, const Settings& settings) noexcept
{
    sampleRate = newSampleRate;
    snapSmoothers (settings);
    clearState();
}

void FourBandEqualiser::setOff (bool shouldBeOff) noexcept
{
    // The reset request is stored before the switch, so the audio thread's next block clears the
    // state.
    if (shouldBeOff)
        resetPending.store (true, std::memory_order_release);
    off.store (shouldBeOff, std::memory_order_release);
}

void FourBandEqualiser::snapSmoothers (const Settings& s) noexcept
{
    // process's setTargetWithLength overwrites rampLength with the block length, so 256 lasts only
    // until the next block that runs while on.
    frequencySmoother.rampLength = gainSmoother.rampLength = qualitySmoother.rampLength = snapRampLength;
    frequencySmoother.setCurrentAndTarget (s.frequencies);
    gainSmoother.setCurrentAndTarget (s.gains);
    qualitySmoother.setCurrentAndTarget (s.qualities);
}

void FourBandEqualiser::clearState() noexcept
{
    left.reset();
    right.reset();
    pipeLeft = pipeRight = Float4();
}

void FourBandEqualiser::setCoefficients (const Settings& current) noexcept
{
    const auto c = design (sampleRate, current);
    left.setCoefficients (c);
    right.setCoefficients (c);
}

bool FourBandEqualiser::smoothersAreStill() const noexcept
{
    return sameLanes (frequencySmoother.current, frequencySmoother.target)
        && sameLanes (gainSmoother.current, gainSmoother.target)
        && sameLanes (qualitySmoother.current, qualitySmoother.target);
}

void FourBandEqualiser::process (float* l, float* r, int n, const Settings& settings) noexcept
{
    // Reading and clearing the flag in one exchange keeps a request made during this block for the
    // next block instead of losing it.
    if (resetPending.exchange (false, std::memory_order_acq_rel))
        clearState();

    if (off.load (std::memory_order_acquire))
    {
        // While off, the smoothers keep following the settings, so switching on does not ramp from
        // stale values.
        snapSmoothers (settings);
        return;
    }

    if (n <= 0)
        return;

    // With a ramp as long as the block, every smoother reaches the block's settings exactly at its
    // last sample.
    frequencySmoother.setTargetWithLength (settings.frequencies, n);
    gainSmoother.setTargetWithLength (settings.gains, n);
    qualitySmoother.setTargetWithLength (settings.qualities, n);

    // With every smoother at its target each sample would get the same design: do it once.
    const bool still = smoothersAreStill();
    // setTargetWithLength leaves remaining at n even for unchanged settings, so the calls below
    // end that ramp.
    if (still)
    {
        setCoefficients ({ frequencySmoother.target, gainSmoother.target, qualitySmoother.target });
        frequencySmoother.setCurrentAndTarget (frequencySmoother.target);
        gainSmoother.setCurrentAndTarget (gainSmoother.target);
        qualitySmoother.setCurrentAndTarget (qualitySmoother.target);
    }

    for (int i = 0; i < n; ++i)
    {
        if (! still)
        {
            const Float4 g = gainSmoother.getNextValue();
            const Float4 q = qualitySmoother.getNextValue();
            const Float4 f = frequencySmoother.getNextValue();
            setCoefficients ({ f, g, q });
        }

        pipeLeft = left.process (shiftDownFillFrom (pipeLeft, Float4 (l[i])));
        l[i] = pipeLeft.lane0();
        pipeRight = right.process (shiftDownFillFrom (pipeRight, Float4 (r[i])));
        r[i] = pipeRight.lane0();
    }
}

} // namespace veltora
