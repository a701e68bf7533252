#pragma once

#include "engine/dsp/Float4.h"

namespace veltora
{

/** Four independent second-order sections, one per lane, normalised so that a0 = 1:
    H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (1 + a1·z⁻¹ + a2·z⁻²). */
struct Biquad4Coefficients
{
    Float4 b0, b1, b2, a1, a2;

    /** Divides every coefficient by a0. */
    static Biquad4Coefficients fromRaw (Float4 b0, Float4 b1, Float4 b2, Float4 a0, Float4 a1, Float4 a2) noexcept
    {
        const Float4 inverse = Float4::one() / a0;
        return { b0 * inverse, b1 * inverse, b2 * inverse, a1 * inverse, a2 * inverse };
    }

    /** |H(e^jw)| of every lane at `frequency` for a filter running at `sampleRate`. A lane whose
        coefficients are all zero answers 0. */
    Float4 getMagnitudeForFrequency (float frequency, float sampleRate) const noexcept;
};

} // namespace veltora
