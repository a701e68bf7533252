/*
 * Tests the single saturating filter: its drive law before and after prepare, the DC level a
 * low-pass mode settles at, which modes pass DC or Nyquist, when mode changes clear state, and
 * whether extreme input stays bounded. A helper drives a filter for many samples with a constant
 * or alternating input on channel 0 and returns the size of the last output, from which each
 * mode's settled behaviour is judged.
 */
#include "engine/dsp/SaturatingFilter.h"

#include <gtest/gtest.h>

#include <cmath>

using veltora::SaturatingFilter;

namespace
{
// Runs `samples` of a constant or Nyquist-alternating input and returns the last output's size.
float settle (SaturatingFilter& f, float x, bool alternate, float cutoff, float resonance, int samples = 20000)
{
    // With zero samples the helper returns 0.
    float y = 0.0f;
    for (int i = 0; i < samples; ++i)
        y = f.tick (alternate && (i & 1) ? -x : x, cutoff, resonance, 0);
    return std::abs (y);
}
} // namespace

TEST (SaturatingFilter, DriveLawAtZeroDrive)
{
    SaturatingFilter f;
    f.setDrive (0.0f);
    // Before prepare, drive 0 leaves both drives at 1.0 and both gains at about 1.0006.
    EXPECT_FLOAT_EQ (f.inputDrive, 1.0f);
    EXPECT_FLOAT_EQ (f.feedbackDrive, 1.0f);
    EXPECT_NEAR (f.inputGain, 1.0006f, 1e-6f);
    EXPECT_NEAR (f.feedbackGain, 1.0006f, 1e-6f);

    f.prepare (48000.0f, 2);
    // prepare replaces the earlier drive with its own values: 1.2 for input and 1.008 for
    // feedback.
    EXPECT_FLOAT_EQ (f.inputDrive, 1.2f);
    EXPECT_FLOAT_EQ (f.feedbackDrive, 1.008f);
    EXPECT_FLOAT_EQ (f.inputGain, SaturatingFilter::driveCompensation (1.2f));
}

TEST (SaturatingFilter, FourPoleLowPassSettlesAtSaturatedInput)
{
    for (float x : { 0.1f, 0.5f, 3.0f, 50.0f })
    {
        SaturatingFilter f;
        f.prepare (48000.0f, 1);
        f.setMode (3);
        // With resonance 0 and a cutoff far above DC, the output settles at the clamped tanh of
        // the driven input, times the input gain, times 1.2.
        const float expected = std::tanh (std::min (5.0f, f.inputDrive * x)) * f.inputGain * 1.2f;
        EXPECT_NEAR (settle (f, x, false, 1000.0f, 0.0f), expected, 2e-3f * expected) << x;
    }
}

TEST (SaturatingFilter, ModesPassOrBlockDcAndNyquist)
{
    struct Case
    {
        int mode;
        bool passesDc, passesNyquist;
    };
    // Modes 0 and 3 pass DC, modes 1 and 4 pass Nyquist, and modes 2 and 5 block both.
    const Case cases[] = {
        { 0, true, false }, { 1, false, true }, { 2, false, false },
        { 3, true, false }, { 4, false, true }, { 5, false, false },
    };
    for (const auto& c : cases)
    {
        for (bool nyquist : { false, true })
        {
            SaturatingFilter f;
            f.prepare (48000.0f, 1);
            f.setMode (c.mode);
            const float out = settle (f, 0.05f, nyquist, 2000.0f, 0.1f);
            // The threshold is 0.02 against an input amplitude of 0.05.
            const bool passes = out > 0.02f;
            EXPECT_EQ (passes, nyquist ? c.passesNyquist : c.passesDc) << "mode " << c.mode << (nyquist ? " nyquist " : " dc ") << out;
        }
    }
}

TEST (SaturatingFilter, SameModeKeepsStatesAnyChangeClearsThem)
{
    SaturatingFilter f;
    f.prepare (44100.0f, 2);
    f.setMode (2);
    settle (f, 0.5f, false, 500.0f, 0.5f, 100);
    // Ticking channel 1 makes the second channel's states non-zero too.
    f.tick (0.5f, 500.0f, 0.5f, 1);
    const auto before = f.channelStates;

    // Setting the same mode again keeps every state, while any different mode zeroes them all.
    f.setMode (2);
    EXPECT_EQ (f.channelStates, before);

    f.setMode (5);
    for (const auto& s : f.channelStates)
        for (float v : s)
            EXPECT_EQ (v, 0.0f);

    // prepare always leaves mode 0 with cleared states, even from mode 0 with a tail
    f.setMode (0);
    settle (f, 0.5f, false, 500.0f, 0.5f, 100);
    f.prepare (96000.0f, 2);
    EXPECT_EQ (f.getMode(), 0);
    EXPECT_EQ (f.channelStates[0][4], 0.0f);
}

TEST (SaturatingFilter, HostileInputStaysFiniteAndBounded)
{
    SaturatingFilter f;
    // 22050 Hz is run as 44100, so the frequency factor is −2π/44100.
    f.prepare (22050.0f, 1); // below the minimum rate: runs as 44100
    EXPECT_FLOAT_EQ (f.frequencyFactor, -2.0f * juce::MathConstants<float>::pi / 44100.0f);
    f.setDrive (1.0f);
    f.setMode (3);
    // Each input is held for 1000 samples. The finite 0.3 after the NaN checks that the filter
    // recovers from it.
    const float inputs[] = { 1e30f, -1e30f, std::nanf (""), 0.3f, INFINITY };
    for (float x : inputs)
        for (int i = 0; i < 1000; ++i)
        {
            const float y = f.tick (x, 15000.0f, 1.0f, 0);
            ASSERT_TRUE (std::isfinite (y));
            ASSERT_LT (std::abs (y), 20.0f);
        }
}
