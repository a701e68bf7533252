#pragma once

#include "engine/dsp/Float4.h"

namespace veltora
{

/** The four-lane sibling of LinearSmoother: one ramp drives all four lanes together. */
class Float4Smoother
{
public:
    /** Starts a ramp of `length` samples towards `value` (no equality test). A length of 0 or
        less jumps straight to the value. */
    void setTargetWithLength (Float4 value, int length) noexcept
    {
        if (length <= 0)
        {
            setCurrentAndTarget (value);
            return;
        }
        target = value;
        remaining = rampLength = length;
        step = (value - current) / (float) length;
    }

    void setCurrentAndTarget (Float4 value) noexcept
    {
        current = target = value;
        step = Float4();
        remaining = 0;
    }

    Float4 getNextValue() noexcept
    {
        if (remaining > 0)
        {
            current += step;
            if (--remaining == 0)
                current = target;
            return current;
        }
        return target;
    }

    bool isRamping() const noexcept { return remaining > 0; }

    Float4 current, target, step;
    int remaining = 0;
    int rampLength = 0;
};

} // namespace veltora
