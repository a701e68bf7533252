#include "tools/wavcompare/BlockEnergyComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    constexpr int frames = 3 * BlockEnergyComparison::blockLength;

    /** Two channels of a sine at amplitude `level`, silent in the middle block. */
    juce::AudioBuffer<float> rendering (float level)
    {
        juce::AudioBuffer<float> b (2, frames);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
            {
                const bool silent = i >= BlockEnergyComparison::blockLength && i < 2 * BlockEnergyComparison::blockLength;
                b.setSample (ch, i, silent ? 0.0f : level * (float) std::sin (0.05 * i + ch));
            }
        return b;
    }
}

TEST (BlockEnergyComparison, HoldsEachBlockToItsOwnEnergyOrToTheSilenceFloor)
{
    // An error of amplitude e on a sine of amplitude 0.5 lies 20·log10(0.5/e) dB below it in a loud
    // block; in the silent block it is measured against -140 dBFS.
    struct Case
    {
        const char* what;
        int block;        // where the error goes (one sample per channel)
        float error;
        bool passes;
        int worstBlock;
        bool worstSilent;
    };
    const Case cases[] {
        { "no difference", 0, 0.0f, true, 0, false },
        { "loud block, about -110 dB", 2, 3.0e-5f, true, 2, false },
        { "loud block, about -80 dB", 2, 1.0e-3f, false, 2, false },
        { "silent block, below -140 dBFS", 1, 1.0e-6f, true, 1, true },
        { "silent block, an error that a loud block would hide", 1, 3.0e-5f, false, 1, true },
        { "a non-finite sample", 0, std::numeric_limits<float>::quiet_NaN(), false, 0, false },
    };
    const auto reference = rendering (0.5f);
    for (const auto& c : cases)
    {
        auto other = reference;
        const int at = c.block * BlockEnergyComparison::blockLength + 100;
        for (int ch = 0; ch < 2; ++ch)
            other.setSample (ch, at, other.getSample (ch, at) + c.error);
        const auto r = BlockEnergyComparison::compare (reference, other);
        EXPECT_EQ (r.passed, c.passes) << c.what;
        EXPECT_EQ (r.failedBlocks, c.passes ? 0 : 1) << c.what;
        EXPECT_EQ (r.worstBlock, c.worstBlock) << c.what;
        if (c.error > 0.0f)
        {
            EXPECT_EQ (r.worstBlockSilent, c.worstSilent) << c.what;
            EXPECT_EQ (r.worstMarginDb >= 0.0, c.passes) << c.what << ": margin " << r.worstMarginDb;
        }
    }
}

TEST (BlockEnergyComparison, TheBoundIsTheGivenNumberOfDecibels)
{
    // an error 10 dB below the signal's energy passes a 5 dB bound with 5 dB to spare and fails 20 dB
    const auto reference = rendering (0.5f);
    auto other = reference;
    other.applyGain (1.0f + (float) std::sqrt (0.1));
    const auto loose = BlockEnergyComparison::compare (reference, other, 5.0);
    EXPECT_TRUE (loose.passed);
    EXPECT_NEAR (loose.worstMarginDb, 5.0, 0.01);
    EXPECT_NEAR (loose.worstErrorDb, -10.0, 0.01);
    EXPECT_FALSE (BlockEnergyComparison::compare (reference, other, 20.0).passed);
}
