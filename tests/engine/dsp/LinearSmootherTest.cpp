/*
 * Tests the linear ramps used for parameter smoothing and the noise source. The tests call reset
 * and setTarget, then read or set the public fields current, step, remaining and target directly
 * to check how ramps start, restart and finish. The vector smoother is checked for driving all
 * four lanes with one shared ramp, and two noise sources for producing identical sequences.
 */
#include "engine/dsp/Float4Smoother.h"
#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/RandomSource.h"

#include <gtest/gtest.h>

using veltora::LinearSmoother;

TEST (LinearSmoother, RampsLinearlyAndLandsExactlyOnTarget)
{
    LinearSmoother s;
    // A ramp length of 4 means setTarget (1) steps by 0.25 per call.
    s.reset (0.0f, 4);
    s.setTarget (1.0f);
    EXPECT_FLOAT_EQ (s.getNextValue(), 0.25f);
    EXPECT_FLOAT_EQ (s.getNextValue(), 0.5f);
    EXPECT_FLOAT_EQ (s.getNextValue(), 0.75f);
    // The last step must equal the target exactly, not a sum of steps that carries rounding error.
    EXPECT_EQ (s.getNextValue(), 1.0f);
    EXPECT_EQ (s.getNextValue(), 1.0f);
}

TEST (LinearSmoother, SameTargetLeavesRunningRampAlone)
{
    LinearSmoother s;
    s.reset (0.0f, 10);
    s.setTarget (1.0f);
    s.getNextValue();
    s.getNextValue();
    s.setTarget (1.0f);
    // Setting the same target again keeps the running ramp: 8 of 10 steps remain, and the next
    // value is 0.3.
    EXPECT_EQ (s.remaining, 8);
    EXPECT_NEAR (s.getNextValue(), 0.3f, 1e-6f);
}

TEST (LinearSmoother, NewTargetRestartsFromCurrent)
{
    LinearSmoother s;
    s.reset (0.0f, 10);
    s.setTarget (1.0f);
    for (int i = 0; i < 5; ++i)
        s.getNextValue();
    s.setTarget (0.0f);
    // From 0.5 after five steps, a new target starts a fresh 10-step ramp, giving a step of (0 −
    // 0.5) / 10 = −0.05.
    EXPECT_EQ (s.remaining, 10);
    EXPECT_NEAR (s.step, -0.05f, 1e-6f);
}

TEST (LinearSmoother, NoRampReturnsTargetEvenIfCurrentDiffers)
{
    LinearSmoother s;
    s.current = 3.0f;
    s.target = 5.0f;
    s.remaining = 0;
    EXPECT_EQ (s.getNextValue(), 5.0f);
    // With no ramp left, the target is returned without moving current.
    EXPECT_EQ (s.current, 3.0f);
}

TEST (LinearSmoother, SkipPastTheEndLandsOnTarget)
{
    LinearSmoother s;
    s.reset (0.0f, 100);
    s.setTarget (2.0f);
    s.skip (30);
    // 30 of 100 steps toward 2.0 gives 0.6. Skipping past the end clamps to the target.
    EXPECT_NEAR (s.current, 0.6f, 1e-5f);
    s.skip (500);
    EXPECT_EQ (s.current, 2.0f);
    EXPECT_EQ (s.remaining, 0);
}

TEST (LinearSmoother, ZeroOrNegativeRampLengthJumps)
{
    for (int length : { 0, -5 })
    {
        LinearSmoother s;
        // A zero or negative length makes setTarget jump straight to the target.
        s.reset (1.0f, length);
        s.setTarget (4.0f);
        EXPECT_EQ (s.current, 4.0f);
        EXPECT_EQ (s.getNextValue(), 4.0f);
        EXPECT_EQ (s.remaining, 0);
    }
}

TEST (Float4Smoother, OneRampDrivesAllLanes)
{
    veltora::Float4Smoother s;
    s.setCurrentAndTarget (veltora::Float4 (0.0f, 1.0f, 2.0f, 3.0f));
    s.setTargetWithLength (veltora::Float4 (4.0f, 1.0f, 0.0f, 7.0f), 4);
    s.getNextValue();
    const auto v = s.getNextValue();
    // After 2 of 4 steps every lane is halfway: 0→4 gives 2, 2→0 gives 1 and 3→7 gives 5.
    EXPECT_FLOAT_EQ (v.get (0), 2.0f);
    EXPECT_FLOAT_EQ (v.get (1), 1.0f);
    EXPECT_FLOAT_EQ (v.get (2), 1.0f);
    EXPECT_FLOAT_EQ (v.get (3), 5.0f);
}

TEST (RandomSource, PublishedSeedGivesTheSameSequencePerInstance)
{
    // Two separate instances start from the same seed.
    veltora::RandomSource a, b;
    // first xorshift128 output from the published seed
    a.randomBipolar();
    EXPECT_EQ (a.w, 3701687786u);
    b.randomBipolar();
    for (int i = 0; i < 1000; ++i)
    {
        const float x = a.randomBipolar();
        EXPECT_EQ (x, b.randomBipolar());
        // Every output stays within [−1, 1].
        EXPECT_GE (x, -1.0f);
        EXPECT_LE (x, 1.0f);
    }
}
