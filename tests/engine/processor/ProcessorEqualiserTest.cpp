/*
 * Checks the processor's four-band equaliser from outside: where the effect rate is floored, what
 * each band gives at the ends of its gain range, that the response shown to the curve display does
 * not touch the running audio filters, and that empty or very large blocks leave the filters in a
 * consistent state. The helpers set a parameter's normalised value, read the first lane of the
 * equaliser's magnitude in decibels, render a block with no MIDI, and compare two coefficient
 * sets. Each test builds its own processor, so no state carries over between tests.
 */
#include "engine/dsp/Decibels.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "support/EffectsOnProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

using veltora::ParameterTable::Index;

namespace
{
    // setValue changes the stored value without notifying the host or listeners; the tests then
    // read the processor directly.
    void setNormalised (MarluneAudioProcessor& p, int index, float value)
    {
        p.getParameterObject (index)->setValue (value);
    }

    // Only lane0 of the multi-lane magnitude is compared, converted to decibels, so 1.0 reads as 0
    // dB.
    float bandDb (MarluneAudioProcessor& p, float frequency) { return veltora::gainToDecibels (p.getEqMagnitude (frequency).lane0()); }

    void renderBlock (MarluneAudioProcessor& p, int n)
    {
        // The buffer is allocated with at least one sample and then shrunk with reallocation
        // avoided, so n = 0 gives a zero-length block backed by real storage.
        juce::AudioBuffer<float> buffer (2, std::max (n, 1));
        buffer.setSize (2, n, false, false, true);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
    }

    // A byte-for-byte comparison is stricter than float equality: any changed bit, even 0 against
    // -0, counts as a difference.
    bool sameCoefficients (const veltora::Biquad4Coefficients& a, const veltora::Biquad4Coefficients& b)
    {
        return std::memcmp (&a, &b, sizeof (a)) == 0;
    }
}

// Both processors get the same high-shelf gain before they are prepared, so any difference can
// come only from the host rate.
TEST (ProcessorEqualiser, RateBelow44100RunsAt44100)
{
    EffectsOnProcessor slow, normal;
    for (auto* p : { &slow, &normal })
        setNormalised (*p, Index::eqHighShelfGain, 1.0f);
    slow.prepareToPlay (22050.0, 512);
    normal.prepareToPlay (44100.0, 512);

    // The magnitudes are compared exactly, so the 22050 Hz processor must design its filters at
    // exactly 44100, not merely close to it.
    EXPECT_EQ (slow.getEffectSampleRate(), 44100.0f);
    for (float f : { 100.0f, 5000.0f, 15000.0f })
        EXPECT_EQ (slow.getEqMagnitude (f).lane0(), normal.getEqMagnitude (f).lane0()) << f;
}

// ±24 dB at each band at the ends of its gain range, the other bands flat.
TEST (ProcessorEqualiser, BandGainsAtRangeEnds)
{
    // For a peak band the probe is the centre the test expects, 40 + 14960·x⁴ for a setting just
    // above x; for example 0.4001⁴ ≈ 0.02563 gives about 423 Hz, and 0.7001 gives about 3634 Hz.
    struct Case { int gainParam, frequencyParam; float frequencyN, probe; };
    // low shelf probed far below its corner, high shelf far above, peaks at their centre
    const Case cases[] = {
        { Index::eqLowShelfGain, Index::eqLowShelfFrequency, 0.2f, 2.0f },
        { Index::eqPeak1Gain, Index::eqPeak1Frequency, 0.4f, 40.0f + 14960.0f * 0.4001f * 0.4001f * 0.4001f * 0.4001f },
        { Index::eqPeak2Gain, Index::eqPeak2Frequency, 0.7f, 40.0f + 14960.0f * 0.7001f * 0.7001f * 0.7001f * 0.7001f },
        { Index::eqHighShelfGain, Index::eqHighShelfFrequency, 0.5f, 21000.0f },
    };

    // A fresh processor for each band and each end of its range keeps the other bands at their
    // defaults, and the result must land within 0.1 dB of ±24.
    for (const auto& c : cases)
        for (float gainN : { 1.0f, 0.0f })
        {
            EffectsOnProcessor p;
            p.prepareToPlay (48000.0, 512);
            setNormalised (p, c.frequencyParam, c.frequencyN);
            setNormalised (p, c.gainParam, gainN);
            EXPECT_NEAR (bandDb (p, c.probe), gainN > 0.5f ? 24.0f : -24.0f, 0.1f) << c.gainParam;
        }
}

// The curve display while the equaliser is off designs its own coefficients and leaves the
// audio filters exactly as they are; while on it agrees with what the audio filter runs.
TEST (ProcessorEqualiser, DisplayLeavesAudioFiltersAlone)
{
    EffectsOnProcessor p;
    p.prepareToPlay (48000.0, 256);
    setNormalised (p, Index::eqPeak1Gain, 0.9f);
    // With the equaliser on, this render designs the audio filters from the peak gain of 0.9; the
    // coefficients are copied just after as the reference.
    renderBlock (p, 256);

    const auto& audioFilter = p.getEqualiser().getLeftFilter();
    const auto running = audioFilter.getCoefficients();
    // While the equaliser is on, the displayed curve must equal the cascade magnitude of the
    // running coefficients to float precision.
    for (float f : { 50.0f, 700.0f, 3000.0f })
        EXPECT_FLOAT_EQ (p.getEqMagnitude (f).lane0(),
                         veltora::FourBandEqualiser::cascadeMagnitude (running, f, 48000.0f).lane0()) << f;

    // Once the equaliser is off, moving the knob to 0.1 may change only the displayed curve, not
    // the audio coefficients.
    p.setEqOff (true);
    EXPECT_TRUE (p.isEqOff());
    setNormalised (p, Index::eqPeak1Gain, 0.1f);
    const float shownDb = bandDb (p, 500.0f);
    EXPECT_LT (shownDb, -5.0f); // the curve follows the knob
    EXPECT_TRUE (sameCoefficients (audioFilter.getCoefficients(), running));

    renderBlock (p, 256); // off: snapped, not redesigned
    EXPECT_TRUE (sameCoefficients (audioFilter.getCoefficients(), running));

    // Turning it back on and rendering redesigns the audio filters from the current knob, and at
    // 500 Hz they must match what was shown within 1e-4 dB.
    p.setEqOff (false);
    renderBlock (p, 256);
    EXPECT_NEAR (veltora::gainToDecibels (veltora::FourBandEqualiser::cascadeMagnitude (audioFilter.getCoefficients(), 500.0f, 48000.0f).lane0()),
                 shownDb, 1e-4f);
}

// A zero-length block must not design coefficients, while a 40000-sample block, well beyond the
// prepared 512, must.
TEST (ProcessorEqualiser, EmptyAndOversizedBlocksAreSafe)
{
    EffectsOnProcessor p;
    p.prepareToPlay (44100.0, 512);
    setNormalised (p, Index::eqLowShelfGain, 0.8f);
    renderBlock (p, 0);
    EXPECT_FALSE (p.getEqualiser().getLeftFilter().hasCoefficients());
    renderBlock (p, 40000);
    EXPECT_TRUE (p.getEqualiser().getLeftFilter().hasCoefficients());
}
