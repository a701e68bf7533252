/*
 * Tests WavetableOscillator against small models built with modeltest::fillBucket and published
 * with updateZones. They cover levelling by the normalise amount, the crossfade from a zone
 * towards the next across its keys, depth passed through a bucket's curve, silence for empty
 * models and bad arguments, pitch measured by zero crossings, and interpolation that never reads
 * past a wave's samples. The audition tests call prepareForPreview before anything else, then
 * drive renderPreviewSample, which moves the smoothed position, pitch, zone frequency and level.
 * The humanize test checks how many random numbers are drawn and the ranges of what they produce.
 */
#include "engine/oscillator/WavetableOscillator.h"
#include "engine/storage/BinaryData.h"
#include "tests/engine/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    // Equal-tempered frequency the given semitones from 440 Hz: 12 gives 880, and -11 gives about
    // 233.08.
    float semitonesAbove440 (float semitones) { return 440.0f * std::pow (2.0f, semitones / 12.0f); }

    // SetUp binds the oscillator to the still empty model, so each test fills buckets afterwards
    // and calls updateZones before rendering.
    struct OscillatorFixture : ::testing::Test
    {
        void SetUp() override { osc.setModel (&model); }

        AudioModel model;
        WavetableOscillator osc;
    };
}

TEST_F (OscillatorFixture, NormaliseLevelsTheWaves)
{
    // The rows fit expected = 1 / ((1 - normalise)·gain + 4·normalise): for gain 2 and normalise
    // 0.5 that is 1 / (1 + 2) = 1/3, and with normalise 1 every gain gives 1/4.
    struct Case { float gain, normalise, expected; };
    const Case cases[] = {
        { 1.0f, 0.0f, 1.0f },    // a loud recording stays loud
        { 4.0f, 0.0f, 0.25f },   // a quiet one stays quiet
        { 1.0f, 1.0f, 0.25f },   // fully normalised: a quarter of full scale for all
        { 4.0f, 1.0f, 0.25f },
        { 2.0f, 0.5f, 1.0f / 3.0f },
    };
    for (const auto& c : cases)
    {
        // Each case builds its own model holding a single wave, then rebinds the oscillator to it,
        // so no earlier case's waves take part.
        AudioModel m;
        modeltest::fillBucket (m, 31, 1, 8, c.gain, 1.0f);
        m.updateZones();
        osc.setModel (&m);
        EXPECT_NEAR (osc.renderCurved (0.5f, 440.0f, 440.0f, c.normalise), c.expected, 1e-5f) << c.gain << " " << c.normalise;
    }
}

TEST_F (OscillatorFixture, CrossfadesTowardsTheNextZoneAcrossItsKeys)
{
    // Zone 0 sits at 440 Hz, so zone 1 at key 43 lies 12 semitones up at 880 Hz.
    modeltest::fillBucket (model, 31, 2, 8, 1.0f, 1.0f);  // zone 0: keys 0..42, level 1
    modeltest::fillBucket (model, 43, 2, 8, 1.0f, 0.5f);  // zone 1: keys 43..63, level 0.5
    model.updateZones();

    // curved is renderCurved's result and direct is renderAt's. Halfway (6 semitones) the blend is
    // 1 + 0.5·(0.5 - 1) = 0.75. Below the first zone, renderCurved holds zone 0's level, while
    // renderAt carries the slope on: 1 + 0.5·11/12 ≈ 1.458.
    struct Case { float semitones; float curved; float direct; };
    const Case cases[] = {
        { 0.0f, 1.0f, 1.0f },                       // key 31: zone 0 alone
        { 6.0f, 0.75f, 0.75f },                     // halfway to the next zone
        { 12.0f, 0.5f, 0.5f },                      // key 43: zone 1, which has no partner
        { 19.0f, 0.5f, 0.5f },
        { -11.0f, 1.0f, 1.0f + 0.5f * 11.0f / 12.0f }, // below the first zone: audition extrapolates
        { 40.0f, 0.5f, 0.5f },                      // beyond the last key
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.semitones);
        // The case's frequency picks the key through the second argument; playback stays at 440
        // Hz.
        const float hz = semitonesAbove440 (c.semitones);
        EXPECT_NEAR (osc.renderCurved (0.3f, hz, 440.0f, 0.0f), c.curved, 1e-4f);
        EXPECT_NEAR (osc.renderAt (0.3f, hz, 440.0f, 0.0f), c.direct, 1e-4f);
    }
}

TEST_F (OscillatorFixture, DepthTravelsThroughTheOwnerBucketsCurve)
{
    // bucket 30 (levels 0, 0.5, 1) is linked to the empty bucket 31, whose curve the zone plays
    for (float level : { 0.0f, 0.5f, 1.0f })
        modeltest::fillBucket (model, 30, 1, 8, 1.0f, level);
    // With the link set, bucket 30's waves form a zone whose depth goes through curve 31. The
    // default curve maps depth straight through: depth 0.25 reads level 0.25.
    model.buckets[30].linkedToNext = 1;
    model.updateZones();

    struct Case { float depth, straight, reversed; };
    const Case cases[] = { { 0.0f, 0.0f, 1.0f }, { 0.25f, 0.25f, 0.75f }, { 0.5f, 0.5f, 0.5f }, { 1.0f, 1.0f, 0.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (osc.renderCurved (c.depth, 440.0f, 440.0f, 0.0f), c.straight, 1e-3f) << c.depth;

    int size = 0;
    // getNamedResource writes the blob's length into size. The ASSERT stops the test if the load
    // fails, so the second pass never runs on the old curve.
    const char* reversed = BinaryData::getNamedResource ("linear_bw_envstate", size);
    ASSERT_TRUE (model.curves[31]->loadFromBlob (reversed, size));
    // After loading and publishing, the same depths read 1 - depth: 0.25 gives 0.75.
    model.curves[31]->publishSnapshot();
    for (const auto& c : cases)
        EXPECT_NEAR (osc.renderCurved (c.depth, 440.0f, 440.0f, 0.0f), c.reversed, 1e-3f) << c.depth;
}

// EXPECT_EQ, not NEAR: a negative or NaN depth or zone frequency must give exactly 0. The last
// check shows the model itself plays 1, so the zeros come from the arguments.
TEST_F (OscillatorFixture, SilentVoicesAndEmptyModelsRenderZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (osc.renderCurved (0.5f, 440.0f, 440.0f, 0.0f), 0.0f); // no zones yet
    EXPECT_EQ (osc.renderAt (0.5f, 440.0f, 440.0f, 0.0f), 0.0f);

    modeltest::fillBucket (model, 31, 1, 8, 1.0f, 1.0f);
    model.updateZones();
    struct Case { float depth, hz; };
    for (const auto& c : { Case { -1.0f, 440.0f }, Case { 0.5f, -1.0f }, Case { -1.0f, -1.0f }, Case { nan, 440.0f }, Case { 0.5f, nan } })
        EXPECT_EQ (osc.renderCurved (c.depth, c.hz, 440.0f, 0.0f), 0.0f);
    EXPECT_NEAR (osc.renderCurved (0.5f, 440.0f, 440.0f, 0.0f), 1.0f, 1e-5f);
}

TEST_F (OscillatorFixture, PlaysAtThePlaybackFrequency)
{
    modeltest::fillBucket (model, 31, 2, 101, 1.0f);
    model.updateZones();
    // 48000 samples at 48 kHz is one second, so the count of upward zero crossings approximates
    // the frequency in Hz. The 1.5 tolerance allows for a partial cycle at each end.
    osc.prepareForPreview (48000.0f);

    for (float hz : { 110.0f, 441.0f, 1234.0f })
    {
        int crossings = 0;
        float previous = 0.0f;
        for (int i = 0; i < 48000; ++i)
        {
            const float y = osc.renderCurved (0.5f, 440.0f, hz, 0.0f);
            // Only negative to non-negative steps count, one per cycle.
            crossings += previous < 0.0f && y >= 0.0f;
            previous = y;
            // The phase is checked every sample to stay within [0, 1) whatever the playback
            // frequency.
            ASSERT_GE (osc.reader.phase, 0.0f);
            ASSERT_LT (osc.reader.phase, 1.0f);
        }
        EXPECT_NEAR (crossings, hz, 1.5f);
    }
}

// Indices 4 to 7 hold 32767, so any read past numSamples would push a result far above 3000. The
// read position is phase·cycleLength - 1, and index -1 wraps to the cycle's last sample: 0.375·4 -
// 1 = 0.5, halfway between 0 and 1000, gives 500.
TEST (WavetableOscillator, InterpolatesInsideTheCycleAndNeverPastItsSamples)
{
    Wave w;
    w.allocateSamples (8);
    const int16_t values[8] = { 0, 1000, 2000, 3000, 32767, 32767, 32767, 32767 };
    std::copy (values, values + 8, w.samples);
    w.numSamples = 4; // the last four are beyond the wave: they must never be read
    w.cycleLength = 4.0f;

    struct Case { float phase, expected; };
    const Case cases[] = {
        { 0.0f, 3000.0f },        // before index 0 comes the last sample of the cycle
        { 0.375f, 500.0f }, { 0.5f, 1000.0f }, { 0.9375f, 2750.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (WavetableOscillator::interpolateWave (w, c.phase) * 32767.0f, c.expected, 0.05f) << c.phase;

    // Cycle lengths that are huge, NaN or zero, and phases at 1 or outside [0, 1), must still give
    // no more than the largest stored magnitude, 3000, plus half a step of rounding.
    for (float length : { 4.0f, 100.0f, 1e9f, std::numeric_limits<float>::quiet_NaN(), 0.0f })
        for (float phase : { 0.0f, 0.3f, 0.99999994f, 1.0f, 1.5f, -0.5f })
            EXPECT_LE (std::abs (WavetableOscillator::interpolateWave ((w.cycleLength = length, w), phase)), 3000.5f / 32767.0f)
                << length << " " << phase;

    w.numSamples = 8; // hand the block back whole
}

TEST_F (OscillatorFixture, AuditionFadesAndIgnoresARestart)
{
    modeltest::fillBucket (model, 20, 3, 8, 1.0f, 1.0f);  // level 1
    modeltest::fillBucket (model, 40, 3, 8, 1.0f, 0.5f);  // level 0.5
    model.updateZones();
    // At 44100 Hz, the 441 samples below span 10 ms, the time the fade takes to settle here.
    osc.prepareForPreview (44100.0f);

    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (osc.renderPreviewSample(), 0.0f); // idle

    osc.startPreview (&model.buckets[20]);
    EXPECT_TRUE (osc.isPlaying());
    // The first sample after the start is near silence, so the audition fades in rather than
    // stepping.
    EXPECT_LT (osc.renderPreviewSample(), 0.01f); // fading in
    for (int i = 0; i < 441; ++i)
        osc.renderPreviewSample();
    // A level-1 bucket settles at 0.2 once the fade-in is over.
    EXPECT_NEAR (osc.renderPreviewSample(), 0.2f, 1e-4f);

    osc.startPreview (&model.buckets[40]); // ignored while playing
    EXPECT_NEAR (osc.renderPreviewSample(), 0.2f, 1e-4f);

    // isPlaying drops at once, but the output fades over the next 441 samples before holding
    // exactly 0.
    osc.stopPreview();
    EXPECT_FALSE (osc.isPlaying());
    for (int i = 0; i < 441; ++i)
        osc.renderPreviewSample();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (osc.renderPreviewSample(), 0.0f);

    // An empty bucket plays exact zeros, with no fade.
    osc.startPreview (&model.buckets[5]); // an empty bucket plays silence
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (osc.renderPreviewSample(), 0.0f);
    osc.stopPreview();

    // With no bucket the whole model plays at the posted zone frequency, 9 semitones above 440 Hz.
    // After 4000 samples the glides have settled at half the 0.2 level.
    osc.startPreview (nullptr); // the whole model at the posted position and pitch
    osc.setPreviewZoneFrequency (semitonesAbove440 (9.0f));
    float last = 0.0f;
    for (int i = 0; i < 4000; ++i)
        last = osc.renderPreviewSample();
    EXPECT_NEAR (last, 0.2f * 0.5f, 1e-3f);
    // silencePreview cuts to zero on the very next sample, without a fade.
    osc.silencePreview();
    EXPECT_EQ (osc.renderPreviewSample(), 0.0f);
}

TEST_F (OscillatorFixture, AuditionJumpsTakeEffectAtTheNextSampleAndGlidesRamp)
{
    osc.prepareForPreview (44100.0f);

    // Jumps bypass the ramps: after a single sample every value's current equals what was jumped
    // to.
    osc.jumpPreviewPosition (0.8f, 0.0f);
    osc.jumpPreviewPitch (330.0f, 1.0f);
    osc.jumpPreviewZoneFrequency (660.0f);
    osc.renderPreviewSample();
    EXPECT_EQ (osc.position.current, 0.8f);
    EXPECT_EQ (osc.playbackFrequency.current, 330.0f);
    EXPECT_EQ (osc.zoneFrequency.current, 660.0f);
    EXPECT_EQ (osc.level.current, 1.0f);

    // the ordinary setters glide from there over their preset ramps
    osc.setPreviewPosition (0.2f, 0.0f);
    osc.setPreviewPitch (440.0f, 1.0f);
    osc.renderPreviewSample();
    // One sample after the ordinary setters, position has moved down from 0.8 but not yet reached
    // 0.2, and pitch has risen from 330 but not reached 440. The target is set and the ramp uses
    // positionRamp.
    EXPECT_GT (osc.position.current, 0.2f);
    EXPECT_LT (osc.playbackFrequency.current, 440.0f);
    EXPECT_EQ (osc.position.target, 0.2f);
    EXPECT_EQ (osc.position.rampLength, WavetableOscillator::positionRamp);
}

TEST (WavetableOscillator, HumanizeDrawsTwelveNumbersAndVanishesAtZero)
{
    WavetableOscillator osc;
    veltora::RandomSource random, reference;

    osc.humanizeAmount = 0.0f;
    // At zero amount the factors are neutral and nextHumanize is all zero.
    EXPECT_EQ (osc.humanize (random), 1.0f);
    EXPECT_EQ (osc.zoneFrequencyFactor, 1.0f);
    EXPECT_TRUE (veltora::allZero (osc.nextHumanize()));
    // Yet twelve bipolar numbers are still drawn. A second default-built source advanced by twelve
    // must then agree with the first on its next draw, so the random stream stays in step whatever
    // the amount.
    for (int i = 0; i < 12; ++i)
        reference.randomBipolar();
    EXPECT_EQ (random.randomBipolar(), reference.randomBipolar());

    osc.humanizeAmount = 1.0f;
    for (int n = 0; n < 50; ++n)
    {
        osc.humanize (random);
        // At full amount, detune stays within 0.4 % and the zone frequency factor within 5 %. The
        // depth offset lies between 0.01 and 0.03, and nextHumanize leaves lane 3 at zero.
        EXPECT_NEAR (osc.detune, 1.0f, 0.004f);
        EXPECT_NEAR (osc.zoneFrequencyFactor, 1.0f, 0.05f);
        EXPECT_NEAR (osc.humanizeDepth.lane0(), 0.02f, 0.01f);
        const auto h = osc.nextHumanize();
        EXPECT_LE (std::abs (h.lane0()), 0.03f);
        EXPECT_EQ (h.lane3(), 0.0f);
    }
}
