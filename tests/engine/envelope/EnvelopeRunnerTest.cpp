/*
 * Exercises EnvelopeRunner as it walks a BreakpointEnvelope, where a runner's position is a stage
 * index plus a fraction: in these tests 0 to 1 is the attack, 1 to 2 the decay, 2 to 3 the loop a
 * held note stays in, and 3 to 4 the release. The fixture builds and publishes one curve and binds
 * one runner to it at 1000 samples per second. Later tests copy that runner and retime its stages.
 * The last test checks that advanceTogether, moving four runners at once, records the same
 * positions as advancing each runner alone.
 */
#include "engine/envelope/BreakpointEnvelope.h"
#include "engine/envelope/EnvelopeRunner.h"

#include <gtest/gtest.h>

#include <iterator>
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
            // The end point at 0 is where the release falls to, so an ended runner reads near 0.
            envelope.endPoint.y = 0.0f;
            envelope.publishSnapshot();

            runner.setEnvelope (&envelope);
            runner.setSampleRate (1000.0f);
            // Stages 0 to 3 all get 0.01 s, so at 1000 Hz each step moves a position's fraction by
            // 0.1.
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
        // Only the first 10 steps, the attack stage, are checked for never falling.
        if (i < 10)
            EXPECT_GE (v, previous);
        previous = v;
    }
    // 5000 steps are 500 passes of the 10-step loop stage, and on each pass the position must wrap
    // back inside [2, 3) rather than reach the release at 3.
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
    // At 10 steps per stage, 4 steps stop in the attack, 15 in the decay (steps 10 to 19), and 333
    // in the loop, 3 steps after its 31st wrap.
    for (const Case c : { Case { 4 }, Case { 15 }, Case { 333 } }) // attack, decay, loop
    {
        SCOPED_TRACE (c.samplesBeforeRelease);
        runner.start (0.0f);
        for (int i = 0; i < c.samplesBeforeRelease; ++i)
            runner.step();
        const float reached = runner.lastValue;

        runner.release();
        // release jumps to the release stage's start from the attack, decay or loop alike, and
        // keeps the level reached, so the first released step repeats that level instead of the
        // curve's 0.8 at position 3.
        EXPECT_EQ (runner.getPosition(), 3.0f);
        EXPECT_EQ (runner.releaseLevel, reached);
        EXPECT_FLOAT_EQ (runner.step(), reached);

        float previous = reached;
        // 30 steps are three times the release stage's 10, so the runner must have ended by then;
        // values may only fall, within float rounding.
        for (int i = 0; i < 30; ++i)
        {
            const float v = runner.step();
            EXPECT_LE (v, previous + 1e-6f);
            previous = v;
        }
        EXPECT_TRUE (runner.isEnded());
        EXPECT_FLOAT_EQ (runner.getPosition(), EnvelopeRunner::endedPosition);
        // Once ended, a step returns near 0 and leaves the position at endedPosition.
        EXPECT_NEAR (runner.step(), 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ (runner.getPosition(), EnvelopeRunner::endedPosition);

        // the curve itself is untouched by the release substitution
        EXPECT_FLOAT_EQ (envelope.evaluate (3.0f), 0.8f);
    }
}

TEST_F (RunnerFixture, ReleaseTwiceOnlySetsTheFlagAndEndJumpsToTheEnd)
{
    runner.start (0.0f);
    // 35 steps are 20 through attack and decay and 15 into the loop, so the release comes from the
    // loop stage.
    for (int i = 0; i < 35; ++i)
        runner.step();
    runner.release();
    runner.step();
    runner.step();
    const float position = runner.getPosition(), level = runner.releaseLevel;
    // A second release must neither move the position back to 3 nor capture the level again; only
    // the flag stays set.
    runner.release();
    EXPECT_EQ (runner.getPosition(), position);
    EXPECT_EQ (runner.releaseLevel, level);
    EXPECT_TRUE (runner.released);

    // start with a nonzero position resumes there and clears the released flag.
    runner.start (2.25f); // a poly-legato start takes over another voice's position
    EXPECT_EQ (runner.getPosition(), 2.25f);
    EXPECT_FALSE (runner.released);
    runner.end();
    EXPECT_TRUE (runner.isEnded());
}

TEST_F (RunnerFixture, PositionsAdvancedTogetherMatchStepByStep)
{
    // rates that cross stages in the middle of a run, land a sum exactly on a stage's start, take a
    // whole stage per sample, and run into the end; held and released, from several starts. Each
    // case leads once (its end stops the others) with the next three beside it, moving or standing.
    struct Case { float rate; float start; bool release; };
    const Case cases[] {
        { 0.0137f, 0.0f, false }, { 0.25f, 0.0f, false },  { 1.0f, 0.0f, false },      { 0.3f, 2.9f, false },
        { 0.0137f, 3.5f, false }, { 0.0137f, 1.7f, true }, { 0.07f, 0.0f, true },      { 1.0f, 2.0f, true },
        { 0.00001f, 3.9997f, true },
    };
    constexpr int numCases = (int) std::size (cases);
    constexpr int samples = 600;

    // Bit k of moving says whether lane k advances; lane 0 always does, and 0x7 keeps lane 3
    // standing.
    for (int lead = 0; lead < numCases; ++lead)
        for (const int moving : { 0xf, 0x7, 0x1 }) // 0x1: the lead alone, no neighbour forcing full advances
        {
            SCOPED_TRACE (testing::Message() << "lead " << lead << " moving " << moving);
            EnvelopeRunner stepped[4], together[4];
            for (int k = 0; k < 4; ++k)
            {
                // Lane k takes case lead + k, wrapping past the end, so each case leads once for
                // each mask.
                const auto& c = cases[(lead + k) % numCases];
                auto& r = stepped[k];
                r = runner;
                // A stage time of 1 / (1000 × rate) s at 1000 Hz moves rate stages per step: rate
                // 0.25 takes 4 steps per stage, rate 1.0 one whole stage per step.
                for (int s = 0; s < 4; ++s)
                    r.setStageTime (s, 1.0f / (1000.0f * c.rate));
                r.start (c.start);
                if (c.release)
                    r.release();
                together[k] = r;
            }

            EnvelopeRunner* const lanes[4] { &together[0], &together[1], &together[2], &together[3] };
            // Filled as positions[4 × sample + lane] with the position each runner holds before
            // that sample's advance.
            std::vector<float> positions (4 * samples);
            const int done = EnvelopeRunner::advanceTogether (lanes, moving, positions.data(), samples);

            // Replays the run by hand: it records a sample, advances lane 0 and stops right after
            // the sample in which lane 0 ends, so that sample counts but the other lanes do not
            // move in it; otherwise it advances each lane whose bit is set.
            int expected = 0;
            while (expected < samples)
            {
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ (positions[4 * (size_t) expected + (size_t) k], stepped[k].getPosition())
                        << "sample " << expected << " lane " << k;
                ++expected;
                stepped[0].advance (0.0f);
                if (stepped[0].isEnded())
                    break;
                for (int k = 1; k < 4; ++k)
                    if ((moving >> k) & 1)
                        stepped[k].advance (0.0f);
            }
            // advanceTogether returns how many samples it wrote, so that count and the runners'
            // final positions must equal the hand replay's.
            EXPECT_EQ (done, expected);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ (together[k].getPosition(), stepped[k].getPosition()) << "lane " << k;
        }
}
