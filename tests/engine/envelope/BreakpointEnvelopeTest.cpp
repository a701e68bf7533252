/*
 * Tests BreakpointEnvelope: a curve from startPoint through inner points kept sorted by x to
 * endPoint, where the whole part of x counts stages. The tests cover evaluation of bent segments
 * and the blob format, which stores 16 bytes per inner point plus 44 bytes for start, end, stage
 * count and two zero words. They also cover stored presets, refusal of malformed blobs without
 * touching the current curve, editing and sorting, and evaluation from a published snapshot while
 * the envelope's lock is busy. Last come the kept-segment shortcut and the point queries the curve
 * editors use.
 */
#include "engine/envelope/BreakpointEnvelope.h"
#include "engine/storage/BinaryData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    std::vector<float> blobOf (BreakpointEnvelope& e)
    {
        int size = 0;
        const float* data = e.saveToBlob (size);
        // saveToBlob reports its size in bytes, hence the division by 4 to get floats.
        return std::vector<float> (data, data + size / 4);
    }

    bool load (BreakpointEnvelope& e, const std::vector<float>& blob)
    {
        return e.loadFromBlob (blob.data(), (int) (blob.size() * 4));
    }

    /** A bucket-style blob: start, inner points, end at 1, stage count 1, two zero words. */
    std::vector<float> makeBlob (std::vector<EnvelopePoint> inner, float stages = 1.0f)
    {
        // The start point is (0, 0) with both bends at 0.5.
        std::vector<float> b { 0.0f, 0.0f, 0.5f, 0.5f };
        for (auto& p : inner)
            b.insert (b.end(), { p.x, p.y, p.curveX, p.curveY });
        // The end point sits at x = stages with y 1. It is followed by the stage count and the two
        // trailing zero words, 44 bytes in all with the start.
        b.insert (b.end(), { stages, 1.0f, 0.5f, 0.5f, stages, 0.0f, 0.0f });
        return b;
    }

    bool bitwiseEqual (const std::vector<float>& a, const std::vector<float>& b)
    {
        // memcmp compares bit patterns, so it tells apart values that == would treat as equal (-0
        // and 0) or as unequal (NaN).
        return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * 4) == 0;
    }
}

TEST (BreakpointEnvelope, EmptyCurveIsOneBentSegment)
{
    BreakpointEnvelope e;
    e.publishSnapshot();
    // bends 0.5/0.5 between (0, 0) and (1, 1) give the straight line
    for (float x : { 0.0f, 0.25f, 0.5f, 0.9f, 1.0f })
        EXPECT_NEAR (e.evaluate (x), x, 1e-6f);

    e.startPoint.curveY = 1.0f; // control point pulled up: quadratic Bezier in y
    e.publishSnapshot();
    // At the halfway parameter the quadratic Bezier weights are 0.25, 0.5 and 0.25 for start y,
    // control y and end y, which gives 0.75.
    EXPECT_NEAR (e.evaluate (0.5f), 0.25f * 0.0f + 0.5f * 1.0f + 0.25f * 1.0f, 1e-6f);
    EXPECT_NEAR (e.evaluateEditable (0.5f), 0.75f, 1e-6f);
}

TEST (BreakpointEnvelope, BlobRoundTripIsBitExact)
{
    BreakpointEnvelope a;
    a.setupAsAdlr();
    a.startPoint = { 0.0f, -1.0f, 0.5f, -0.25f, 0, 0 };
    a.addPoint (1.0f, 0.1f, 0.3f, 0.123456789f);
    a.addPoint (2.5f, 0.0f, 0.5f, 0.0f);
    // The points are added out of order. 0.123456789 and 1e-30 test that every bit survives the
    // round trip, not just the approximate value.
    a.addPoint (2.0f, 1e-30f, 0.7f, 0.2f);
    a.endPoint.y = -1.0f;
    const auto blob = blobOf (a);
    // Three inner points at 16 bytes each, plus the 44 fixed bytes.
    ASSERT_EQ (blob.size() * 4, 16u * 3 + 44);

    BreakpointEnvelope b;
    b.setupAsAdlr();
    ASSERT_TRUE (load (b, blob));
    EXPECT_TRUE (bitwiseEqual (blobOf (b), blob));
    // The two trailing words are written as zero.
    EXPECT_EQ (blob[blob.size() - 2], 0.0f);
    EXPECT_EQ (blob[blob.size() - 1], 0.0f);
}

TEST (BreakpointEnvelope, CurvePresetsLoadAsTabled)
{
    struct Preset { const char* name; int size; std::vector<float> points; };
    const Preset presets[] = {
        { "linear_envstate", 44, { 0, 0, 0.5f, 0.499995f, 1, 0.99999f, 0.5f, 0.5f } },
        { "linear_bw_envstate", 44, { 0, 0.99999f, 0.5f, 0.499995f, 1, 0, 0.5f, 0.5f } },
        { "scurved_envstate", 60, { 0, 0, 0.365517f, 0.099995f, 0.482759f, 0.571429f, 0.782758f, 0.942852f, 1, 0.99999f, 0.5f, 0.5f } },
        { "pingpong_envstate", 60, { 0, 0, 0.5f, 0.499995f, 0.496552f, 0.99999f, 0.5f, 0.499995f, 1, 0, 0.5f, 0.5f } },
        { "pongping_envstate", 60, { 0, 0.99999f, 0.5f, 0.499995f, 0.510345f, 0, 0.5f, 0.499995f, 1, 0.99999f, 0.5f, 0.5f } },
    };

    for (const auto& p : presets)
    {
        SCOPED_TRACE (p.name);
        int size = 0;
        const char* data = BinaryData::getNamedResource (p.name, size);
        ASSERT_NE (data, nullptr);
        ASSERT_EQ (size, p.size);

        BreakpointEnvelope e;
        ASSERT_TRUE (e.loadFromBlob (data, size));
        // A 44-byte preset has no inner point; a 60-byte one has exactly one.
        EXPECT_EQ (e.points.size(), (size - 44) / 16);
        EXPECT_EQ (e.stageCount, 1);

        // Each preset's listed points are followed by stage count 1 and the two zero words.
        auto expected = p.points;
        expected.insert (expected.end(), { 1.0f, 0.0f, 0.0f });
        EXPECT_TRUE (bitwiseEqual (blobOf (e), expected));
    }
}

TEST (BreakpointEnvelope, RefusesBadBlobsAndKeepsItsCurve)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The good blob has one inner point, so its fields 0..12 are the start, the inner point, the
    // end and the stage count.
    auto good = makeBlob ({ { 0.5f, 0.7f, 0.5f, 0.6f } });

    struct Case { const char* what; std::vector<float> blob; int size; };
    std::vector<Case> cases = {
        { "empty", good, 0 },
        { "31 bytes", good, 31 },
        { "32 bytes", good, 32 },
        { "43 bytes", good, 43 },
        { "not whole points", good, 48 },
        { "65 inner points", makeBlob (std::vector<EnvelopePoint> (65, { 0.5f, 0.5f, 0.5f, 0.5f })), -1 },
        { "four stages in a bucket curve", makeBlob ({}, 4.0f), -1 },
        { "inner point beyond the end", makeBlob ({ { 1.5f, 0.5f, 0.5f, 0.5f } }), -1 },
        { "inner point before the start", makeBlob ({ { -0.1f, 0.5f, 0.5f, 0.5f } }), -1 },
    };
    // Each of those 13 words is made NaN and then infinite in turn, giving 26 separate refusals.
    for (int field = 0; field < 13; ++field)
        for (float bad : { nan, inf })
        {
            auto b = good;
            b[(size_t) field] = bad;
            cases.push_back ({ "non-finite value", b, -1 });
        }
    // Word 8 is the end point's x. At 0.75 it no longer matches the stage count of 1.
    auto endMoved = good;
    endMoved[8] = 0.75f;
    cases.push_back ({ "end point not at the last stage", endMoved, -1 });

    BreakpointEnvelope e;
    int presetSize = 0;
    const char* preset = BinaryData::getNamedResource ("scurved_envstate", presetSize);
    ASSERT_TRUE (e.loadFromBlob (preset, presetSize));
    const auto before = blobOf (e);

    // Every refusal is checked against the loaded scurved preset, so a partly applied load would
    // show in the blob.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A size of -1 marks cases that use the whole blob. The others give a shortened byte
        // count.
        const int size = c.size >= 0 ? c.size : (int) c.blob.size() * 4;
        EXPECT_FALSE (e.loadFromBlob (c.blob.data(), size));
        EXPECT_TRUE (bitwiseEqual (blobOf (e), before));
    }
    EXPECT_FALSE (e.loadFromBlob (nullptr, 44));
    // The good blob must still load after all these refusals.
    EXPECT_TRUE (load (e, good));
}

TEST (BreakpointEnvelope, LargestBlobLoadsAndOutOfOrderPointsAreSorted)
{
    std::vector<EnvelopePoint> inner;
    // 37 shares no factor with 64, so (i · 37) % 64 + 1 visits each of 1..64 once, in scrambled
    // order. Dividing by 66 keeps every x inside (0, 1).
    for (int i = 0; i < 64; ++i)
        inner.push_back ({ (float) ((i * 37) % 64 + 1) / 66.0f, 0.5f, 0.5f, 0.5f });
    const auto blob = makeBlob (inner);
    // 64 inner points give 64 · 16 + 44 = 1068 bytes, the largest blob accepted.
    ASSERT_EQ (blob.size() * 4, (size_t) BreakpointEnvelope::maxBlobSize);

    BreakpointEnvelope e;
    ASSERT_TRUE (load (e, blob));
    ASSERT_EQ (e.points.size(), 64);
    // Strictly increasing: loading sorts the scrambled points.
    for (int i = 1; i < 64; ++i)
        EXPECT_LT (e.points[i - 1]->x, e.points[i]->x);

    // the editor's limit: no point is added while the snapshot holds 63 or more
    e.publishSnapshot();
    // The refusal is signalled by nullptr, and the point list is left as it was.
    EXPECT_EQ (e.addPoint (0.999f, 0.0f, 0.5f, 0.5f), nullptr);
    EXPECT_EQ (e.points.size(), 64);
}

TEST (BreakpointEnvelope, EditingKeepsOrderAndStageIndex)
{
    BreakpointEnvelope e;
    e.setupAsAdlr();
    EXPECT_EQ (e.endPoint.x, 4.0f);
    for (float x : { 2.5f, 1.0f, 3.0f, 2.0f, 0.5f })
        ASSERT_NE (e.addPoint (x, x / 4.0f, 0.5f, x / 4.0f), nullptr);

    std::vector<float> xs;
    for (auto* p : e.points)
        xs.push_back (p->x);
    // The five points come back sorted whatever order they were added in.
    EXPECT_EQ (xs, (std::vector<float> { 0.5f, 1.0f, 2.0f, 2.5f, 3.0f }));
    // entry k: first point whose whole part reaches k - 1
    EXPECT_EQ (std::vector<int> (e.firstPointOfStage, e.firstPointOfStage + 4), (std::vector<int> { 0, 0, 1, 2 }));

    // points[1] is x 1.0. A point the envelope does not hold is refused, so the count falls only
    // once.
    EXPECT_TRUE (e.removePoint (e.points[1]));
    EnvelopePoint stranger;
    EXPECT_FALSE (e.removePoint (&stranger));
    EXPECT_EQ (e.points.size(), 4);

    // a point dragged past its neighbour is put back in order by sortPoints
    e.points[0]->x = 2.75f;
    // The edited point had been first (0.5). After sorting, the order is 2, 2.5, 2.75, 3.
    e.sortPoints();
    EXPECT_EQ (e.points.getLast()->x, 3.0f);
    EXPECT_EQ (e.points[2]->x, 2.75f);
}

TEST (BreakpointEnvelope, SetupAsAdlrDropsPointsBeyondTheLastStage)
{
    BreakpointEnvelope e;
    e.endPoint.x = 6.0f; // a curve that was wider than four stages
    e.addPoint (0.5f, 0.5f, 0.5f, 0.5f);
    e.addPoint (4.0f, 0.5f, 0.5f, 0.5f);
    e.addPoint (5.0f, 0.5f, 0.5f, 0.5f);
    // The point exactly at the new end x of 4 is dropped along with the one at 5; only 0.5
    // survives.
    e.setupAsAdlr();
    EXPECT_EQ (e.endPoint.x, 4.0f);
    EXPECT_EQ (e.stageCount, 4);
    ASSERT_EQ (e.points.size(), 1);
    EXPECT_EQ (e.points[0]->x, 0.5f);
}

TEST (BreakpointEnvelope, ZeroWidthSegmentsAndOutOfRangePositionsStayFinite)
{
    BreakpointEnvelope e;
    // The first inner point shares x 0 with the start, and the next two form a vertical step at x
    // 0.5.
    ASSERT_TRUE (load (e, makeBlob ({ { 0.0f, 0.3f, 0.5f, 0.5f }, { 0.5f, 0.2f, 0.5f, 0.5f }, { 0.5f, 0.9f, 0.5f, 0.5f } })));
    e.publishSnapshot();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float x; float expected; };
    // Positions at or below 0, and NaN, give the first point's 0.3. Positions at or beyond 1 give
    // the end's 1.0.
    const Case cases[] = {
        { 0.0f, 0.3f },   // start and first point share x = 0
        { 0.5f, 0.2f },   // arriving at the vertical step
        { -5.0f, 0.3f }, { nan, 0.3f },
        { 1.0f, 1.0f }, { 7.0f, 1.0f }, { 1e30f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_NEAR (e.evaluate (c.x), c.expected, 1e-6f);
        EXPECT_NEAR (e.evaluateEditable (c.x), c.expected, 1e-6f);
    }
    // Just past 0.5 the curve follows the segment from (0.5, 0.9) towards (1, 1).
    EXPECT_GT (e.evaluate (0.5001f), 0.85f); // past the step: the second point's segment
}

TEST (BreakpointEnvelope, AudioThreadKeepsItsSnapshotWhileTheLockIsBusy)
{
    BreakpointEnvelope e;
    e.publishSnapshot();
    // Evaluating once here makes the audio side hold the straight-line curve before the edit.
    EXPECT_NEAR (e.evaluate (0.5f), 0.5f, 1e-6f);

    e.startPoint.curveY = 0.0f; // an edit to a flat zero line, published while no one holds the lock
    e.endPoint.y = 0.0f;
    e.publishSnapshot();

    std::mutex m;
    std::condition_variable cv;
    bool held = false, done = false;
    // The editor thread takes the envelope's lock and keeps it until done is set. The condition
    // variable makes the main thread wait until the lock is really held.
    std::thread editor ([&] {
        const juce::ScopedLock sl (e.getLock());
        std::unique_lock<std::mutex> g (m);
        held = true;
        cv.notify_all();
        cv.wait (g, [&] { return done; });
    });
    {
        std::unique_lock<std::mutex> g (m);
        cv.wait (g, [&] { return held; });
    }

    // With the lock busy, publishing fails at once instead of blocking.
    EXPECT_FALSE (e.tryPublishSnapshot());
    EXPECT_NEAR (e.evaluate (0.5f), 0.5f, 1e-6f); // the previous curve, without waiting

    {
        std::lock_guard<std::mutex> g (m);
        done = true;
    }
    cv.notify_all();
    editor.join();

    // Once the lock is free, evaluation picks up the flat line published earlier without another
    // publish.
    EXPECT_NEAR (e.evaluate (0.5f), 0.0f, 1e-6f);
    EXPECT_TRUE (e.tryPublishSnapshot());
}

TEST (BreakpointEnvelope, KeptSegmentGivesTheSearchedValueAndNoticesARepublish)
{
    BreakpointEnvelope e;
    e.setupAsAdlr();
    e.addPoint (0.4f, 0.9f, 0.2f, 0.7f);
    e.addPoint (1.0f, 0.6f, 0.5f, 0.5f);
    // Two points at x 1.0 make a vertical step on the boundary between the first two stages.
    e.addPoint (1.0f, 0.2f, 0.5f, 0.5f); // a vertical step on the stage boundary
    e.addPoint (2.5f, 0.8f, 0.8f, 0.1f);
    e.publishSnapshot();

    // forward in small steps, backwards, jumps across stages, the ends and positions that are not numbers
    std::vector<float> walk;
    // The walk steps forward by 0.013 from before 0 to past 4, then backwards by 0.29, then jumps
    // across stages, onto points, to NaN and to 1e30.
    for (float x = -0.1f; x < 4.2f; x += 0.013f)
        walk.push_back (x);
    for (float x = 3.9f; x > 0.0f; x -= 0.29f)
        walk.push_back (x);
    for (float x : { 1.0f, 0.4f, 2.5f, 2.0f, 3.0f, 4.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f, 0.9999f })
        walk.push_back (x);

    // kept carries the last segment found from one call to the next, so the walk tests every kind
    // of move away from it.
    BreakpointEnvelope::Segment kept;
    const auto walkMatches = [&] {
        for (float x : walk)
        {
            // Results are compared bit for bit, so the shortcut must give the very same float as a
            // full search.
            const float searched = e.evaluate (x);
            const float fromKept = e.evaluate (x, kept);
            if (std::memcmp (&searched, &fromKept, sizeof (float)) != 0)
                return testing::AssertionFailure() << "x " << x << ": " << fromKept << " instead of " << searched;
        }
        return testing::AssertionSuccess();
    };
    EXPECT_TRUE (walkMatches());

    // the editor moves a point the kept segment uses: the next evaluation must see the new curve
    const float before = e.evaluate (2.2f, kept);
    {
        // points[3] is x 2.5, the end of the segment that holds 2.2. It is moved under the lock,
        // as an editor would.
        const juce::ScopedLock sl (e.getLock());
        e.points[3]->y = 0.1f;
    }
    e.publishSnapshot();
    // After the republish the kept segment must not hand back the old curve.
    EXPECT_NE (e.evaluate (2.2f, kept), before);
    EXPECT_TRUE (walkMatches());
}

//==================================================================================================
// Point queries of the curve editors

namespace
{
    /** A four-stage curve with inner points at the given positions (value x / 4). */
    void makeAdlr (BreakpointEnvelope& e, std::initializer_list<float> xs)
    {
        // Each inner point gets y = x / 4. Because this is a void helper, a failed ASSERT leaves
        // only the helper, not the test.
        e.setupAsAdlr();
        for (float x : xs)
            ASSERT_NE (e.addPoint (x, x / 4.0f, 0.5f, x / 4.0f), nullptr);
    }

    /** The position of a point, with the two fixed ends told apart from inner points. */
    std::string where (const BreakpointEnvelope& e, const EnvelopePoint* p)
    {
        if (p == nullptr) return "none";
        if (p == &e.startPoint) return "start";
        if (p == &e.endPoint) return "end";
        // juce::String writes 1.0 as "1" and 2.25 as "2.25", which is how the cases spell
        // positions.
        return juce::String (p->x).toStdString();
    }
}

TEST (BreakpointEnvelopeQueries, NearestPoint)
{
    BreakpointEnvelope empty;
    empty.setupAsAdlr();
    // With no inner points the end is at 4: 1.99 is nearer the start, and at 2.0, a tie, the end
    // wins.
    EXPECT_EQ (where (empty, empty.findNearestPoint (1.99f)), "start");
    EXPECT_EQ (where (empty, empty.findNearestPoint (2.0f)), "end");

    BreakpointEnvelope e;
    makeAdlr (e, { 1.0f, 2.25f, 2.75f, 3.6f });
    struct Case { float x; const char* expected; };
    const Case cases[] = {
        { 0.4f, "start" },  // start nearer than any inner point
        { 0.6f, "1" },
        { 2.5f, "2.25" },   // equally near to two inner points: the first listed wins
        { 3.9f, "end" },
        { 3.8f, "end" },    // 0.2 from 3.6 and from the end: inner points must be strictly nearer
    };
    for (const auto& c : cases)
        EXPECT_EQ (where (e, e.findNearestPoint (c.x)), c.expected) << c.x;

    // the one-stage bucket curve: for the stage borders 1, 2 and 3 the end point is always nearest
    BreakpointEnvelope bucket;
    // The default one-stage curve ends at x 1, so positions 1, 2 and 3 all lie at or beyond the
    // end.
    ASSERT_NE (bucket.addPoint (0.9f, 0.5f, 0.5f, 0.5f), nullptr);
    for (float x : { 1.0f, 2.0f, 3.0f })
        EXPECT_EQ (where (bucket, bucket.findNearestPoint (x)), "end") << x;
}

TEST (BreakpointEnvelopeQueries, StagesNeighboursAndSegments)
{
    BreakpointEnvelope e;
    makeAdlr (e, { 0.5f, 2.0f, 2.5f, 3.5f });

    const auto xsOf = [] (const juce::Array<EnvelopePoint*>& ps)
    {
        std::vector<float> xs;
        for (auto* p : ps) xs.push_back (p->x);
        return xs;
    };
    // Stage k holds the points whose whole part is k. Stage 1 is empty, and 2.0 belongs to stage
    // 2.
    EXPECT_EQ (xsOf (e.getPointsInStage (0)), (std::vector<float> { 0.5f }));
    EXPECT_TRUE (e.getPointsInStage (1).isEmpty());
    EXPECT_EQ (xsOf (e.getPointsInStage (2)), (std::vector<float> { 2.0f, 2.5f }));
    EXPECT_EQ (xsOf (e.getPointsInStage (3)), (std::vector<float> { 3.5f }));

    // Neighbours are reported only for inner points. The fixed ends and points the envelope does
    // not hold give nullptr both ways.
    EXPECT_EQ (where (e, e.getPreviousPoint (e.points[0])), "start");
    EXPECT_EQ (where (e, e.getNextPoint (e.points[0])), "2");
    EXPECT_EQ (where (e, e.getNextPoint (e.points.getLast())), "end");
    EnvelopePoint stranger;
    for (auto* p : { &e.startPoint, &e.endPoint, &stranger })
    {
        EXPECT_EQ (e.getNextPoint (p), nullptr);
        EXPECT_EQ (e.getPreviousPoint (p), nullptr);
    }
    // The segment leaving the start ends at the first inner point.
    EXPECT_EQ (where (e, e.getSegmentEnd (&e.startPoint)), "0.5");

    // the segment holding x starts where the curve evaluation takes its left point, also across an
    // empty stage and exactly on a point (the segment ending there)
    struct Case { float x; const char* expected; };
    // 1.5 crosses the empty stage 1 back to 0.5. Positions past the end give the last inner point,
    // and those before 0 give the start.
    const Case cases[] = {
        { 0.0f, "start" }, { 0.4f, "start" }, { 0.5f, "start" }, { 0.6f, "0.5" },
        { 1.5f, "0.5" }, { 2.2f, "2" }, { 3.99f, "3.5" }, { 7.0f, "3.5" }, { -1.0f, "start" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (where (e, e.findSegmentStart (c.x)), c.expected) << c.x;
}

TEST (BreakpointEnvelopeQueries, ReplacingTheCurveIsCountedAndForgetsItsPoints)
{
    BreakpointEnvelope e;
    makeAdlr (e, { 1.0f, 2.0f });
    // holdsPoint is true for an inner point and for the fixed endPoint alike.
    auto* held = e.points[1];
    EXPECT_TRUE (e.holdsPoint (held));
    EXPECT_TRUE (e.holdsPoint (&e.endPoint));

    const auto before = e.getReplacementCount();
    const auto blob = blobOf (e);
    // A reload of the curve's own blob still counts as one replacement.
    ASSERT_TRUE (load (e, blob));
    EXPECT_EQ (e.getReplacementCount(), before + 1);
    // a refused blob replaces nothing
    EXPECT_FALSE (e.loadFromBlob (blob.data(), 12));
    EXPECT_EQ (e.getReplacementCount(), before + 1);

    // points[0] comes from the reloaded curve. Once removed, holdsPoint no longer claims it, and
    // nullptr is never held.
    auto* removed = e.points[0];
    EXPECT_TRUE (e.removePoint (removed));
    EXPECT_FALSE (e.holdsPoint (removed));
    EXPECT_FALSE (e.holdsPoint (nullptr));
}
