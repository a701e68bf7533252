#pragma once

#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/RandomSource.h"

#include <algorithm>
#include <cmath>

namespace veltora
{

/** A smoothed random step signal that a voice adds to its depth.

    Once per period the signal glides to a new uniform random value in [-1, 1]. The moment of the
    glide is placed at random within the first `timeRandomness` fraction of the period (0 puts it
    exactly at the start of every period), and the glide takes `smoothing` of a period, never less
    than 200 samples, so that even a hard setting never clicks. */
class DepthSampleAndHold
{
public:
    /** The source of the random values; must be set before the first tick. */
    void setRandomSource (RandomSource& source) noexcept { random = &source; }
    void setSampleRate (float rate) noexcept { sampleRate = rate; }
    float getSampleRate() const noexcept { return sampleRate; }

    /** Per-block settings: samples per period (at least 1), glide fraction 0..1, trigger spread 0..0.95. */
    void configure (int periodSamples, float smoothingFraction, float timeRandom) noexcept;

    /** Note start: the signal jumps to 0 and a new period begins at the next tick. */
    void reset() noexcept
    {
        value.reset (0.0f, 256);
        counter = 0;
    }

    /** One sample of the signal scaled by `amount`. */
    float tick (float amount) noexcept
    {
        if (--counter < 0)
        {
            counter = period;
            const float q = random->randomBipolar();
            trigger = (int) ((float) period - std::abs (q) * (float) period * timeRandomness);
        }

        if (counter == trigger)
        {
            value.rampLength = std::max ((int) ((float) period * smoothing), 200);
            value.setTarget (random->randomBipolar());
        }

        return value.getNextValue() * amount;
    }

    LinearSmoother value;
    int period = 44100;
    int counter = 0;
    int trigger = 0;
    float sampleRate = 44100.0f;
    float smoothing = 0.0f;
    float timeRandomness = 0.5f;

private:
    RandomSource* random = nullptr;
};

} // namespace veltora
