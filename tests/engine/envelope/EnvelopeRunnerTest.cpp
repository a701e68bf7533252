#include "engine/envelope/BreakpointEnvelope.h"
#include "engine/envelope/EnvelopeRunner.h"

#include <gtest/gtest.h>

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
