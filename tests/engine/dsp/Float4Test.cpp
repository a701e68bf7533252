/*
 * Checks the four-lane float vector type against the standard library: its transcendental
 * approximations over wide sweeps and at edge inputs, the decibel conversions with their −100 dB
 * floor, and its lane shuffles, wraps and gathers. Sweep cases pair each vector function with a
 * double-precision reference and an error bound. Each one is driven over thousands of inputs, four
 * lanes at a time, and only the worst error is kept. Lane operations are compared exactly through
 * a helper that checks all four lanes.
 */
#include "engine/dsp/Decibels.h"
#include "engine/dsp/Float4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using veltora::Float4;

namespace
{
    // Uses exact equality on each lane, so it only suits results that are exactly representable,
    // such as the small integers the rearrangement tests move around.
    void expectLanes (Float4 v, float l0, float l1, float l2, float l3)
    {
        EXPECT_EQ (v.get (0), l0);
        EXPECT_EQ (v.get (1), l1);
        EXPECT_EQ (v.get (2), l2);
        EXPECT_EQ (v.get (3), l3);
    }

    // One sweep of inputs for one function. The error is divided by max(|ref|, absoluteFloor), so
    // a floor of 0 makes the bound purely relative, while a floor of 1 judges results near zero by
    // absolute error.
    struct SweepCase
    {
        const char* name;
        Float4 (*approx) (Float4);
        double (*reference) (double);
        double from, to;
        bool logarithmicSweep;
        double relativeBound; // |approx − ref| ≤ relativeBound · max(|ref|, floor)
        double absoluteFloor;
    };

    double refExp (double x) { return std::exp (x); }
    double refLog (double x) { return std::log (x); }
    double refSin (double x) { return std::sin (x); }
    double refCos (double x) { return std::cos (x); }
    Float4 approxExp (Float4 x) { return veltora::exp (x); }
    Float4 approxLog (Float4 x) { return veltora::log (x); }
    Float4 approxSin (Float4 x) { return veltora::sin (x); }
    Float4 approxCos (Float4 x) { return veltora::cos (x); }
}

// The Cephes single-precision polynomials are good to a few units in the last place: the bound
// stated here is 4·10⁻⁷ relative (about 3 ulp), with an absolute floor where the result crosses 0.
TEST (Float4Transcendental, MatchesStandardLibraryOverSweep)
{
    // The full log case sweeps geometrically from 1e-37 to 1e37, so each decade gets the same
    // number of inputs. The separate "log near 1" case sweeps linearly, where log crosses zero.
    const SweepCase cases[] = {
        { "exp", approxExp, refExp, -87.0, 88.0, false, 4e-7, 0.0 },
        { "log", approxLog, refLog, 1e-37, 1e37, true, 4e-7, 1.0 },
        { "log near 1", approxLog, refLog, 0.5, 2.0, false, 4e-7, 1.0 },
        { "sin", approxSin, refSin, -100.0, 100.0, false, 4e-7, 1.0 },
        { "cos", approxCos, refCos, -100.0, 100.0, false, 4e-7, 1.0 },
        { "sin small", approxSin, refSin, -1e-3, 1e-3, false, 4e-7, 0.0 },
    };

    // 40000 is a multiple of 4, so every vector built in the inner loop is full.
    constexpr int steps = 40000;
    for (const auto& c : cases)
    {
        double worst = 0.0;
        for (int i = 0; i < steps; i += 4)
        {
            float in[4];
            for (int k = 0; k < 4; ++k)
            {
                // t runs from 0 to 1 inclusive. For example, i + k = 39999 gives t = 1 and lands
                // exactly on `to`.
                const double t = (double) (i + k) / (steps - 1);
                in[k] = (float) (c.logarithmicSweep ? c.from * std::pow (c.to / c.from, t) : c.from + (c.to - c.from) * t);
            }
            const Float4 out = c.approx (Float4 (in[0], in[1], in[2], in[3]));
            for (int k = 0; k < 4; ++k)
            {
                // The reference takes the already rounded float input, so the measured error comes
                // from the approximation alone and not from rounding the sweep value.
                const double ref = c.reference ((double) in[k]);
                // For example, log near 1 with ref = 0.3 divides by the floor 1, whereas ref = 2.0
                // divides by 2.
                const double error = std::abs ((double) out.get (k) - ref) / std::max (std::abs (ref), c.absoluteFloor);
                worst = std::max (worst, error);
            }
        }
        EXPECT_LE (worst, c.relativeBound) << c.name;
    }
}

TEST (Float4Transcendental, EdgePoints)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float smallestNormal = std::numeric_limits<float>::min();
    // Dividing the smallest normal by 1024 gives a value below the normal range.
    const float denormal = smallestNormal / 1024.0f;

    // exp saturates instead of overflowing
    const Float4 e = veltora::exp (Float4 (100.0f, 88.37626f, 1e30f, -100.0f));
    EXPECT_TRUE (std::isfinite (e.get (0)));
    // 100, 88.37626 and 1e30 must all give one identical finite value, so exp clamps its argument
    // rather than reaching infinity.
    EXPECT_EQ (e.get (0), e.get (1));
    EXPECT_EQ (e.get (2), e.get (1));
    EXPECT_GE (e.get (3), 0.0f);
    EXPECT_LT (e.get (3), 1e-37f);

    // log: NaN for lanes ≤ 0, denormals read as the smallest normal number
    const Float4 l = veltora::log (Float4 (0.0f, -1.0f, denormal, smallestNormal));
    EXPECT_TRUE (std::isnan (l.get (0)));
    EXPECT_TRUE (std::isnan (l.get (1)));
    EXPECT_NEAR (l.get (2), std::log (smallestNormal), 1e-4);
    // A denormal must give bit for bit the same result as the smallest normal.
    EXPECT_EQ (l.get (2), l.get (3));

    // pow is exp (b·log a): NaN where a ≤ 0
    const Float4 p = veltora::pow (Float4 (2.0f, 9.0f, 0.0f, -2.0f), Float4 (10.0f, 0.5f, 2.0f, 2.0f));
    EXPECT_NEAR (p.get (0), 1024.0f, 1024.0f * 1e-6f);
    EXPECT_NEAR (p.get (1), 3.0f, 3e-6f);
    EXPECT_TRUE (std::isnan (p.get (2)));
    EXPECT_TRUE (std::isnan (p.get (3)));

    // sin and cos of any finite argument stay within [−1, 1]
    for (float big : { 1e4f, 8.0e6f, 3.0e9f, 1e20f, 3.4e38f })
        for (float sign : { 1.0f, -1.0f })
        {
            // The lanes use different multiples of the same magnitude, so one vector holds four
            // unrelated large arguments.
            const Float4 x (sign * big, sign * big * 0.7f, sign * big * 1.3f, sign * big * 0.33f);
            for (const Float4 r : { veltora::sin (x), veltora::cos (x) })
                for (int k = 0; k < 4; ++k)
                {
                    EXPECT_GE (r.get (k), -1.0f) << big;
                    EXPECT_LE (r.get (k), 1.0f) << big;
                }
        }

    // A NaN argument must stay NaN rather than being reduced into range.
    EXPECT_TRUE (std::isnan (veltora::sin (Float4 (nan)).get (0)));
}

TEST (Decibels, ConversionsAndFloor)
{
    struct Case { float decibels, gain; };
    // −6.0206 dB is about half gain, and 24 dB is the equaliser's maximum boost of about 15.85
    // times. −100 dB sits on the floor.
    const Case cases[] = { { 0.0f, 1.0f }, { 20.0f, 10.0f }, { -20.0f, 0.1f }, { -6.0206f, 0.5f }, { 24.0f, 15.848932f }, { -100.0f, 0.00001f } };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (veltora::decibelsToGain (c.decibels), c.gain, c.gain * 2e-6f) << c.decibels;
        EXPECT_NEAR (veltora::decibelsToGain (Float4 (c.decibels)).get (2), c.gain, c.gain * 2e-6f) << c.decibels;
        // The −100 dB case is left out of the round trip because its gain maps onto the floor,
        // which the loop below checks directly.
        if (c.decibels > -100.0f)
        {
            EXPECT_NEAR (veltora::gainToDecibels (c.gain), c.decibels, 1e-4f);
            EXPECT_NEAR (veltora::gainToDecibels ((double) c.gain), c.decibels, 1e-4);
        }
    }

    // Zero, a negative gain and exactly 1e-5 all map to the floor in both the float and the double
    // overload.
    for (float silent : { 0.0f, -1.0f, 0.00001f })
    {
        EXPECT_EQ (veltora::gainToDecibels (silent), -100.0f);
        EXPECT_EQ (veltora::gainToDecibels ((double) silent), -100.0);
    }
    // A gain just above 1e-5 must come out above the floor, so the floor only applies at or below
    // that gain.
    EXPECT_GT (veltora::gainToDecibels (0.0000101), -100.0);
}

TEST (Float4Lanes, RearrangementAndWrapping)
{
    const Float4 p (0.0f, 1.0f, 2.0f, 3.0f);
    const Float4 q (10.0f, 11.0f, 12.0f, 13.0f);

    // Lanes 1 and 3 of both inputs are interleaved, with q's lane first in each pair.
    expectLanes (veltora::interleaveOdd (p, q), 11.0f, 1.0f, 13.0f, 3.0f);
    // Lanes 1 to 3 of p move down one place, and lane 0 of q fills the top lane.
    expectLanes (veltora::shiftDownFillFrom (p, q), 1.0f, 2.0f, 3.0f, 10.0f);
    expectLanes (veltora::rotateLeft (p), 1.0f, 2.0f, 3.0f, 0.0f);
    expectLanes (veltora::joinLowHalves (p, q), 0.0f, 1.0f, 10.0f, 11.0f);
    expectLanes (veltora::lanes012With3 (p, q), 0.0f, 1.0f, 2.0f, 13.0f);
    expectLanes (veltora::horizontalSum (p), 6.0f, 6.0f, 6.0f, 6.0f);

    // read positions below 0 wrap up by the length; phases at or past the period wrap down
    expectLanes (veltora::wrapUp (Float4 (-1.0f, 0.0f, 5.0f, -0.5f), Float4 (0.0f), Float4 (8.0f)), 7.0f, 0.0f, 5.0f, 7.5f);
    // A phase of exactly 1.0 wraps to 0, 1.25 wraps to 0.25, and 0.999 stays.
    expectLanes (veltora::wrapDown (Float4 (0.5f, 1.0f, 1.25f, 0.999f), Float4 (1.0f)), 0.5f, 0.0f, 0.25f, 0.999f);

    // one delay tap per lane: lane k of row index[k]
    alignas (16) Float4 rows[5];
    for (int r = 0; r < 5; ++r)
        rows[r] = Float4 (r * 10.0f, r * 10.0f + 1.0f, r * 10.0f + 2.0f, r * 10.0f + 3.0f);
    const int index[4] = { 4, 0, 2, 4 };
    // Index {4, 0, 2, 4} picks lane 0 of row 4 (40), lane 1 of row 0 (1), lane 2 of row 2 (22) and
    // lane 3 of row 4 (43).
    expectLanes (veltora::gather (rows, index), 40.0f, 1.0f, 22.0f, 43.0f);
}
