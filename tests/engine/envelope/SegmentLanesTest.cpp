#include "engine/dsp/VectorPath.h"
#include "engine/envelope/SegmentLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The AVX2 run of many samples gives what sample-by-sample evaluation gives (within the rounding of
// its fused multiply-adds), whether the lanes hold their segments for two samples, leave them between
// the two, start stale, jump back, run past the curve's end or sit below its start; an odd count ends
// on a single sample.
TEST (SegmentLanes, WideRunMatchesSampleBySample)
{
    if (! VectorPath::processorHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";

    BreakpointEnvelope curves[4];
    curves[0].setupAsAdlr();
    curves[1].addPoint (0.3f, 0.9f, 0.2f, 0.7f);
    curves[1].addPoint (0.6f, 0.1f, 0.8f, 0.4f);
    curves[2].setupAsAdlr();
    curves[2].addPoint (1.5f, 0.3f, 0.5f, 0.9f);
    curves[3].addPoint (0.5f, 0.5f, 0.5f, 0.5f);
    for (auto& c : curves)
        c.publishSnapshot();

    // per lane: a slow sweep, a fast one, a sweep that jumps back, and a position outside the curve
    constexpr int count = 301;
    std::vector<float> positions (4 * count);
    for (int j = 0; j < count; ++j)
    {
        positions[(size_t) (4 * j)] = 4.2f * (float) j / count;
        positions[(size_t) (4 * j + 1)] = std::fmod (0.037f * (float) j, 1.1f);
        positions[(size_t) (4 * j + 2)] = j % 50 < 40 ? 0.1f * (float) (j % 50) : 0.05f;
        positions[(size_t) (4 * j + 3)] = j < 21 ? -0.5f : (j < 280 ? 0.2f + 0.002f * (float) j : 7.0f);
    }

    SegmentLanes wide, single;
    for (int lane = 0; lane < 4; ++lane)
        wide.envelope[lane] = single.envelope[lane] = &curves[lane];

    // in two uneven runs; between them one lane's curve changes and the lane is marked stale
    constexpr int firstRun = 121;
    std::vector<float> expected (4 * count), got (4 * count, -1.0f);
    const auto expect = [&] (int from, int to) {
        for (int j = from; j < to; ++j)
            single.evaluate (veltora::Float4::loadUnaligned (&positions[(size_t) (4 * j)]), 0xf,
                             [&single] (int lane, float x) { SegmentLanes::locateOnCurve (&single, lane, x); })
                .storeUnaligned (&expected[(size_t) (4 * j)]);
    };
    expect (0, firstRun);
    wide.evaluateRunWide (positions.data(), got.data(), firstRun, SegmentLanes::locateOnCurve, &wide);

    curves[2].addPoint (2.5f, 0.8f, 0.3f, 0.6f);   // inside the segment lane 2 holds at that moment
    curves[2].publishSnapshot();
    single.markStale (2);
    wide.markStale (2);
    expect (firstRun, count);
    wide.evaluateRunWide (positions.data() + 4 * firstRun, got.data() + 4 * firstRun, count - firstRun, SegmentLanes::locateOnCurve, &wide);

    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR (got[i], expected[i], 1.0e-6f) << "sample " << i / 4 << " lane " << i % 4;
}
