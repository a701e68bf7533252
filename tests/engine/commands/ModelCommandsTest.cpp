/*
 * Runs each undoable model edit through a DMUndoManager against the processor's AudioModel, and
 * checks that undo and redo reproduce buckets 20 and 30 exactly. The fixture rebuilds the model in
 * SetUp, which the loops call again for each case. It also ties the undo manager's generation
 * source to the processor, so a model replacement ends the history, and counts the change
 * callbacks in changes. snapshot compares whole waves, samples included. gains compares the raw
 * float gains, and modeltest::expectInvariants is run after each step.
 */
#include "engine/commands/DMUndoManager.h"
#include "engine/commands/ModelEditCommands.h"
#include "engine/commands/NormaliseAllCommand.h"
#include "engine/commands/NormaliseBucketCommand.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "../model/ModelTestSupport.h"
#include "../operations/ModelInvariants.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // a comparable picture of a bucket: every wave's fields and samples
    std::vector<std::string> snapshot (const Marlune::Bucket& b)
    {
        // Wave order matters, because the snapshot lists the waves by their index in the bucket.
        std::vector<std::string> s;
        for (int k = 0; k < b.numWaves; ++k)
        {
            const Wave& w = *b.waves[k];
            std::string line = std::to_string (w.cycleLength) + " " + std::to_string (w.frequency) + " "
                             + std::to_string (w.gain) + " " + std::to_string (w.sourceIndex) + ":";
            // The raw int16 sample bytes are appended, 2 × numSamples of them, so sample data is
            // compared bit for bit. A std::string holds any embedded zero bytes.
            line.append ((const char*) w.samples, sizeof (int16_t) * (size_t) w.numSamples);
            s.push_back (line);
        }
        return s;
    }

    // std::to_string prints a float with only six decimals, so two gains that differ in their last
    // bits can give the same snapshot. This compares the floats themselves.
    std::vector<float> gains (const Marlune::Bucket& b)
    {
        std::vector<float> g;
        for (int k = 0; k < b.numWaves; ++k)
            g.push_back (b.waves[k]->gain);
        return g;
    }

    // bucket 20 with runs of 12 and 12 waves (a cut at 12), bucket 30 with 5
    struct ModelCommands : ::testing::Test
    {
        void SetUp() override
        {
            // SetUp can run several times on one fixture, so it first frees every wave and empties
            // every bucket before rebuilding.
            auto& m = model();
            m.freeAllWaves();
            for (auto& b : m.buckets)
                b.numWaves = 0;
            for (int i = 0; i < 24; ++i)
            {
                // Waves 0–11 and 12–23 get different fourth and last arguments, which splits the
                // bucket into the two runs of 12 the fixture comment describes.
                auto* w = modeltest::makeWave (16 + i % 3, AudioModel::bucketFrequency (20), 2.0f + i, i < 12 ? i : 100 + i,
                                               i < 12 ? 0.4f : -0.4f);
                m.ownedWaves.add (w);
                m.buckets[20].addWave (w);
            }
            modeltest::fillBucket (m, 30, 5);
            // Zones are rebuilt after the buckets are filled. The zone-based cases read
            // model().zones.
            m.updateZones();
            // The history depends on the processor's model generation, so noteModelReplaced makes
            // the undo manager drop its history.
            undo.setModelGenerationSource ([this] { return processor.getModelGeneration(); });
        }
        AudioModel& model() { return processor.getAudioModel(); }
        Marlune::Bucket* bucket (int i) { return &model().buckets[i]; }

        MarluneAudioProcessor processor;
        DMUndoManager undo;
        int changes = 0;
        std::function<void()> changed = [this] { ++changes; };
    };
}

TEST_F (ModelCommands, EveryEditUndoesAndRedoesExactly)
{
    using C = ModelEditCommands;
    struct Case { const char* what; std::function<C::Ptr()> make; };
    const Case cases[] = {
        { "smooth cuts",   [&] { return C::smoothCuts (&processor, model(), bucket (20), 0.3f, changed); } },
        { "smooth range",  [&] { return C::smoothWavetables (&processor, model(), bucket (20), 2, 9, changed); } },
        { "remove",        [&] { return C::removeWavetables (&processor, model(), bucket (20), 3, 7, changed); } },
        { "reverse",       [&] { return C::reverseWavetables (&processor, model(), bucket (20), 0, 23, changed); } },
        { "move",          [&] { return C::moveWavetables (&processor, model(), bucket (20), 2, 3, 7, changed); } },
        { "clean",         [&] { return C::cleanBucket (&processor, model(), bucket (20), 1.0f, changed); } },
        { "remove bucket", [&] { return C::removeBuckets (&processor, model(), { bucket (20), bucket (30) }, changed); } },
        { "between",       [&] { return C::moveWavesToBucket (&processor, model(), bucket (20), 0, 4, bucket (30), changed); } },
        { "zone of one",   [&] { return C::removeWavetables (&processor, model(), &model().zones[0], 0, 1, changed); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // SetUp is re-run here because TEST_F runs it only once per test. The undo history is
        // cleared at the end of each case instead.
        SetUp();
        const auto before20 = snapshot (*bucket (20)), before30 = snapshot (*bucket (30));

        undo.perform (c.make());
        const auto after20 = snapshot (*bucket (20)), after30 = snapshot (*bucket (30));
        // A case that changed nothing would pass the undo and redo checks trivially, so this check
        // rejects it.
        EXPECT_TRUE (after20 != before20 || after30 != before30) << "the edit changed nothing";
        modeltest::expectInvariants (model());

        undo.undo();
        EXPECT_EQ (snapshot (*bucket (20)), before20);
        EXPECT_EQ (snapshot (*bucket (30)), before30);
        modeltest::expectInvariants (model());

        undo.redo();
        EXPECT_EQ (snapshot (*bucket (20)), after20);
        EXPECT_EQ (snapshot (*bucket (30)), after30);
        modeltest::expectInvariants (model());
        // No edit may leave the processor suspended once its perform, undo and redo have finished.
        EXPECT_FALSE (processor.isSuspended());
        undo.clear();
    }
}

TEST_F (ModelCommands, RefusedRangesFreeNothing)
{
    const auto before = snapshot (*bucket (20));
    const int owned = model().ownedWaves.size();
    // 20–30 runs past the 24 waves and 5–4 is reversed. Neither call may change the bucket or the
    // number of owned waves.
    undo.perform (ModelEditCommands::removeWavetables (&processor, model(), bucket (20), 20, 30, changed));
    undo.perform (ModelEditCommands::removeWavetables (&processor, model(), bucket (20), 5, 4, changed));
    EXPECT_EQ (snapshot (*bucket (20)), before);
    EXPECT_EQ (model().ownedWaves.size(), owned);
    modeltest::expectInvariants (model());
}

TEST_F (ModelCommands, LinkedZonesAreNotEditedThroughTheirIndices)
{
    model().buckets[20].linkedToNext = 1;
    model().updateZones();
    auto* linked = &model().zones[0];
    ASSERT_EQ (linked->mergedCount, 1);
    // A zone whose mergedCount is 1 is refused, and the factory returns nullptr.
    EXPECT_EQ (ModelEditCommands::removeWavetables (&processor, model(), linked, 0, 1, changed), nullptr);
    EXPECT_EQ (ModelEditCommands::editableBucket (model(), &model().zones[1]), bucket (30));
}

TEST_F (ModelCommands, NormaliseUndoRestoresGainsAboveTheCap)
{
    for (int k = 0; k < bucket (30)->numWaves; ++k)
        bucket (30)->waves[k]->gain = 2000.0f + 500.0f * k;
    model().updateZones();
    std::vector<float> before;
    for (auto* w : model().ownedWaves)
        before.push_back (w->gain);

    undo.perform (new NormaliseBucketCommand (changed, bucket (30), 1.0f));
    EXPECT_FLOAT_EQ (bucket (30)->waves[0]->gain, 2.0f);
    undo.perform (new NormaliseAllCommand (changed, &model(), 4.0f));
    undo.undo();
    undo.undo();
    for (int i = 0; i < model().ownedWaves.size(); ++i)
        EXPECT_EQ (model().ownedWaves[i]->gain, before[(size_t) i]);
    // The count is 4: two performs and two undos, each calling changed once.
    EXPECT_EQ (changes, 4);
}

TEST_F (ModelCommands, NormalisationUndoneAfterAnUndoneEditRestoresTheGainsExactly)
{
    // the undone edit puts copies of the waves back and frees the ones the normalisation saw
    using C = ModelEditCommands;
    struct Normaliser { const char* what; std::function<Command*()> make; };
    const Normaliser normalisers[] = {
        { "bucket", [&] { return new NormaliseBucketCommand (changed, bucket (20), 3.0f); } },
        { "zone",   [&] { return new NormaliseBucketCommand (changed, &model().zones[0], 0.3f); } },
        { "all",    [&] { return new NormaliseAllCommand (changed, &model(), 7.0f); } },
    };
    struct Edit { const char* what; std::function<C::Ptr()> make; };
    const Edit edits[] = {
        { "smooth",        [&] { return C::smoothWavetables (&processor, model(), bucket (20), 2, 9, changed); } },
        { "remove",        [&] { return C::removeWavetables (&processor, model(), bucket (20), 0, 20, changed); } },
        { "remove bucket", [&] { return C::removeBuckets (&processor, model(), { bucket (20), bucket (30) }, changed); } },
    };

    for (const auto& n : normalisers)
        for (const auto& e : edits)
        {
            SCOPED_TRACE (testing::Message() << n.what << ", " << e.what);
            SetUp();
            for (int k = 0; k < bucket (20)->numWaves; ++k)
                bucket (20)->waves[k]->gain = 1.0f / (3.0f + 0.37f * (float) k);   // not exact in a rescale
            const auto before20 = snapshot (*bucket (20)), before30 = snapshot (*bucket (30));
            const auto gains20 = gains (*bucket (20)), gains30 = gains (*bucket (30));

            undo.perform (n.make());
            const auto normalised20 = snapshot (*bucket (20));
            ASSERT_NE (normalised20, before20);
            undo.perform (e.make());
            const auto edited20 = snapshot (*bucket (20)), edited30 = snapshot (*bucket (30));

            // The edit is undone first and the normalisation second, the reverse of their order.
            undo.undo();
            EXPECT_EQ (snapshot (*bucket (20)), normalised20);
            undo.undo();
            EXPECT_EQ (snapshot (*bucket (20)), before20);
            EXPECT_EQ (snapshot (*bucket (30)), before30);
            EXPECT_EQ (gains (*bucket (20)), gains20);   // to the bit
            EXPECT_EQ (gains (*bucket (30)), gains30);
            modeltest::expectInvariants (model());

            undo.redo();
            EXPECT_EQ (snapshot (*bucket (20)), normalised20);
            undo.redo();
            EXPECT_EQ (snapshot (*bucket (20)), edited20);
            EXPECT_EQ (snapshot (*bucket (30)), edited30);
            undo.clear();
        }
}

TEST_F (ModelCommands, ReplacingTheModelEndsTheHistory)
{
    undo.perform (ModelEditCommands::removeWavetables (&processor, model(), bucket (20), 0, 3, changed));
    // After the replacement, undo must leave the bucket as it is and report that nothing is left
    // to undo.
    processor.noteModelReplaced();   // a model or state load
    const auto now = snapshot (*bucket (20));
    undo.undo();
    EXPECT_EQ (snapshot (*bucket (20)), now);
    EXPECT_FALSE (undo.canUndo());
    modeltest::expectInvariants (model());
}
