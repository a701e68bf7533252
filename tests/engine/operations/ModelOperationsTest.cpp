/*
 * Exercises model-wide operations: distributing and importing waves, inserting copies, dropping
 * sparse zones and short runs, normalising and clearing. Each test builds an AudioModel by hand,
 * calls updateZones so the zones match the buckets, and runs one operation. It ends with
 * expectInvariants, which needs every owned wave in exactly one bucket and a zone count that a
 * rebuild reproduces, covering every placed wave.
 */
#include "engine/operations/BucketOperations.h"
#include "engine/operations/ModelOperations.h"
#include "../model/ModelTestSupport.h"
#include "ModelInvariants.h"

#include <gtest/gtest.h>

namespace
{
    // an analysis-like source bucket that owns its waves
    struct Source
    {
        // Deletes its own Wave objects; after addWaves their samples have moved to the model, but
        // the objects remain the source's.
        ~Source() { for (int k = 0; k < bucket.numWaves; ++k) delete bucket.waves[k]; }
        void add (float hz, float gain, int sourceIndex, int length = 16)
        {
            bucket.addWave (modeltest::makeWave (length, hz, gain, sourceIndex));
        }
        Marlune::Bucket bucket;
    };
}

TEST (ModelOperations, DistributionFollowsModeRangeAndThreshold)
{
    using C = ModelOperations::ImportCounts;
    struct Case
    {
        const char* what;
        int mode;
        int alreadyIn31;     // waves bucket 31 holds before
        float hz, gain;
        int arriving;        // copies of that wave
        int placed;
        int bucket;          // where they go
        int finalIn;         // waves of that bucket afterwards
        int C::* dropped;    // how the ones not placed are counted
    };
    // Levels are -20·log10(gain) dB: 400 gives about -52.0 and 300 about -49.5, against the -50
    // passed below. Mode 2 replaced a bucket of 1 with 2 arrivals but kept one of 3. The 2700 Hz
    // case checks that bucket 63 stays empty.
    const Case cases[] = {
        { "mode 1 skips a filled bucket",     1, 3, 440.0f,  2.0f,   1, 0, 31, 3, &C::notWanted },
        { "mode 3 appends",                   3, 3, 440.0f,  2.0f,   1, 1, 31, 4, nullptr },
        { "mode 2 keeps a fuller bucket",     2, 3, 440.0f,  2.0f,   2, 0, 31, 3, &C::notWanted },
        { "mode 2 replaces a thinner bucket", 2, 1, 440.0f,  2.0f,   2, 2, 31, 2, nullptr },
        { "60 Hz is below the range",         3, 0, 60.0f,   2.0f,   1, 0, 0,  0, &C::outOfRange },
        { "2700 Hz is above the range",       3, 0, 2700.0f, 2.0f,   1, 0, 63, 0, &C::outOfRange },
        { "70 Hz goes to bucket 0",           3, 0, 70.0f,   2.0f,   1, 1, 0,  1, nullptr },
        { "-52 dB is under -50 dB",           3, 0, 440.0f,  400.0f, 1, 0, 31, 0, &C::tooQuiet },
        { "-49.5 dB passes",                  3, 0, 440.0f,  300.0f, 1, 1, 31, 1, nullptr },
        { "a gain of 0 is no level",          3, 0, 440.0f,  0.0f,   1, 0, 31, 0, &C::outOfRange },
        { "a full bucket turns them away",    3, Marlune::Bucket::maxWaves, 440.0f, 2.0f, 3, 0, 31,
                                              Marlune::Bucket::maxWaves, &C::bucketFull },
        { "the last place is taken",          3, Marlune::Bucket::maxWaves - 1, 440.0f, 2.0f, 3, 1, 31,
                                              Marlune::Bucket::maxWaves, &C::bucketFull },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        AudioModel model;
        ModelOperations::clear (model);
        modeltest::fillBucket (model, 31, c.alreadyIn31);
        model.updateZones();

        std::vector<Wave*> waves;
        for (int i = 0; i < c.arriving; ++i)
        {
            waves.push_back (modeltest::makeWave (16, c.hz, c.gain, i));
            // The model owns the arrivals first. Since expectInvariants needs every owned wave in
            // a bucket, distributeWaves is expected to release those it turns away or replaces.
            model.ownedWaves.add (waves.back());
        }
        C counts;
        EXPECT_EQ (ModelOperations::distributeWaves (model, c.mode, waves, -50.0f, &counts), c.placed);
        EXPECT_EQ (counts.offered, c.arriving);
        EXPECT_EQ (counts.placed, c.placed);
        // The four reasons together must account for every wave not placed.
        EXPECT_EQ (counts.outOfRange + counts.tooQuiet + counts.notWanted + counts.bucketFull, c.arriving - c.placed);
        if (c.dropped != nullptr)
            EXPECT_EQ (counts.*c.dropped, c.arriving - c.placed);
        // Zones are refreshed so that the zone count expectInvariants compares with a rebuild is
        // current.
        model.updateZones();
        EXPECT_EQ (model.buckets[c.bucket].numWaves, c.finalIn);
        modeltest::expectInvariants (model);
    }
}

TEST (ModelOperations, EachImportStartsPastTheLastSoTheSeamIsACut)
{
    AudioModel model;
    ModelOperations::clear (model);
    for (int import = 0; import < 3; ++import)
    {
        Source source;
        for (int i = 0; i < 10; ++i)
            source.add (440.0f, 2.0f, i);
        // Each import brings source indices 0..9 again into bucket 31.
        ModelOperations::addWaves (model, ModelOperations::mergeIntoAll, source.bucket, -50.0f);
        for (int k = 0; k < source.bucket.numWaves; ++k)
            EXPECT_EQ (source.bucket.waves[k]->samples, nullptr);   // the samples moved into the model
    }

    const auto& b = model.buckets[31];
    ASSERT_EQ (b.numWaves, 30);
    EXPECT_EQ (b.waves[0]->sourceIndex, 0);
    // Seams fall at 10 and 20 although every import restarted at index 0, so the model is expected
    // to shift each import past the previous one.
    for (int k = 1; k < 30; ++k)
        EXPECT_EQ (BucketOperations::isCutBefore (b, k), k % 10 == 0) << k;
    modeltest::expectInvariants (model);

    // a cut restarts the count only when the count so far beats the longest: 11, then 9 + 10
    EXPECT_EQ (ModelOperations::runMeasure (b), 19);
}

TEST (ModelOperations, AddWavesModesAndZones)
{
    AudioModel model;
    modeltest::fillBucket (model, 10, 5);
    model.updateZones();

    // Six waves arrive for bucket 10, which holds 5, and four for the empty bucket 40. newMaterial
    // replaces bucket 10's waves, and bucket 40 becomes a second zone.
    Source source;
    for (int i = 0; i < 6; ++i)
        source.add (AudioModel::bucketFrequency (10), 2.0f, i);
    for (int i = 0; i < 4; ++i)
        source.add (AudioModel::bucketFrequency (40), 2.0f, 6 + i);

    ModelOperations::addWaves (model, ModelOperations::newMaterial, source.bucket, -50.0f);
    EXPECT_EQ (model.buckets[10].numWaves, 6);   // replaced: more arrived than it held
    EXPECT_EQ (model.buckets[40].numWaves, 4);
    EXPECT_EQ (model.buckets[10].hasNewWaves, 1);
    EXPECT_EQ (model.zoneCount, 2);
    modeltest::expectInvariants (model);
}

TEST (ModelOperations, InsertStopsAtTheCapAndLandsAtThePosition)
{
    AudioModel model;
    modeltest::fillBucket (model, 20, 4);
    model.updateZones();
    // a and b stay owned by the test; insertWaves puts copies into the model.
    std::unique_ptr<Wave> a (modeltest::makeWave (8, 200.0f, 2.0f, 100)), b (modeltest::makeWave (8, 200.0f, 2.0f, 101));

    ModelOperations::insertWaves (model, { a.get(), b.get() }, model.buckets[20], 1);
    const auto& bucket = model.buckets[20];
    ASSERT_EQ (bucket.numWaves, 6);
    EXPECT_EQ (bucket.waves[1]->sourceIndex, 100);
    EXPECT_EQ (bucket.waves[2]->sourceIndex, 101);
    EXPECT_NE (bucket.waves[1], a.get());   // a deep copy
    modeltest::expectInvariants (model);

    AudioModel full;
    // Only one place is left, so of a, b, a just the first copy of a goes in, at position 0.
    modeltest::fillBucket (full, 0, Marlune::Bucket::maxWaves - 1, 2);
    ModelOperations::insertWaves (full, { a.get(), b.get(), a.get() }, full.buckets[0], 0);
    EXPECT_EQ (full.buckets[0].numWaves, Marlune::Bucket::maxWaves);
    EXPECT_EQ (full.buckets[0].waves[0]->sourceIndex, 100);
    modeltest::expectInvariants (full);
}

TEST (ModelOperations, SparseZonesAndShortRunsAreRemoved)
{
    AudioModel model;
    modeltest::fillBucket (model, 0, 100);   // density 100 / 73.4
    modeltest::fillBucket (model, 31, 20);   // 20 / 440: below a fifth of the top
    modeltest::fillBucket (model, 40, 40);   // 40 / 740: below too
    model.updateZones();
    // A zone survives only at a fifth of the top density. 100/73.4 ≈ 1.36 puts the bar near 0.27,
    // and 20/440 ≈ 0.045 and 40/740 ≈ 0.054 fall below it.
    ModelOperations::removeSparseZones (model, 0.2f);
    EXPECT_EQ (model.zoneCount, 1);
    EXPECT_EQ (model.buckets[0].numWaves, 100);
    EXPECT_EQ (model.buckets[31].numWaves, 0);
    modeltest::expectInvariants (model);

    // runs of 20, 2 and 10 (source indices jump by 100 at each cut)
    AudioModel runs;
    // Index keeps counting across runs, so the jump of 100 after each run is the only break in
    // consecutive source indices.
    auto fillRuns = [] (AudioModel& m, int bucket) {
        int index = 0;
        for (int length : { 20, 2, 10 })
        {
            for (int i = 0; i < length; ++i)
            {
                auto* w = modeltest::makeWave (8, AudioModel::bucketFrequency (bucket), 2.0f, index++);
                m.ownedWaves.add (w);
                m.buckets[bucket].addWave (w);
            }
            index += 100;
        }
        m.updateZones();
    };
    fillRuns (runs, 12);
    ModelOperations::cleanBucket (runs, runs.buckets[12], 0.01f);   // minLength 0: nothing goes
    EXPECT_EQ (runs.buckets[12].numWaves, 32);
    ModelOperations::cleanBucket (runs, runs.buckets[12], 0.1f);    // minLength 2: nothing shorter
    EXPECT_EQ (runs.buckets[12].numWaves, 32);
    // the measure is 21 (see above): 0.4 gives 8 and only the run of 2 goes
    ModelOperations::cleanAllBuckets (runs, 0.4f);
    EXPECT_EQ (runs.buckets[12].numWaves, 30);
    modeltest::expectInvariants (runs);
}

TEST (ModelOperations, ShortRunsOfALinkedZoneLeaveTheRightBuckets)
{
    // bucket 5 (runs of 10 and 2) linked to bucket 6 (a run of 10): the zone holds 22 waves
    AudioModel model;
    for (int i = 0; i < 12; ++i)
    {
        // Indices 0..9 and then 110 and 111 give bucket 5 a run of 10 and a run of 2; bucket 6
        // holds 300..309.
        auto* w = modeltest::makeWave (8, AudioModel::bucketFrequency (5), 2.0f, i < 10 ? i : 100 + i);
        model.ownedWaves.add (w);
        model.buckets[5].addWave (w);
    }
    for (int i = 0; i < 10; ++i)
    {
        auto* w = modeltest::makeWave (8, AudioModel::bucketFrequency (6), 2.0f, 300 + i);
        model.ownedWaves.add (w);
        model.buckets[6].addWave (w);
    }
    // Linking bucket 5 to the next joins both into one zone, as the asserts confirm.
    model.buckets[5].linkedToNext = 1;
    model.updateZones();
    ASSERT_EQ (model.zoneCount, 1);
    ASSERT_EQ (model.zones[0].numWaves, 22);

    // Runs under 5 go, which means only the run of 2; it must leave bucket 5 while bucket 6 keeps
    // all 10.
    ModelOperations::removeShortRuns (model, model.zones[0], 5);
    model.updateZones();
    EXPECT_EQ (model.buckets[5].numWaves, 10);
    EXPECT_EQ (model.buckets[6].numWaves, 10);
    modeltest::expectInvariants (model);
}

TEST (ModelOperations, NormaliseAllAndClear)
{
    AudioModel model;
    modeltest::fillBucket (model, 3, 2, 8, 4.0f);
    modeltest::fillBucket (model, 9, 2, 8, 8.0f);
    model.updateZones();
    // The smallest gain across both buckets, 4, at level 2 gives a factor of 1/8 and a return of
    // 0.25.
    EXPECT_FLOAT_EQ (ModelOperations::normaliseAll (model, 2.0f), 0.25f);
    EXPECT_FLOAT_EQ (model.buckets[3].waves[0]->gain, 0.5f);
    EXPECT_FLOAT_EQ (model.buckets[9].waves[1]->gain, 1.0f);

    model.buckets[3].linkedToNext = 1;
    // clear must also reset the link flag; normalising the emptied model then returns 0.001, as
    // for an empty bucket.
    ModelOperations::clear (model);
    EXPECT_EQ (model.zoneCount, 0);
    EXPECT_EQ (model.ownedWaves.size(), 0);
    EXPECT_EQ (model.buckets[3].linkedToNext, 0);
    EXPECT_FLOAT_EQ (ModelOperations::normaliseAll (model, 1.0f), 0.001f);
    modeltest::expectInvariants (model);
}
