#include "engine/synth/DepthSampleAndHold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using veltora::DepthSampleAndHold;
using veltora::RandomSource;

namespace
{
struct Glide
{
    int start;  // sample index at which the value started to move
    int length; // samples until it stopped
};

// Renders `samples` ticks and lists every glide (a run of changing values).
std::vector<Glide> glides (DepthSampleAndHold& snh, int samples, std::vector<float>* out = nullptr)
{
    std::vector<Glide> result;
    float previous = 0.0f;
    int runStart = -1;
    for (int i = 0; i < samples; ++i)
    {
        const float v = snh.tick (1.0f);
        if (out != nullptr)
            out->push_back (v);
        const bool moving = v != previous;
        if (moving && runStart < 0)
            runStart = i;
        if (! moving && runStart >= 0)
        {
            result.push_back ({ runStart, i - runStart });
            runStart = -1;
        }
        previous = v;
    }
    return result;
}
} // namespace

TEST (DepthSampleAndHold, GlidePlacementAndLength)
{
    struct Case { int period; float smoothing; float timeRandom; int minGlide; int maxGlide; bool atCycleStart; };
    const Case cases[] {
        { 1000, 0.0f, 0.0f, 200, 200, true },   // smoothing 0 still glides over 200 samples
        { 1000, 0.5f, 0.0f, 500, 500, true },   // half a period
        { 4000, 0.1f, 0.95f, 400, 400, false }, // random trigger, length unchanged
    };

    for (const auto& c : cases)
    {
        RandomSource random;
        DepthSampleAndHold snh;
        snh.setRandomSource (random);
        snh.configure (c.period, c.smoothing, c.timeRandom);
        snh.reset();

        const auto found = glides (snh, 10 * (c.period + 1));
        ASSERT_GE (found.size(), 8u) << c.period;
        for (const auto& g : found)
        {
            EXPECT_GE (g.length, c.minGlide - 1);
            EXPECT_LE (g.length, c.maxGlide);
            // a cycle lasts period + 1 ticks: the counter runs from period down to 0
            const int phase = g.start % (c.period + 1);
            if (c.atCycleStart)
                EXPECT_EQ (phase, 0) << "glide at " << g.start;
            else
                EXPECT_LE (phase, (int) (0.95f * (float) c.period) + 1);
        }
    }
}

TEST (DepthSampleAndHold, StaysWithinAmountAndRepeatsFromSeed)
{
    std::vector<float> first, second;
    for (auto* out : { &first, &second })
    {
        RandomSource random;
        DepthSampleAndHold snh;
        snh.setRandomSource (random);
        snh.configure (300, 0.3f, 0.5f);
        snh.reset();
        for (int i = 0; i < 20000; ++i)
            out->push_back (snh.tick (0.25f));
    }
    EXPECT_EQ (first, second);
    for (float v : first)
        ASSERT_LE (std::abs (v), 0.25f + 1e-6f);
}
