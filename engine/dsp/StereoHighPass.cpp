/*
 * Designs the 20 Hz Butterworth high-pass with the four-lane designer, keeps lane 0 of each
 * coefficient in double, and filters each channel in turn through its own two states.
 */
#include "engine/dsp/StereoHighPass.h"

#include "engine/dsp/BiquadDesigns.h"

namespace veltora
{

void StereoHighPass::prepare (double sampleRate) noexcept
{
    const auto c = makeButterworthHighPass (Float4 ((float) sampleRate), Float4 (20.0f));
    b0 = c.b0.lane0();
    b1 = c.b1.lane0();
    b2 = c.b2.lane0();
    a1 = c.a1.lane0();
    a2 = c.a2.lane0();
}

void StereoHighPass::reset() noexcept
{
    z1[0] = z1[1] = z2[0] = z2[1] = 0.0;
}

void StereoHighPass::processStereo (float* left, float* right, int numSamples) noexcept
{
    float* const channels[2] { left, right };
    for (int ch = 0; ch < 2; ++ch)
    {
        float* const x = channels[ch];
        double s1 = z1[ch], s2 = z2[ch];
        for (int i = 0; i < numSamples; ++i)
        {
            const double in = x[i];
            // The output is the feed-forward term plus the first state; both states then advance
            // from this input and output.
            const double y = b0 * in + s1;
            s1 = b1 * in - a1 * y + s2;
            s2 = b2 * in - a2 * y;
            x[i] = (float) y;
        }
        z1[ch] = s1;
        z2[ch] = s2;
    }
}

} // namespace veltora
