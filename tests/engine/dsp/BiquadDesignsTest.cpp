/*
 * Tests the veltora biquad designs and the four-lane Biquad4 filter. reference computes each
 * design in double precision from the standard bilinear-transform formulas. magnitudeDb evaluates
 * |H(e^jω)| in decibels, either from raw coefficients or from one lane of a Biquad4Coefficients,
 * and make dispatches to the library design functions. The tests compare responses across lanes,
 * check gains at characteristic frequencies, run a 20 Hz sine through the float filter, and check
 * a0 normalisation and the impulse response of the transposed direct form II.
 */
#include "engine/dsp/Biquad4.h"
#include "engine/dsp/BiquadDesigns.h"
#include "engine/dsp/Decibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using veltora::Biquad4Coefficients;
using veltora::Float4;

namespace
{
    // Independent double-precision evaluation of the textbook designs, for comparison.
    struct Raw { double b0, b1, b2, a0, a1, a2; };
    enum class Design { peak, lowShelf, highShelf, highPass, lowPass };

    Raw reference (Design d, double fs, double f, double q, double g)
    {
        const double pi = 3.14159265358979323846;
        // g is a linear amplitude gain and A = √g, so the peak's centre gain A² equals g. For
        // example, g = 15.848932 (+24 dB) gives A ≈ 3.981.
        const double A = std::sqrt (g), w0 = 2.0 * pi * f / fs, c = std::cos (w0), alpha = std::sin (w0) / (2.0 * q);
        const double s = 2.0 * std::sqrt (A) * alpha;
        switch (d)
        {
            case Design::peak: return { 1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A };
            case Design::lowShelf: return { A * ((A + 1) - (A - 1) * c + s), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - s),
                                            (A + 1) + (A - 1) * c + s, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - s };
            case Design::highShelf: return { A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - s),
                                             (A + 1) - (A - 1) * c + s, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - s };
            case Design::highPass:
            case Design::lowPass:
            {
                // analogue prototype s² + √2·s + 1, bilinear with prewarping
                const double K = std::tan (pi * f / fs), r2 = std::sqrt (2.0);
                // With K = tan(πf / fs), the high-pass gain at Nyquist (z = −1) is (1 + 2 + 1) /
                // (a0 − a1 + a2) = 4 / 4 = 1. The low-pass gain at DC (z = 1) is 4K² / (a0 + a1 +
                // a2) = 4K² / 4K² = 1.
                const double a0 = 1 + r2 * K + K * K, a1 = 2 * (K * K - 1), a2 = 1 - r2 * K + K * K;
                if (d == Design::highPass)
                    return { 1, -2, 1, a0, a1, a2 };
                return { K * K, 2 * K * K, K * K, a0, a1, a2 };
            }
        }
        return {};
    }

    double magnitudeDb (const Raw& r, double f, double fs)
    {
        // z1 is e^(−jω), so it plays the role of z⁻¹ in the transfer function.
        const std::complex<double> z1 = std::polar (1.0, -2.0 * 3.14159265358979323846 * f / fs);
        return 20.0 * std::log10 (std::abs ((r.b0 + r.b1 * z1 + r.b2 * z1 * z1) / (r.a0 + r.a1 * z1 + r.a2 * z1 * z1)));
    }

    double magnitudeDb (const Biquad4Coefficients& c, int lane, double f, double fs)
    {
        // a0 is taken as 1 because library coefficients are stored already divided by a0, as the
        // fromRaw check below shows.
        return magnitudeDb (Raw { c.b0.get (lane), c.b1.get (lane), c.b2.get (lane), 1.0, c.a1.get (lane), c.a2.get (lane) }, f, fs);
    }

    Biquad4Coefficients make (Design d, Float4 fs, Float4 f, Float4 q, Float4 g)
    {
        switch (d)
        {
            case Design::peak: return veltora::makePeak (fs, f, q, g);
            case Design::lowShelf: return veltora::makeLowShelf (fs, f, q, g);
            case Design::highShelf: return veltora::makeHighShelf (fs, f, q, g);
            case Design::highPass: return veltora::makeButterworthHighPass (fs, f);
            case Design::lowPass: return veltora::makeButterworthLowPass (fs, f);
        }
        return {};
    }
}

// Every design, four different filters in the four lanes, against the double-precision reference
// over a sweep: a swapped sign or a wrong term in any coefficient shows up as a large difference.
TEST (BiquadDesigns, MatchReferenceResponseInEveryLane)
{
    // Every parameter differs between lanes, so a lane mix-up in any input shows as a wrong
    // response.
    const Float4 fs (44100.0f, 48000.0f, 96000.0f, 44100.0f);
    const Float4 f (100.0f, 1000.0f, 7000.0f, 15000.0f);
    const Float4 q (0.2f, 0.707f, 1.5f, 4.2f);
    // The gains are +24 dB (10^(24/20) ≈ 15.85), −24 dB, about +6.02 dB and about −6.02 dB.
    const Float4 g (15.848932f, 0.0630957f, 2.0f, 0.5f);

    for (auto d : { Design::peak, Design::lowShelf, Design::highShelf, Design::highPass, Design::lowPass })
    {
        const auto c = make (d, fs, f, q, g);
        for (int lane = 0; lane < 4; ++lane)
        {
            const Raw r = reference (d, fs.get (lane), f.get (lane), q.get (lane), g.get (lane));
            for (double probe : { 30.0, 100.0, 440.0, 1000.0, 3000.0, 7000.0, 12000.0, 18000.0 })
                EXPECT_NEAR (magnitudeDb (c, lane, probe, fs.get (lane)), magnitudeDb (r, probe, fs.get (lane)), 0.02)
                    << "design " << (int) d << " lane " << lane << " at " << probe << " Hz";
        }
    }
}

// Band gain g at the centre of a peak and deep inside a shelf, √g at a shelf's corner; the
// Butterworth pair is exactly −3.01 dB at its cutoff thanks to the prewarping.
TEST (BiquadDesigns, GainsAtCharacteristicFrequencies)
{
    struct Case { Design design; float fs, f, q, gainDb, probe, expectedDb, tolerance; };
    const Case cases[] = {
        { Design::peak, 44100, 1000, 1.5f, 24, 1000, 24, 0.01f },
        { Design::peak, 44100, 1000, 1.5f, -24, 1000, -24, 0.01f },
        { Design::peak, 96000, 12000, 4.2f, 24, 12000, 24, 0.01f },
        { Design::lowShelf, 44100, 500, 0.707f, 24, 10, 24, 0.05f },
        { Design::lowShelf, 44100, 500, 0.707f, -24, 500, -12, 0.01f },
        { Design::lowShelf, 44100, 500, 0.707f, 24, 20000, 0, 0.05f },
        { Design::highShelf, 44100, 3000, 0.707f, -24, 22000, -24, 0.05f },
        { Design::highShelf, 44100, 3000, 0.707f, 24, 3000, 12, 0.01f },
        { Design::highShelf, 44100, 3000, 0.707f, 24, 20, 0, 0.01f },
        { Design::highPass, 44100, 20, 0, 0, 20, -3.0103f, 0.005f },
        { Design::highPass, 48000, 20, 0, 0, 20, -3.0103f, 0.005f },
        { Design::highPass, 96000, 20, 0, 0, 20, -3.0103f, 0.01f }, // float coefficients: −3.015
        { Design::highPass, 44100, 20, 0, 0, 1000, 0, 0.001f },
        { Design::lowPass, 44100, 5000, 0, 0, 5000, -3.0103f, 0.005f },
        { Design::lowPass, 44100, 5000, 0, 0, 50, 0, 0.001f },
    };

    for (const auto& c : cases)
    {
        const auto coefficients = make (c.design, Float4 (c.fs), Float4 (c.f), Float4 (c.q), Float4 (veltora::decibelsToGain (c.gainDb)));
        // Lane 2 is read. Every input here was built from a single scalar.
        EXPECT_NEAR (magnitudeDb (coefficients, 2, c.probe, c.fs), c.expectedDb, c.tolerance)
            << "design " << (int) c.design << " f " << c.f << " probe " << c.probe;
    }
}

TEST (BiquadDesigns, HighPassAt20HzThroughTheFilter)
{
    // what the processor runs: measured on a 20 Hz sine through the float filter, left and right lanes
    for (double fs : { 44100.0, 96000.0 })
    {
        veltora::Biquad4 hp;
        hp.setCoefficients (veltora::makeButterworthHighPass (Float4 ((float) fs), Float4 (20.0f)));
        const int settle = (int) fs, measure = (int) fs; // 20 whole periods
        double sumIn = 0, sumOut = 0;
        for (int i = 0; i < settle + measure; ++i)
        {
            const float x = (float) std::sin (2.0 * 3.14159265358979323846 * 20.0 * i / fs);
            float l = x, r = -x;
            hp.processStereo (&l, &r, 1);
            // The right lane carries −x through the same linear filter, so its output must be the
            // exact negation of the left lane's.
            EXPECT_EQ (l, -r);
            if (i >= settle)
            {
                sumIn += (double) x * x;
                sumOut += (double) l * l;
            }
        }
        // Both sums are of squared samples, so 10·log10 of their ratio gives the power gain in dB,
        // expected to be −3.01 dB at the cutoff.
        EXPECT_NEAR (10.0 * std::log10 (sumOut / sumIn), -3.0103, 0.01) << fs;
    }
}

TEST (Biquad4Coefficients, MagnitudeMatchesDirectEvaluation)
{
    const auto c = veltora::makePeak (Float4 (48000.0f), Float4 (60.0f, 800.0f, 5000.0f, 16000.0f), Float4 (0.5f, 1.0f, 2.0f, 4.0f),
                                      Float4 (3.0f, 0.2f, 8.0f, 0.7f));
    for (float probe : { 25.0f, 200.0f, 800.0f, 5000.0f, 15000.0f, 23000.0f })
    {
        const Float4 m = c.getMagnitudeForFrequency (probe, 48000.0f);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_NEAR (20.0 * std::log10 (m.get (lane)), magnitudeDb (c, lane, probe, 48000.0), 0.01) << probe << " lane " << lane;
    }

    // a freshly constructed set is all zero: 0 / |e^2jw| = 0 in every lane
    const Float4 zero = Biquad4Coefficients().getMagnitudeForFrequency (1000.0f, 44100.0f);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ (zero.get (lane), 0.0f);

    // raw values are normalised by a0
    const auto n = Biquad4Coefficients::fromRaw (Float4 (2.0f), Float4 (4.0f), Float4 (6.0f), Float4 (2.0f), Float4 (-1.0f), Float4 (0.5f));
    EXPECT_EQ (n.b0.get (0), 1.0f);
    EXPECT_EQ (n.b1.get (1), 2.0f);
    EXPECT_EQ (n.b2.get (2), 3.0f);
    EXPECT_EQ (n.a1.get (3), -0.5f);
    EXPECT_EQ (n.a2.get (0), 0.25f);
}

TEST (Biquad4, TransposedDirectFormIIImpulseResponse)
{
    // b = (1, 0.5, 0.25), a = (1, -0.5, 0): y = x + 0.5x[-1] + 0.25x[-2] + 0.5y[-1]
    veltora::Biquad4 f;
    EXPECT_FALSE (f.hasCoefficients());
    // The five values are b0, b1, b2, a1 and a2. With an impulse in, y0 = 1, y1 = 0.5 + 0.5 × 1 =
    // 1, y2 = 0.25 + 0.5 × 1 = 0.75, and after that each output is half the one before.
    f.setCoefficients ({ Float4 (1.0f), Float4 (0.5f), Float4 (0.25f), Float4 (-0.5f), Float4 (0.0f) });
    EXPECT_TRUE (f.hasCoefficients());
    const float expected[] = { 1.0f, 1.0f, 0.75f, 0.375f, 0.1875f };
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (f.process (Float4 (i == 0 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f)).lane0(), expected[i]) << i;

    f.reset();
    // reset must clear both state registers, so zero input then gives zero output.
    EXPECT_TRUE (veltora::allZero (f.z1));
    EXPECT_TRUE (veltora::allZero (f.z2));
    EXPECT_EQ (f.process (Float4 (0.0f)).lane0(), 0.0f);
}
