#pragma once

#include "engine/dsp/Biquad4Coefficients.h"

namespace veltora
{

/** The output's fixed 20 Hz high-pass: one Butterworth section per channel, transposed direct form II,
    with its coefficients and state held in double.

    In float, this section's poles sit about 0.002 inside the unit circle, and every rounding of the
    state is fed back through them: the output carried its own rounding noise at roughly 75 dB below
    the signal (mostly below 20 Hz), enough to swamp any last-bit difference upstream. Double puts that
    noise some 29 bits lower. The design is the float one (the same response); only the arithmetic is
    wider. */
class StereoHighPass
{
public:
    /** Designs the section for a sample rate; the state is kept. */
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** Filters a stereo pair in place. */
    void processStereo (float* left, float* right, int numSamples) noexcept;

private:
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1[2] {}, z2[2] {};
};

} // namespace veltora
