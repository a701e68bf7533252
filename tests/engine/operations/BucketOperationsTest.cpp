/*
 * Checks bucket edits on small buckets whose waves the test owns through unique_ptr while the
 * bucket holds only pointers. Range edits are judged by the letter string of source indices, and
 * normalising by each wave's final gain. Smoothing, the dominant zone and interpolation are judged
 * by values worked out from constant or hand-set samples.
 */
#include "engine/operations/BucketOperations.h"
#include "../model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // a bucket of waves named a, b, c, ... through their source index (0, 1, 2, ...)
    struct Letters
    {
        explicit Letters (int count)
        {
            for (int i = 0; i < count; ++i)
            {
                owned.emplace_back (modeltest::makeWave (8, 440.0f, 2.0f, i));
                bucket.addWave (owned.back().get());
            }
        }
        std::string order() const
        {
            std::string s;
            for (int k = 0; k < bucket.numWaves; ++k)
                s += (char) ('a' + bucket.waves[k]->sourceIndex);
            return s;
        }
        Marlune::Bucket bucket;
        // Owns the waves the bucket points at.
        std::vector<std::unique_ptr<Wave>> owned;
    };
}

TEST (BucketOperations, RemoveMoveAndReverseFollowTheirRanges)
{
    // Each case starts from a fresh abcdefghij. Ranges are inclusive and destination indexes the
    // original order, so moving c..d to 7 lands them before h. A first below 0, a last at 10 or
    // more, a first above last, or a destination above 10 must fail and change nothing.
    struct Case { const char* op; int first, last, destination; bool ok; const char* result; };
    const Case cases[] = {
        { "move", 2, 3, 7,  true,  "abefgcdhij" },
        { "move", 7, 8, 1,  true,  "ahibcdefgj" },
        { "move", 0, 9, 10, true,  "abcdefghij" },
        { "move", 8, 9, 0,  true,  "ijabcdefgh" },
        { "move", 2, 3, 11, false, "abcdefghij" },
        { "move", 8, 10, 0, false, "abcdefghij" },
        { "move", -1, 2, 5, false, "abcdefghij" },
        { "remove", 5, 4, 0,  false, "abcdefghij" },
        { "remove", 0, 9, 0,  true,  "" },
        { "remove", 2, 4, 0,  true,  "abfghij" },
        { "remove", 9, 10, 0, false, "abcdefghij" },
        { "remove", -1, 0, 0, false, "abcdefghij" },
        { "reverse", 1, 4, 0, true,  "aedcbfghij" },
        { "reverse", 4, 12, 0, false, "abcdefghij" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.op) + " " + std::to_string (c.first) + ".." + std::to_string (c.last));
        Letters l (10);
        const std::string op (c.op);
        const bool ok = op == "move"   ? BucketOperations::moveWaves (l.bucket, c.first, c.last, c.destination)
                      : op == "remove" ? BucketOperations::removeWaves (l.bucket, c.first, c.last)
                                       : BucketOperations::reverseWaves (l.bucket, c.first, c.last);
        EXPECT_EQ (ok, c.ok);
        EXPECT_EQ (l.order(), c.result);
    }

    // An empty bucket has no index 0, so even 0..0 is refused.
    Marlune::Bucket empty;
    EXPECT_FALSE (BucketOperations::removeWaves (empty, 0, 0));
    EXPECT_FALSE (BucketOperations::moveWaves (empty, 0, 0, 0));
}

TEST (BucketOperations, NormaliseScalesTheSmallestGainAndSkipsUnusableGains)
{
    // The cases follow one rule: each usable gain, above 0 and finite, is multiplied by 1 /
    // (smallest × level), with the smallest capped as noted below, and the return is 1 / smallest.
    // With 4 and 8 at level 2 the factor is 1/8, giving 0.5 and 1, and 0.25 is returned.
    struct Case { std::vector<float> gains; float level; float returned; std::vector<float> after; };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { { 4.0f, 8.0f }, 2.0f, 0.25f, { 0.5f, 1.0f } },
        { { 0.5f, 1.0f }, 0.25f, 2.0f, { 4.0f, 8.0f } },           // the undo of the first
        { { 0.0f, -3.0f, 4.0f, inf }, 1.0f, 0.25f, { 0.0f, -3.0f, 1.0f, inf } },
        { { 0.0f, -1.0f }, 1.0f, 0.001f, { 0.0f, -1.0f } },        // nothing usable: unchanged
        { { 2000.0f, 4000.0f }, 1.0f, 0.001f, { 2.0f, 4.0f } },    // the smallest counts as 1000
        { {}, 1.0f, 0.001f, {} },
    };
    for (const auto& c : cases)
    {
        Marlune::Bucket bucket;
        std::vector<std::unique_ptr<Wave>> waves;
        for (float g : c.gains)
        {
            waves.emplace_back (modeltest::makeWave (4, 440.0f, g));
            bucket.addWave (waves.back().get());
        }
        EXPECT_FLOAT_EQ (BucketOperations::normalise (bucket, c.level), c.returned);
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_FLOAT_EQ (waves[i]->gain, c.after[i]) << i;
    }
}

TEST (BucketOperations, SmoothRangeCrossfadesTheInnerWaves)
{
    Marlune::Bucket bucket;
    std::vector<std::unique_ptr<Wave>> waves;
    // Wave 0 is constant 0.5 and wave 3 constant -0.5. Frequencies of 100..500 Hz, gains of 1..5
    // and source indices of 40..44 differ per wave, so each field's interpolation shows.
    const int lengths[] = { 90, 10, 10, 120, 10 };
    for (int i = 0; i < 5; ++i)
    {
        waves.emplace_back (modeltest::makeWave (lengths[i], 100.0f * (i + 1), 1.0f + i, 40 + i, i == 0 ? 0.5f : -0.5f));
        bucket.addWave (waves.back().get());
    }

    // 0..2, with one inner wave, and 2..5, ending past index 4, are both expected to fail.
    EXPECT_FALSE (BucketOperations::smoothRange (bucket, 0, 2));
    EXPECT_FALSE (BucketOperations::smoothRange (bucket, 2, 5));
    ASSERT_TRUE (BucketOperations::smoothRange (bucket, 0, 3));

    for (int k : { 1, 2 })
    {
        // For k = 1, t = 1/3: the length is 2/3·90 + 1/3·120 = 100, so 101 samples, with frequency
        // 200, gain 2 and middle sample 1/6.
        const float t = k / 3.0f, u = 1.0f - t;
        const Wave& w = *waves[(size_t) k];
        EXPECT_NEAR (w.cycleLength, u * 90.0f + t * 120.0f, 1e-3f);
        EXPECT_EQ (w.numSamples, (int) (w.cycleLength + 1.0f));
        EXPECT_NEAR (w.frequency, u * 100.0f + t * 400.0f, 1e-2f);
        EXPECT_NEAR (w.gain, u * 1.0f + t * 4.0f, 1e-5f);
        EXPECT_EQ (w.sourceIndex, 40 + k);
        // constant ends of 0.5 and -0.5 fade to a constant in between
        EXPECT_NEAR (w.samples[w.numSamples / 2] / 32767.0f, 0.5f * u - 0.5f * t, 1e-3f);
    }
    // Wave 4 lies outside 0..3 and keeps its 10 samples.
    EXPECT_EQ (waves[4]->numSamples, 10);
}

TEST (BucketOperations, SmoothCutsTouchesOnlyWindowsAroundCuts)
{
    // source indices 0..9 then 100..109: one cut at 10; amount 0.2 smooths 8..12
    Marlune::Bucket bucket;
    std::vector<std::unique_ptr<Wave>> waves;
    for (int i = 0; i < 20; ++i)
    {
        // Samples are constant 0.5 before the cut and -0.5 after, so a wave the smoothing touches
        // no longer has magnitude 0.5.
        waves.emplace_back (modeltest::makeWave (16, 440.0f, 1.0f, i < 10 ? i : 90 + i, i < 10 ? 0.5f : -0.5f));
        bucket.addWave (waves.back().get());
    }
    BucketOperations::smoothCuts (bucket, 0.2f);
    for (int i = 0; i < 20; ++i)
    {
        // Only waves 9, 10 and 11 change; 8 and 12 bound the window and keep their values.
        const bool inside = i > 8 && i < 12;
        const float v = waves[(size_t) i]->samples[3] / 32767.0f;
        EXPECT_EQ (std::abs (std::abs (v) - 0.5f) < 1e-3f, ! inside) << i;
    }

    Marlune::Bucket empty;
    // An empty bucket must be accepted; nothing is checked beyond the call.
    BucketOperations::smoothCuts (empty, 0.5f);
}

TEST (BucketOperations, DominantZoneCountsRoundedKeys)
{
    Marlune::Bucket bucket;
    EXPECT_EQ (BucketOperations::findDominantZone (bucket, 0.0f, 1.0f), 0);

    std::vector<std::unique_ptr<Wave>> waves;
    // 440 Hz is key 31; 452 Hz rounds to 31 as well; 466.16 Hz is 32
    for (float hz : { 440.0f, 452.0f, 466.16f, 466.16f, 466.16f, 30.0f })
    {
        waves.emplace_back (modeltest::makeWave (4, hz, 1.0f));
        bucket.addWave (waves.back().get());
    }
    // Key 32 wins three to two over the whole bucket. The first 0.4 of the six waves covers the
    // 440 and 452 Hz ones, leaving 31 ahead. The last tenth holds only the 30 Hz wave and yields
    // 0, as the empty bucket does.
    EXPECT_EQ (BucketOperations::findDominantZone (bucket, 0.0f, 1.0f), 32);
    EXPECT_EQ (BucketOperations::findDominantZone (bucket, 0.0f, 0.4f), 31);
    EXPECT_EQ (BucketOperations::findDominantZone (bucket, 0.9f, 1.0f), 0);
}

TEST (BucketOperations, ValueInterpolatesFromTheSampleBefore)
{
    // With four samples, a phase p reads position 4p; the hand-set samples replace the sine.
    std::unique_ptr<Wave> w (modeltest::makeWave (4, 440.0f, 1.0f));
    const int16_t s[] = { 0, 32767, 0, -32767 };
    std::copy (std::begin (s), std::end (s), w->samples);
    EXPECT_FLOAT_EQ (BucketOperations::valueAt (*w, 0.25), 0.0f);    // x = 1, f = 0: the sample before
    EXPECT_FLOAT_EQ (BucketOperations::valueAt (*w, 0.375), 0.5f);   // between sample 0 and sample 1
    EXPECT_FLOAT_EQ (BucketOperations::valueAt (*w, 0.5), 1.0f);
    // Phases outside 0..1 wrap: 1.5 and -0.5 read like 0.5.
    EXPECT_FLOAT_EQ (BucketOperations::valueAt (*w, 1.5), 1.0f);
    EXPECT_FLOAT_EQ (BucketOperations::valueAt (*w, -0.5), 1.0f);
    Wave empty;
    EXPECT_EQ (BucketOperations::valueAt (empty, 0.3), 0.0f);
}
