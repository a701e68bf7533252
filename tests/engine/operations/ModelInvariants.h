#pragma once

#include "engine/model/AudioModel.h"

#include <gtest/gtest.h>

#include <set>

namespace modeltest
{
    /** Every bucket wave is owned, no wave sits in two buckets, every owned wave is in a bucket,
        and the zones describe the buckets. */
    inline void expectInvariants (AudioModel& model)
    {
        std::set<Wave*> owned (model.ownedWaves.begin(), model.ownedWaves.end());
        EXPECT_EQ (owned.size(), (size_t) model.ownedWaves.size()) << "a wave is owned twice";

        std::set<Wave*> placed;
        for (auto& b : model.buckets)
        {
            ASSERT_GE (b.numWaves, 0);
            ASSERT_LE (b.numWaves, Marlune::Bucket::maxWaves);
            for (int k = 0; k < b.numWaves; ++k)
            {
                EXPECT_TRUE (owned.count (b.waves[k]) == 1) << "bucket holds a wave the model does not own";
                EXPECT_TRUE (placed.insert (b.waves[k]).second) << "a wave is in two buckets";
            }
        }
        EXPECT_EQ (placed.size(), owned.size()) << "an owned wave is in no bucket";

        const int zones = model.zoneCount;
        EXPECT_EQ (model.rebuildZones (false), zones);
        int inZones = 0;
        for (int z = 0; z < zones; ++z)
            inZones += model.zones[z].numWaves;
        EXPECT_EQ ((size_t) inZones, placed.size());
    }
}
