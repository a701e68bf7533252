#pragma once

#include "engine/dsp/Float4.h"

namespace veltora
{

/** Carries one control value from its old to its new setting over `rampLength` samples. */
class LinearSmoother
{
public:
    /** Starts a ramp of `rampLength` samples; an unchanged target never restarts a ramp. A ramp
        length of 0 or less jumps straight to the value. */
    void setTarget (float value) noexcept;
    void setCurrentAndTarget (float value) noexcept;
    float getNextValue() noexcept
    {
        if (remaining > 0)
        {
            current += step;
            --remaining;
            // the last step lands exactly on the target, whatever the rounding on the way
            if (remaining == 0)
                current = target;
            return current;
        }
        return target;
    }
    /** Advances a whole block at once. */
    void skip (int numSamples) noexcept;

    /** Jumps to `value` and makes the next ramp take `length` samples. */
    void reset (float value, int length = 256) noexcept
    {
        rampLength = length;
        setCurrentAndTarget (value);
    }

    bool isRamping() const noexcept { return remaining > 0; }

    float current = 0.0f;
    float target = 0.0f;
    Float4 targetVector;
    float step = 0.0f;
    int remaining = 0;
    int rampLength = 0;
};

} // namespace veltora
