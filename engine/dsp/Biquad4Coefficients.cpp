#include "engine/dsp/Biquad4Coefficients.h"

namespace veltora
{

Float4 Biquad4Coefficients::getMagnitudeForFrequency (float frequency, float sampleRate) const noexcept
{
    // |b0·e^2jw + b1·e^jw + b2| / |e^2jw + a1·e^jw + a2|: multiplying numerator and denominator by
    // e^2jw leaves the magnitude alone and needs only cos/sin of w and 2w.
    const Float4 w (6.2831855f * frequency / sampleRate);
    const Float4 c = cos (w);
    const Float4 s = sin (w);
    const Float4 c2 = c * c - s * s;
    const Float4 s2 = 2.0f * s * c;

    const Float4 numRe = b0 * c2 + b1 * c + b2;
    const Float4 numIm = b0 * s2 + b1 * s;
    const Float4 denRe = c2 + a1 * c + a2;
    const Float4 denIm = s2 + a1 * s;

    return sqrt (numRe * numRe + numIm * numIm) / sqrt (denRe * denRe + denIm * denIm);
}

} // namespace veltora
