/*
 * Tests AudioModel's mapping between frequencies and its 64 buckets, the state of a fresh model,
 * and how zones are built from filled buckets and the links between them. Waves enter buckets
 * through modeltest::fillBucket or addWave. rebuildZones counts the zones and updateZones commits
 * them, filling zones, zoneCount and the zoneForKey table. A zone's owner is the last bucket of a
 * linked chain, its frequency that of the chain's first bucket, and it covers keys from its start
 * up to the next zone's start.
 */
#include "engine/model/AudioModel.h"
#include "tests/engine/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

TEST (AudioModel, KeyOfFrequency)
{
    struct Case { float hz; int key; };
    // The cases put key 0 at 73.4162 Hz and key 63 at 2793.83 Hz, one semitone per key, so 440 Hz
    // is 31 semitones up. 466.0 and 466.2 Hz straddle the next semitone near 466.16 Hz, so a key
    // is the semitone count rounded down. Zero, negative, NaN and too-low inputs land on key 0,
    // and too-high and infinite inputs on 63.
    const Case cases[] = {
        { 73.4162f, 0 }, { 440.0f, 31 }, { 2793.83f, 63 }, { 50.0f, 0 }, { 5000.0f, 63 },
        { 466.0f, 31 }, { 466.2f, 32 }, { 0.0f, 0 }, { -1.0f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 }, { std::numeric_limits<float>::infinity(), 63 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (AudioModel::keyOfFrequency (c.hz), c.key) << c.hz;

    for (int i = 0; i < AudioModel::numBuckets; ++i)
        EXPECT_EQ (AudioModel::keyOfFrequency (AudioModel::bucketFrequency (i)), i);
    EXPECT_FLOAT_EQ (AudioModel::bucketFrequency (0), 73.4162f);
    EXPECT_NEAR (AudioModel::bucketFrequency (63), 2793.83f, 0.01f);
}

TEST (AudioModel, FreshModelHasNoZonesAndStraightCurves)
{
    AudioModel model;
    EXPECT_EQ (model.zoneCount, 0);
    EXPECT_EQ (model.zoneForFrequency (440.0f), nullptr);
    EXPECT_EQ (model.zoneCurveValue (440.0f, 0.5f), 0.0f);
    for (int i = 0; i < AudioModel::numBuckets; ++i)
    {
        EXPECT_EQ (model.buckets[i].bucketIndex, i);
        EXPECT_EQ (model.curves[i]->points.size(), 0);
        // An unedited curve has one stage and no inner points, and evaluates close to, but not
        // exactly on, the straight line through its input.
        EXPECT_EQ (model.curves[i]->stageCount, 1);
        EXPECT_NEAR (model.curves[i]->evaluate (1.0f), 0.99999f, 1e-7f);
        EXPECT_NEAR (model.curves[i]->evaluate (0.5f), 0.4999975f, 1e-6f);
    }
}

TEST (AudioModel, ZonesFromBucketsAndLinks)
{
    struct Zone { int firstBucket, ownerBucket, numWaves, mergedCount, startKey, keySpan; };
    struct Case
    {
        const char* what;
        std::map<int, int> counts;  // bucket -> waves
        std::vector<int> linked;
        std::vector<Zone> zones;
    };
    // Spans run to the next zone's start or to key 63: bucket 3's zone covers keys 3 to 9 (span 7)
    // and bucket 10's covers keys 10 to 63 (54). A link merges a bucket into the next one, the
    // chain's last bucket owns the zone and mergedCount counts the links, so buckets 0, 1 and 2
    // give owner 2 with 2 merges. A full bucket linked into an empty one still makes the empty one
    // owner, while an empty first bucket is not counted.
    const Case cases[] = {
        { "two plain buckets", { { 3, 1 }, { 10, 2 } }, {}, { { 3, 3, 1, 0, 3, 7 }, { 10, 10, 2, 0, 10, 54 } } },
        { "linked pair", { { 5, 10 }, { 6, 20 } }, { 5 }, { { 5, 6, 30, 1, 5, 59 } } },
        { "empty bucket linked to a full one", { { 5, 3 } }, { 4 }, { { 5, 5, 3, 0, 5, 59 } } },
        { "full bucket linked to an empty one", { { 7, 4 }, { 20, 1 } }, { 7 }, { { 7, 8, 4, 1, 7, 13 }, { 20, 20, 1, 0, 20, 44 } } },
        { "chain of three", { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 9, 1 } }, { 0, 1 }, { { 0, 2, 3, 2, 0, 9 }, { 9, 9, 1, 0, 9, 55 } } },
        { "link on the last bucket", { { 62, 1 }, { 63, 2 } }, { 62, 63 }, { { 62, 63, 3, 1, 62, 2 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        AudioModel model;
        for (auto [bucket, count] : c.counts)
            modeltest::fillBucket (model, bucket, count);
        for (int b : c.linked)
            model.buckets[b].linkedToNext = 1;

        // rebuildZones(false) only reports how many zones there would be; zoneCount stays 0 until
        // updateZones commits them.
        EXPECT_EQ (model.rebuildZones (false), (int) c.zones.size());
        EXPECT_EQ (model.zoneCount, 0);
        model.updateZones();
        ASSERT_EQ (model.zoneCount, (int) c.zones.size());

        for (size_t i = 0; i < c.zones.size(); ++i)
        {
            const auto& expected = c.zones[i];
            const auto& z = model.zones[i];
            // The frequency comes from the chain's first bucket, while bucketIndex names its last.
            EXPECT_EQ (z.frequency, AudioModel::bucketFrequency (expected.firstBucket));
            EXPECT_EQ (z.bucketIndex, expected.ownerBucket);
            EXPECT_EQ (model.bucketOfZone (&z), &model.buckets[expected.ownerBucket]);
            EXPECT_EQ (z.numWaves, expected.numWaves);
            EXPECT_EQ (z.mergedCount, expected.mergedCount);
            EXPECT_EQ (z.startKey, expected.startKey);
            EXPECT_EQ (z.keySpan, expected.keySpan);
            EXPECT_EQ (z.zoneOrdinal, (int) i);
            EXPECT_EQ (z.prevZone, i == 0 ? nullptr : &model.zones[i - 1]);
            EXPECT_EQ (z.nextZone, i + 1 == c.zones.size() ? nullptr : &model.zones[i + 1]);

            // the zone's waves are the chain's waves, in bucket order
            int w = 0;
            for (int b = expected.firstBucket; b <= expected.ownerBucket; ++b)
                for (int j = 0; j < model.buckets[b].numWaves; ++j)
                    EXPECT_EQ (z.waves[w++], model.buckets[b].waves[j]);
        }

        // every key belongs to the zone whose range holds it; the first zone also takes the keys below it
        for (int k = 0; k < AudioModel::numBuckets; ++k)
        {
            size_t zi = 0;
            // Finds the last expected zone starting at or below k, so keys under the first zone's
            // start stay with zone 0.
            while (zi + 1 < c.zones.size() && c.zones[zi + 1].startKey <= k)
                ++zi;
            EXPECT_EQ (model.zoneForKey[k], &model.zones[zi]) << "key " << k;
        }
    }
}

TEST (AudioModel, RelinkingRefreshesEveryKey)
{
    AudioModel model;
    modeltest::fillBucket (model, 10, 1);
    modeltest::fillBucket (model, 40, 1);
    model.updateZones();
    ASSERT_EQ (model.zoneForKey[63], &model.zones[1]);

    // Emptying bucket 40 must hand keys 40 to 63 back to zone 0, and emptying bucket 10 too must
    // leave no key with a zone.
    model.buckets[40].numWaves = 0;
    model.updateZones();
    for (auto* z : model.zoneForKey)
        EXPECT_EQ (z, &model.zones[0]);

    model.buckets[10].numWaves = 0;
    model.updateZones();
    EXPECT_EQ (model.zoneCount, 0);
    for (auto* z : model.zoneForKey)
        EXPECT_EQ (z, nullptr);
}

TEST (AudioModel, OverfullChainIsCappedAtThePointerBlock)
{
    AudioModel model;
    Wave shared;
    for (int b : { 20, 21 })
    {
        // Each bucket takes maxWaves copies of one shared wave and refuses one more; once the two
        // are linked, the single zone gets Bucket::capacity of their waves and no more.
        for (int j = 0; j < Marlune::Bucket::maxWaves; ++j)
            model.buckets[b].addWave (&shared);
        EXPECT_FALSE (model.buckets[b].addWave (&shared));
    }
    model.buckets[20].linkedToNext = 1;
    model.updateZones();
    ASSERT_EQ (model.zoneCount, 1);
    EXPECT_EQ (model.zones[0].numWaves, Marlune::Bucket::capacity);
    EXPECT_EQ (model.zones[0].bucketIndex, 21);
}

TEST (AudioModel, ZoneCurveValueOfSilentVoiceIsZero)
{
    AudioModel model;
    modeltest::fillBucket (model, 31, 2);
    model.updateZones();
    // A negative frequency or a negative position gives 0; otherwise the value comes from the
    // zone's unedited curve, as in the fresh-model test.
    EXPECT_EQ (model.zoneCurveValue (-1.0f, 0.5f), 0.0f);
    EXPECT_EQ (model.zoneCurveValue (440.0f, -1.0f), 0.0f);
    EXPECT_NEAR (model.zoneCurveValue (440.0f, 0.5f), 0.4999975f, 1e-6f);
}
