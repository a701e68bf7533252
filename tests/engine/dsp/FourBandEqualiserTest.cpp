/*
 * Tests the stereo four-band equaliser: how normalised parameters map to settings, its
 * three-sample pipeline delay, how its measured response compares with the computed curve, and
 * what happens on empty blocks and on switching off and on. A reference struct redesigns the
 * biquad coefficients on every sample. The real equaliser, which designs only while its settings
 * ramp, must match that reference to the bit. Deterministic noise buffers are fed through both,
 * and fresh prepared equalisers serve as the baseline for state after a reset.
 */
#include "engine/dsp/BiquadDesigns.h"
#include "engine/dsp/Decibels.h"
#include "engine/dsp/FourBandEqualiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using veltora::Float4;
using veltora::FourBandEqualiser;

namespace
{
    // The same rate is given to the equaliser under test and to the reference design, which is
    // what makes exact comparisons possible.
    constexpr float rate = 48000.0f;
    constexpr double twoPi = 6.283185307179586;

    // Passes normalised 0 to 1 values through the equaliser's own static mappings, so the tests
    // build settings exactly as the equaliser would.
    FourBandEqualiser::Settings settingsFrom (Float4 frequencyN, Float4 gainN, Float4 qN)
    {
        return { FourBandEqualiser::frequenciesFromNormalised (frequencyN), FourBandEqualiser::gainsFromNormalised (gainN),
                 FourBandEqualiser::qualitiesFromNormalised (qN) };
    }

    // A normalised gain of 0.5 maps to exactly unity in every band, as the mapping test checks, so
    // this setting passes audio through as a pure delay.
    const auto flat = settingsFrom (Float4 (0.2f, 0.4f, 0.6f, 0.8f), Float4 (0.5f), Float4 (0.1f, 0.3f, 0.7f, 1.0f));
    // Gains of 1.0 and 0.0 map to +24 dB and −24 dB, giving a clearly shaped response.
    const auto shaped = settingsFrom (Float4 (0.3f, 0.45f, 0.6f, 0.75f), Float4 (1.0f, 0.0f, 0.8f, 0.3f), Float4 (0.2f, 0.5f, 0.9f, 0.4f));

    // A linear congruential generator, so the same seed always gives the same buffer. Bits 8 to 23
    // are scaled into [−1, 1): 0 gives −1 and 0xffff gives about 0.99997.
    std::vector<float> noise (int n, unsigned seed)
    {
        std::vector<float> v ((size_t) n);
        for (auto& x : v)
        {
            seed = seed * 1664525u + 1013904223u;
            x = (float) ((seed >> 8) & 0xffff) / 32768.0f - 1.0f;
        }
        return v;
    }

    // True only when both channels' biquad states z1 and z2 and both pipeline vectors are all
    // zero.
    bool stateIsClear (const FourBandEqualiser& eq)
    {
        return veltora::allZero (eq.getLeftFilter().z1) && veltora::allZero (eq.getLeftFilter().z2)
            && veltora::allZero (eq.getRightFilter().z1) && veltora::allZero (eq.getRightFilter().z2)
            && veltora::allZero (eq.getLeftPipe()) && veltora::allZero (eq.getRightPipe());
    }

    /** The equaliser as a plain loop that designs for every sample, to hold the real one against. */
    struct EveryRedesign
    {
        // The smoothers start on the initial settings and ramp over each block to the next
        // settings, one value per sample.
        veltora::Float4Smoother f, g, q;
        veltora::Biquad4 left, right;
        Float4 pipeL, pipeR;

        explicit EveryRedesign (const FourBandEqualiser::Settings& s)
        {
            f.setCurrentAndTarget (s.frequencies);
            g.setCurrentAndTarget (s.gains);
            q.setCurrentAndTarget (s.qualities);
        }

        void process (float* l, float* r, int n, const FourBandEqualiser::Settings& s)
        {
            // Returning before any smoother is touched means an empty block leaves the ramps
            // exactly where they were.
            if (n <= 0)
                return;
            // A ramp length of n makes each ramp land on its target at the block's last sample.
            f.setTargetWithLength (s.frequencies, n);
            g.setTargetWithLength (s.gains, n);
            q.setTargetWithLength (s.qualities, n);
            for (int i = 0; i < n; ++i)
            {
                // Coefficients are designed from scratch for every sample, even when nothing has
                // changed. That is the behaviour the skipping test requires the real equaliser to
                // reproduce exactly.
                const Float4 gi = g.getNextValue(), qi = q.getNextValue(), fi = f.getNextValue();
                const auto c = veltora::makeFourBandEq (Float4 (rate), fi, qi, gi);
                left.setCoefficients (c);
                right.setCoefficients (c);
                // The new sample enters lane 3 while the other lanes move down one place. Each
                // lane's band filters it in turn, so it reaches lane 0 after passing all four
                // bands, three samples later.
                pipeL = left.process (veltora::shiftDownFillFrom (pipeL, Float4 (l[i])));
                l[i] = pipeL.lane0();
                pipeR = right.process (veltora::shiftDownFillFrom (pipeR, Float4 (r[i])));
                r[i] = pipeR.lane0();
            }
        }
    };
}

TEST (FourBandEqualiser, SettingsFromNormalisedValues)
{
    // The lanes hold the ends of the range, the midpoint and a repeated 0.
    const Float4 ends (0.0f, 1.0f, 0.5f, 0.0f);
    const Float4 f = FourBandEqualiser::frequenciesFromNormalised (ends);
    EXPECT_FLOAT_EQ (f.get (0), 40.0f);
    // The expected values follow 40 + 14960·(n + 0.0001)⁴. For n = 1 that is just above 15000 Hz.
    EXPECT_NEAR (f.get (1), 40.0f + 14960.0f * std::pow (1.0001, 4.0), 0.01);
    EXPECT_NEAR (f.get (2), 40.0f + 14960.0f * std::pow (0.5001, 4.0), 0.001);

    const Float4 g = FourBandEqualiser::gainsFromNormalised (ends);
    EXPECT_NEAR (veltora::gainToDecibels (g.get (0)), -24.0f, 1e-4f);
    EXPECT_NEAR (veltora::gainToDecibels (g.get (1)), 24.0f, 1e-4f);
    // The midpoint must give exactly unity, which the flat setting relies on.
    EXPECT_EQ (g.get (2), 1.0f);

    const Float4 q = FourBandEqualiser::qualitiesFromNormalised (ends);
    EXPECT_FLOAT_EQ (q.get (0), 0.2f);
    // The expected value follows 0.2 + 4·(n + 0.0001)², so n = 0 gives about 0.2.
    EXPECT_NEAR (q.get (1), 0.2 + 4.0 * 1.0001 * 1.0001, 1e-5);
}

TEST (FourBandEqualiser, FlatGainsArePureThreeSampleDelay)
{
    FourBandEqualiser eq;
    eq.prepare (rate, flat);
    const auto input = noise (600, 7u);
    auto left = input, right = input;
    for (auto& x : right)
        x = -x;
    // The right channel carries the negated input, so a swap or mix between channels would show
    // up.
    eq.process (left.data(), right.data(), 600, flat);

    for (int i = 0; i < 600; ++i)
    {
        // The first three outputs are zero because the pipeline starts empty.
        const float expected = i < 3 ? 0.0f : input[(size_t) i - 3];
        EXPECT_NEAR (left[(size_t) i], expected, 1e-6f) << i;
        EXPECT_NEAR (right[(size_t) i], -expected, 1e-6f) << i;
    }
}

// Sine probes through the running equaliser, measured after it settles, agree with the magnitude
// computed from its coefficients (what the curve display draws).
TEST (FourBandEqualiser, MeasuredResponseEqualsCascadeMagnitude)
{
    const Float4 magnitudeAtLeast = FourBandEqualiser::cascadeMagnitude (FourBandEqualiser::design (rate, shaped), 1000.0f, rate);
    // A shape within 1 dB of flat at 1 kHz would make the probe comparison meaningless, so the
    // test stops here if the shape is that close to flat.
    ASSERT_GT (std::abs (20.0 * std::log10 (magnitudeAtLeast.lane0())), 1.0); // the shape is audible here

    for (float probe : { 60.0f, 250.0f, 1000.0f, 3000.0f, 8000.0f, 16000.0f })
    {
        FourBandEqualiser eq;
        eq.prepare (rate, shaped);
        // 0.5 s of settling, then 1 s of measurement, in blocks of 10 ms.
        constexpr int settle = 24000, measure = 48000, block = 480;
        std::vector<float> l (settle + measure), r (settle + measure);
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = r[i] = (float) std::sin (twoPi * probe * (double) i / rate);
        for (int start = 0; start < settle + measure; start += block)
            eq.process (l.data() + start, r.data() + start, block, shaped);

        double in = 0, out = 0;
        for (int i = settle; i < settle + measure; ++i)
        {
            // The reference sine is shifted by three samples to match the pipeline delay. Its
            // energy over the same span is the input level.
            const double x = std::sin (twoPi * probe * (double) (i - 3) / rate);
            in += x * x;
            out += (double) l[(size_t) i] * l[(size_t) i];
            // Both channels get the same input and the same coefficients, so their outputs must be
            // identical.
            ASSERT_EQ (l[(size_t) i], r[(size_t) i]);
        }
        // An energy ratio in dB uses 10·log10, which makes it comparable with the 20·log10
        // magnitude below.
        const double measuredDb = 10.0 * std::log10 (out / in);
        // The magnitude comes from the coefficients the left filter actually holds after the run,
        // not from a fresh design.
        const double displayDb = 20.0 * std::log10 (FourBandEqualiser::cascadeMagnitude (eq.getLeftFilter().getCoefficients(), probe, rate).lane0());
        EXPECT_NEAR (measuredDb, displayDb, 0.02) << probe;
    }
}

// Designing only while a setting ramps must not change a single output sample.
TEST (FourBandEqualiser, SkippingRedesignKeepsOutputIdentical)
{
    FourBandEqualiser eq;
    eq.prepare (rate, flat);
    EveryRedesign reference (flat);

    const FourBandEqualiser::Settings* sequence[] = { &flat, &flat, &shaped, &shaped, &shaped, &flat, &shaped, &shaped };
    // Empty blocks, a one-sample block and mixed sizes test ramps that start, stop and carry over
    // between blocks.
    const int blockSizes[] = { 64, 0, 1, 300, 0, 17, 512, 128 };
    unsigned seed = 1;
    for (size_t b = 0; b < std::size (blockSizes); ++b)
    {
        const int n = blockSizes[b];
        // At least one sample is allocated so that data() is valid for empty blocks. Each buffer
        // gets its own seed.
        auto l = noise (std::max (n, 1), ++seed), r = noise (std::max (n, 1), ++seed);
        auto refL = l, refR = r;
        eq.process (l.data(), r.data(), n, *sequence[b]);
        reference.process (refL.data(), refR.data(), n, *sequence[b]);
        // memcmp compares bits, so it is stricter than float equality and also separates −0 from
        // +0.
        EXPECT_EQ (0, std::memcmp (l.data(), refL.data(), l.size() * sizeof (float))) << "block " << b;
        EXPECT_EQ (0, std::memcmp (r.data(), refR.data(), r.size() * sizeof (float))) << "block " << b;
    }
}

TEST (FourBandEqualiser, EmptyBlockDesignsNothing)
{
    FourBandEqualiser eq;
    eq.prepare (rate, flat);
    // Both channels point to the same float. With zero samples neither channel may be written.
    float dummy = 0.5f;
    eq.process (&dummy, &dummy, 0, shaped);
    EXPECT_FALSE (eq.getLeftFilter().hasCoefficients());
    EXPECT_EQ (dummy, 0.5f);

    // and the next block still ramps from where the smoothers were, like a fresh equaliser
    FourBandEqualiser fresh;
    fresh.prepare (rate, flat);
    auto a = noise (256, 3u), b = a, c = a, d = a;
    eq.process (a.data(), b.data(), 256, shaped);
    fresh.process (c.data(), d.data(), 256, shaped);
    // Matching a fresh equaliser shows that the empty block did not move the smoothers toward the
    // shaped settings.
    EXPECT_EQ (a, c);
}

// Switching off only asks for the clear; the audio thread does it at its next block, passes that
// block unchanged, and after switching on starts from clear state with the settings snapped while off.
TEST (FourBandEqualiser, SwitchingOffAndOnClearsStateAtNextBlock)
{
    FourBandEqualiser eq;
    eq.prepare (rate, shaped);
    auto l = noise (256, 11u), r = noise (256, 12u);
    eq.process (l.data(), r.data(), 256, shaped);
    ASSERT_FALSE (stateIsClear (eq));

    eq.setOff (true);
    EXPECT_TRUE (eq.isOff());
    // setOff only records the request. Filter state stays as it was until the next process call.
    EXPECT_FALSE (stateIsClear (eq)); // untouched until the audio thread's next block

    const auto input = noise (256, 13u);
    auto pl = input, pr = input;
    // This block has different settings, is passed through unchanged, and must leave all state
    // cleared.
    eq.process (pl.data(), pr.data(), 256, flat); // settings move while off
    EXPECT_TRUE (stateIsClear (eq));
    EXPECT_EQ (pl, input);
    EXPECT_EQ (pr, input);

    eq.setOff (false);
    FourBandEqualiser fresh;
    fresh.prepare (rate, flat);
    auto a = noise (300, 14u), b = a, c = a, d = a;
    eq.process (a.data(), b.data(), 300, flat);
    fresh.process (c.data(), d.data(), 300, flat);
    // The fresh equaliser was prepared with flat, so matching it shows that the settings were
    // snapped while off rather than ramped.
    EXPECT_EQ (a, c);
    EXPECT_EQ (b, d);
}

TEST (FourBandEqualiser, OffAndOnBeforeTheNextBlockStillClears)
{
    FourBandEqualiser eq;
    eq.prepare (rate, shaped);
    auto l = noise (128, 21u), r = noise (128, 22u);
    eq.process (l.data(), r.data(), 128, shaped);
    eq.setOff (true);
    // Switching off and back on before any block still leaves the clear pending, so the next block
    // starts from zero state.
    eq.setOff (false);

    FourBandEqualiser fresh;
    fresh.prepare (rate, shaped);
    auto a = noise (128, 23u), b = a, c = a, d = a;
    eq.process (a.data(), b.data(), 128, shaped);
    fresh.process (c.data(), d.data(), 128, shaped);
    EXPECT_EQ (a, c);
}
