/*
 * Checks Decimator: how factorFor picks an integer factor so that a rate fits under a limit, how
 * decimate shortens a signal in place through its filter and stops early when a poll asks it to,
 * and the shape of the taps that design returns. Tones from sine at the original rate and at the
 * reduced rate give the input and the reference for the output.
 */
#include "engine/analysis/Decimator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    std::vector<float> sine (double hz, double rate, int n)
    {
        std::vector<float> s ((size_t) n);
        for (int i = 0; i < n; ++i)
            s[(size_t) i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
        return s;
    }
}

TEST (Decimator, FactorBringsTheRateToTheHighestOrBelow)
{
    // 192001 Hz is one hertz over the limit and already needs factor 2, and 768000 Hz needs 4; a
    // NaN rate falls back to 1.
    const struct { double rate; int factor; } cases[] = {
        { 44100.0, 1 }, { 192000.0, 1 }, { 192001.0, 2 }, { 352800.0, 2 }, { 384000.0, 2 }, { 768000.0, 4 },
        { std::nan (""), 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Decimator::factorFor (c.rate, 192000.0), c.factor) << c.rate;
}

// What is kept stays in place and at its level; what would fold back below the new Nyquist
// frequency is gone.
TEST (Decimator, KeepsTheAudibleBandAndRemovesWhatWouldAlias)
{
    constexpr double rate = 384000.0;
    // At 384 kHz and factor 2 the new Nyquist frequency is 96 kHz, so 48 kHz and below must
    // survive while 97 kHz and above must vanish. The 38400 samples last 0.1 s.
    constexpr int factor = 2, n = 38400;
    const struct { double hz; bool passes; } cases[] = {
        { 440.0, true }, { 5000.0, true }, { 20000.0, true }, { 48000.0, true },
        { 97000.0, false }, { 150000.0, false }, { 191000.0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        auto signal = sine (c.hz, rate, n);
        ASSERT_TRUE (Decimator::decimate (signal, factor));
        ASSERT_EQ ((int) signal.size(), n / factor);

        // away from the ends, where the filter sees the signal's edges
        double error = 0.0, power = 0.0;
        // The same tone sampled directly at the reduced rate is the exact expected output, so any
        // delay or gain change in the kept band shows up as error.
        const auto expected = sine (c.hz, rate / factor, n / factor);
        for (int i = 200; i < n / factor - 200; ++i)
        {
            error = std::max (error, (double) std::abs (signal[(size_t) i] - expected[(size_t) i]));
            power = std::max (power, (double) std::abs (signal[(size_t) i]));
        }
        if (c.passes)
            EXPECT_LT (error, 2.0e-3);
        else
            EXPECT_LT (power, 3.0e-4);   // 70 dB down at least
    }
}

TEST (Decimator, OddLengthsAndStops)
{
    auto seven = std::vector<float> (7, 1.0f);
    // Seven samples at factor 3 give three output samples, so the short last group of one still
    // yields a sample.
    ASSERT_TRUE (Decimator::decimate (seven, 3));
    EXPECT_EQ (seven.size(), 3u);

    auto one = std::vector<float> (1, 1.0f);
    EXPECT_TRUE (Decimator::decimate (one, 1));
    EXPECT_EQ (one.size(), 1u) << "factor 1 leaves the signal alone";

    auto h = Decimator::design (2);
    // An odd number of mirror-symmetric taps gives a filter with a centre tap and the same delay
    // at every frequency; taps summing to 1 pass a constant at unit gain.
    EXPECT_EQ (h.size() % 2, 1u);
    double sum = 0.0;
    for (size_t k = 0; k < h.size(); ++k)
    {
        sum += h[k];
        EXPECT_FLOAT_EQ (h[k], h[h.size() - 1 - k]);
    }
    EXPECT_NEAR (sum, 1.0, 1.0e-6);

    auto longSignal = std::vector<float> (1 << 20, 0.25f);
    int polls = 0;
    // The poll returns true on its third call. decimate then returns false, and a poll count of
    // exactly 3 shows that it stops at that poll and does not keep asking.
    EXPECT_FALSE (Decimator::decimate (longSignal, 2, [&] { return ++polls == 3; }));
    EXPECT_EQ (polls, 3);
}
