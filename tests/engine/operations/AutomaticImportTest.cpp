#include "engine/operations/AutomaticImport.h"
#include "engine/operations/BucketOperations.h"
#include "../model/ModelTestSupport.h"
#include "ModelInvariants.h"

#include <gtest/gtest.h>

namespace
{
    // an analysis-like bucket that owns its waves
    struct Analysed
    {
        Analysed (float hz, float gain, int count)
        {
            for (int i = 0; i < count; ++i)
                bucket->addWave (modeltest::makeWave (16, hz, gain, i));
        }
        ~Analysed() { BucketOperations::deleteWithWaves (bucket); }
        Marlune::Bucket* bucket = new Marlune::Bucket();
    };
}

// A recording whose waves no bucket takes must not cost the user the model: the new modes leave it
// as it was instead of clearing it, and say so.
TEST (AutomaticImport, NewModesNeverReplaceTheModelWithAnEmptyOne)
{
    const struct { const char* what; float hz, gain; } nothingPlaceable[] = {
        { "below the range", 40.0f, 2.0f },
        { "above the range", 5000.0f, 2.0f },
        { "under the level threshold", 440.0f, 1000.0f },
    };
    for (int mode : { AutomaticImport::newAutomatic, AutomaticImport::newSorted })
        for (const auto& c : nothingPlaceable)
        {
            SCOPED_TRACE (juce::String (mode) + " " + c.what);
            AudioModel model;
            modeltest::fillBucket (model, 12, 7);
            model.updateZones();
            Analysed analysed (c.hz, c.gain, 20);
            EXPECT_EQ (AutomaticImport::countPlaceable (model, *analysed.bucket), 0);

            ModelOperations::ImportCounts counts;
            EXPECT_FALSE (AutomaticImport::run (model, mode, *analysed.bucket, &counts));
            EXPECT_EQ (counts.offered, 20);
            EXPECT_EQ (counts.placed, 0);
            EXPECT_EQ (model.buckets[12].numWaves, 7);
            EXPECT_EQ (model.ownedWaves.size(), 7);
            EXPECT_NE (analysed.bucket->waves[0]->samples, nullptr) << "the samples stay with the analysis";
            modeltest::expectInvariants (model);
        }
}

// Merge All into a bucket that already holds all it can: the waves are dropped, and counted.
TEST (AutomaticImport, MergeIntoAFullBucketCountsTheDroppedWaves)
{
    AudioModel model;
    modeltest::fillBucket (model, 31, Marlune::Bucket::maxWaves - 5);
    model.updateZones();
    Analysed analysed (440.0f, 2.0f, 12);
    analysed.bucket->addWave (modeltest::makeWave (16, 110.0f, 2.0f, 12));   // another zone takes this one

    ModelOperations::ImportCounts counts;
    ASSERT_TRUE (AutomaticImport::run (model, AutomaticImport::mergeAll, *analysed.bucket, &counts));
    EXPECT_EQ (counts.offered, 13);
    EXPECT_EQ (counts.placed, 6);
    EXPECT_EQ (counts.bucketFull, 7);
    EXPECT_EQ (model.buckets[31].numWaves, Marlune::Bucket::maxWaves);
    modeltest::expectInvariants (model);
}
