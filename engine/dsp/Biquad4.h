#pragma once

#include "engine/dsp/Biquad4Coefficients.h"

namespace veltora
{

/** Runs four biquads at once, one per lane, in transposed direct form II. */
class Biquad4
{
public:
    Float4 process (Float4 x) noexcept
    {
        const Float4 y = c.b0 * x + z1;
        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }

    /** Filters a stereo pair in place with left in lane 0 and right in lane 1. */
    void processStereo (float* left, float* right, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const Float4 y = process (Float4 (left[i], right[i], 0.0f, 0.0f));
            left[i] = y.lane0();
            right[i] = y.lane1();
        }
    }

    void setCoefficients (const Biquad4Coefficients& newCoefficients) noexcept
    {
        c = newCoefficients;
        coefficientsSet = true;
    }

    const Biquad4Coefficients& getCoefficients() const noexcept { return c; }
    bool hasCoefficients() const noexcept { return coefficientsSet; }

    void reset() noexcept { z1 = z2 = Float4(); }

    Float4 z1, z2;

private:
    Biquad4Coefficients c;
    bool coefficientsSet = false;
};

} // namespace veltora
