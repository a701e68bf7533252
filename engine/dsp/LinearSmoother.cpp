/*
 * Ramp setup and whole-block advancing for the scalar smoother, with targetVector kept equal to
 * target in all four lanes.
 */
#include "engine/dsp/LinearSmoother.h"

namespace veltora
{

void LinearSmoother::setTarget (float value) noexcept
{
    if (value == target)
        return;

    if (rampLength <= 0)
    {
        setCurrentAndTarget (value);
        return;
    }

    target = value;
    targetVector = Float4 (value);
    remaining = rampLength;
    step = (value - current) / (float) rampLength;
}

void LinearSmoother::setCurrentAndTarget (float value) noexcept
{
    current = target = value;
    targetVector = Float4 (value);
    step = 0.0f;
    remaining = 0;
}

void LinearSmoother::skip (int numSamples) noexcept
{
    if (remaining <= 0)
        return;

    // Overshoot is corrected below: skipping 300 samples with 256 remaining lands on the target
    // with remaining at 0.
    current += step * (float) numSamples;
    remaining -= numSamples;
    if (remaining <= 0)
    {
        remaining = 0;
        current = target;
    }
}

} // namespace veltora
