#include "engine/dsp/StereoHighPass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using veltora::StereoHighPass;

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** A low, loud, bright note with an offset: the hardest input for a high-pass's rounding. */
    std::vector<float> lowNote (int n, double fs)
    {
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const double t = i / fs;
            double v = 0.1;
            for (int h = 1; h <= 40; ++h)
                v += 0.6 / h * std::sin (2.0 * pi * 41.2 * h * t);
            x[(size_t) i] = (float) v;
        }
        return x;
    }

    std::vector<float> filtered (std::vector<float> left, double fs)
    {
        StereoHighPass f;
        f.prepare (fs);
        f.reset();
        std::vector<float> right = left;
        f.processStereo (left.data(), right.data(), (int) left.size());
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_EQ (left[i], right[i]) << "the channels differ at " << i;
        return left;
    }

    double energy (const std::vector<float>& v, size_t from)
    {
        double e = 0.0;
        for (size_t i = from; i < v.size(); ++i)
            e += (double) v[i] * v[i];
        return e;
    }
}

// Butterworth magnitude: -3 dB at 20 Hz, 12 dB per octave below, flat above.
TEST (StereoHighPass, FollowsTheButterworthResponse)
{
    const double fs = 48000.0;
    for (const double hz : { 5.0, 10.0, 20.0, 40.0, 200.0, 2000.0 })
    {
        const int n = (int) fs * 4;
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = (float) std::sin (2.0 * pi * hz * i / fs);
        const auto y = filtered (x, fs);
        const size_t settled = (size_t) n / 2;
        const double gainDb = 10.0 * std::log10 (energy (y, settled) / energy (x, settled));
        const double ratio = hz / 20.0;
        const double expected = -10.0 * std::log10 (1.0 + 1.0 / std::pow (ratio, 4.0));
        EXPECT_NEAR (gainDb, expected, 0.05) << hz << " Hz";
    }
}

// Scaling the input by one float step must scale the output by the same step and nothing more: the
// filter's own rounding noise stays far below the signal (in float it sat about 75 dB below).
TEST (StereoHighPass, AddsNoAudibleRoundingNoise)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
    {
        const auto x = lowNote ((int) fs, fs);
        std::vector<float> scaled (x);
        for (auto& v : scaled)
            v *= 1.00000012f;
        const auto a = filtered (x, fs), b = filtered (scaled, fs);
        double error = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            const double d = (double) b[i] - (double) a[i] * 1.00000012;
            error += d * d;
        }
        EXPECT_LT (10.0 * std::log10 (error / energy (a, 0)), -130.0) << fs << " Hz";
    }
}
