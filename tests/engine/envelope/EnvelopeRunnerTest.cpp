#include "engine/envelope/BreakpointEnvelope.h"
#include "engine/envelope/EnvelopeRunner.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    /** The synthesiser's default gain curve, one stage per 10 samples. */
    struct RunnerFixture : ::testing::Test
    {
        void SetUp() override
        {
            envelope.setupAsAdlr();
            envelope.startPoint = { 0.0f, 0.0f, 0.5f, 0.0f, 0, 0 };
            envelope.addPoint (1.0f, 1.0f, 0.5f, 0.9f);
            envelope.addPoint (2.0f, 0.8f, 0.5f, 0.8f);
            envelope.addPoint (2.5f, 0.8f, 0.5f, 0.8f);
            envelope.addPoint (3.0f, 0.8f, 0.5f, 0.0f);
            envelope.endPoint.y = 0.0f;
            envelope.publishSnapshot();

            runner.setEnvelope (&envelope);
            runner.setSampleRate (1000.0f);
            for (int s = 0; s < 4; ++s)
                runner.setStageTime (s, 0.01f);
        }

        BreakpointEnvelope envelope;
        EnvelopeRunner runner;
    };
}

TEST_F (RunnerFixture, HeldNoteLoopsWithinTheLoopStage)
{
    runner.start (0.0f);
    float previous = -1.0f;
    for (int i = 0; i < 20; ++i) // attack rises, decay falls towards 0.8
    {
        const float v = runner.step();
        if (i < 10)
            EXPECT_GE (v, previous);
        previous = v;
    }
    for (int i = 0; i < 5000; ++i)
    {
        runner.step();
        ASSERT_GE (runner.getPosition(), 2.0f);
        ASSERT_LT (runner.getPosition(), 3.0f);
    }
    EXPECT_FALSE (runner.isInRelease());
}

TEST_F (RunnerFixture, ReleaseStartsFromTheLevelReachedAndEnds)
{
    struct Case { int samplesBeforeRelease; };
    for (const Case c : { Case { 4 }, Case { 15 }, Case { 333 } }) // attack, decay, loop
    {
        SCOPED_TRACE (c.samplesBeforeRelease);
        runner.start (0.0f);
        for (int i = 0; i < c.samplesBeforeRelease; ++i)
            runner.step();
        const float reached = runner.lastValue;

        runner.release();
        EXPECT_EQ (runner.getPosition(), 3.0f);
        EXPECT_EQ (runner.releaseLevel, reached);
        EXPECT_FLOAT_EQ (runner.step(), reached);

        float previous = reached;
        for (int i = 0; i < 30; ++i)
        {
            const float v = runner.step();
            EXPECT_LE (v, previous + 1e-6f);
            previous = v;
        }
        EXPECT_TRUE (runner.isEnded());
        EXPECT_FLOAT_EQ (runner.getPosition(), EnvelopeRunner::endedPosition);
        EXPECT_NEAR (runner.step(), 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ (runner.getPosition(), EnvelopeRunner::endedPosition);

        // the curve itself is untouched by the release substitution
        EXPECT_FLOAT_EQ (envelope.evaluate (3.0f), 0.8f);
    }
}

TEST_F (RunnerFixture, ReleaseTwiceOnlySetsTheFlagAndEndJumpsToTheEnd)
{
    runner.start (0.0f);
    for (int i = 0; i < 35; ++i)
        runner.step();
    runner.release();
    runner.step();
    runner.step();
    const float position = runner.getPosition(), level = runner.releaseLevel;
    runner.release();
    EXPECT_EQ (runner.getPosition(), position);
    EXPECT_EQ (runner.releaseLevel, level);
    EXPECT_TRUE (runner.released);

    runner.start (2.25f); // a poly-legato start takes over another voice's position
    EXPECT_EQ (runner.getPosition(), 2.25f);
    EXPECT_FALSE (runner.released);
    runner.end();
    EXPECT_TRUE (runner.isEnded());
}

TEST_F (RunnerFixture, PositionsAdvancedAheadMatchStepByStep)
{
    // rates that cross stages in the middle of a run, land a sum exactly on a stage's start, take a
    // whole stage per sample, and run into the end; held and released, from several starts
    struct Case { float rate; float start; bool release; int samples; };
    const Case cases[] {
        { 0.0137f, 0.0f, false, 600 }, { 0.25f, 0.0f, false, 40 },   { 1.0f, 0.0f, false, 12 },
        { 0.3f, 2.9f, false, 20 },     { 0.0137f, 3.5f, false, 90 }, { 0.0137f, 1.7f, true, 200 },
        { 0.07f, 0.0f, true, 30 },     { 1.0f, 2.0f, true, 5 },      { 0.00001f, 3.9997f, true, 40 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << " from " << c.start << (c.release ? " released" : ""));
        for (int s = 0; s < 4; ++s)
            runner.setStageTime (s, 1.0f / (1000.0f * c.rate));
        EnvelopeRunner ahead = runner;
        for (auto* r : { &runner, &ahead })
        {
            r->start (c.start);
            if (c.release)
                r->release();
        }

        for (const bool stopAtEnd : { false, true })
        {
            EnvelopeRunner stepped = runner, advanced = ahead;
            std::vector<float> positions (2 * (size_t) c.samples, -1.0f);
            const int done = advanced.advancePositions (positions.data(), 2, c.samples, stopAtEnd);

            int expected = 0;
            for (; expected < c.samples; ++expected)
            {
                ASSERT_EQ (positions[2 * (size_t) expected], stepped.getPosition()) << "sample " << expected;
                stepped.advance (0.0f);
                if (stopAtEnd && stepped.isEnded())
                {
                    ++expected;
                    break;
                }
            }
            EXPECT_EQ (done, expected);
            EXPECT_EQ (advanced.getPosition(), stepped.getPosition());
            EXPECT_EQ (positions[1], -1.0f); // only every stride-th entry written
        }
    }
}
