/*
 * Clamps DepthSampleAndHold's per-block settings into the ranges its tick method works with.
 */
#include "engine/synth/DepthSampleAndHold.h"

#include <algorithm>

namespace veltora
{

void DepthSampleAndHold::configure (int periodSamples, float smoothingFraction, float timeRandom) noexcept
{
    // At least one sample, so each period spans at least one tick.
    period = std::max (1, periodSamples);
    smoothing = std::clamp (smoothingFraction, 0.0f, 1.0f);
    timeRandomness = std::clamp (timeRandom, 0.0f, 0.95f);
}

} // namespace veltora
