#include "editor/FilterResponseView.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "support/BuiltAssets.h"
#include "support/EffectsOnProcessor.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using veltora::ParameterTable::Index;

namespace
{
const juce::Colour curveColour (0xff3171b3);

void setNormalised (MarluneAudioProcessor& p, int index, float value) { p.getParameterObject (index)->setValue (value); }

/** A band gain parameter's normalised value for a parameter value in dB (it spans ±12; the band
    itself twice that). */
float gainNormalised (float decibels) { return (decibels + 12.0f) / 24.0f; }

void flattenBands (MarluneAudioProcessor& p)
{
    for (int index : { Index::eqLowShelfGain, Index::eqPeak1Gain, Index::eqPeak2Gain, Index::eqHighShelfGain })
        setNormalised (p, index, gainNormalised (0.0f));
}

/** The pop-up's curve: no picture, so it draws over its whole size. */
struct PopupCurve
{
    explicit PopupCurve (MarluneAudioProcessor& p, int w = 560, int h = 260)
    {
        view.setup (&p, {});
        view.setBounds (0, 0, w, h);
    }
    juce::Image render() { return renderComponent (view); }
    FilterResponseView view;
};

bool isCurve (juce::Colour c) { return c.getAlpha() > 200 && std::abs ((int) c.getBlue() - (int) curveColour.getBlue()) < 8
                                       && std::abs ((int) c.getRed() - (int) curveColour.getRed()) < 8; }

int countCurvePixels (const juce::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += isCurve (pixelAt (image, x, y)) ? 1 : 0;
    return n;
}

/** The highest curve pixel of a column, or -1. */
int curveTop (const juce::Image& image, int x)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (isCurve (pixelAt (image, x, y)))
            return y;
    return -1;
}
} // namespace

TEST (FilterResponseView, FlatBandsDrawOnlyTheCentreLine)
{
    MarluneAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    flattenBands (p);
    PopupCurve curve (p);
    const auto image = curve.render();
    EXPECT_EQ (countCurvePixels (image), 0);
    EXPECT_TRUE (hasInk (image, { 0, 129, 560, 2 })); // the 0 dB line
}

// A gain parameter of +12 makes its band +24 dB in the audio and reads +12 on the curve's scale,
// where its bar reaches (1 - (0.5 + 12 / 26)) of the height.
TEST (FilterResponseView, PeakBandReadsItsGainParameterOnTheScale)
{
    MarluneAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    flattenBands (p);
    setNormalised (p, Index::eqPeak1Frequency, 0.5f);
    setNormalised (p, Index::eqPeak1Gain, gainNormalised (12.0f));
    const float bandHz = 40.0f + 14960.0f * std::pow (0.5001f, 4.0f);

    PopupCurve curve (p);
    EXPECT_NEAR (20.0f * std::log10 (curve.view.getDisplayLevel (bandHz)), 12.0f, 0.05f);

    const int column = (int) std::lround (curve.view.getAxis().frequencyToPosition (bandHz) * 560.0);
    const float expectedTop = (1.0f - (0.5f + 12.0f / 26.0f)) * 260.0f;
    const auto image = curve.render();
    EXPECT_NEAR (curveTop (image, column), expectedTop, 1.5f);
    EXPECT_TRUE (isCurve (pixelAt (image, column, 129))); // the bar stands on the centre line
    EXPECT_FALSE (isCurve (pixelAt (image, column, 140)));
    EXPECT_EQ (curveTop (image, 2), -1); // far from the band: flat
}

// While the equaliser is off the audio thread leaves its filters alone; the curve still follows
// the knobs, because it designs its own coefficients.
TEST (FilterResponseView, BandsMoveTheCurveWithTheEqualiserOnOrOff)
{
    for (bool off : { false, true })
    {
        EffectsOnProcessor p;
        p.prepareToPlay (48000.0, 256);
        p.setEqOff (off);
        flattenBands (p);
        PopupCurve curve (p);
        const auto flat = curve.render();

        setNormalised (p, Index::eqLowShelfGain, gainNormalised (-9.0f));
        const auto cut = curve.render();
        EXPECT_GT (countCurvePixels (cut), countCurvePixels (flat) + 100) << "off " << off;
        // a cut hangs below the line (-3 on the scale is 30 px down)
        EXPECT_TRUE (isCurve (pixelAt (cut, 3, 160))) << "off " << off;
        EXPECT_FALSE (isCurve (pixelAt (cut, 3, 125))) << "off " << off;
    }
}

// The main page's small curve sits in the window of its artwork; gains past the scale stop at the
// window's edge rather than crossing the panel's title.
TEST (FilterResponseView, MainPageCurveStaysInsideItsWindow)
{
    MarluneAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    flattenBands (p);
    // a high peak on a raised shelf: about +24 on a ±13 scale around 15 kHz
    setNormalised (p, Index::eqHighShelfGain, 1.0f);
    setNormalised (p, Index::eqPeak2Frequency, 1.0f);
    setNormalised (p, Index::eqPeak2Gain, 1.0f);

    DMAssetArchive archive (builtAssetArchivePath());
    FilterResponseView view;
    view.setup (&p, DMAssetArchive::loadImage (&archive, "bg_eq.png"));
    view.setBounds (0, 0, 96, 73);
    const auto area = view.getCurveArea();
    EXPECT_EQ (area.x0, 3.0f);
    EXPECT_EQ (area.width, 82.0f);
    EXPECT_EQ (area.centre, 47.0f);

    const auto image = renderComponent (view);
    const int column15k = 3 + (int) (82.0 * view.getAxis().frequencyToPosition (15000.0));
    EXPECT_EQ (curveTop (image, column15k), 26); // clipped at the window's top
    EXPECT_FALSE (hasInk (image, { 0, 0, 96, 26 })); // nothing over the title
    EXPECT_FALSE (hasInk (image, { 86, 0, 10, 73 }));

    int clicks = 0;
    view.onClick = [&] { ++clicks; };
    MouseDriver (view).click (40.0f, 40.0f);
    EXPECT_EQ (clicks, 1);
}

TEST (FilterResponseView, GridLinesAndLabelsFollowTheAxis)
{
    MarluneAudioProcessor p;
    FilterResponseView view;
    view.setup (&p, {});
    juce::Image image (juce::Image::ARGB, 560, 260, true);
    {
        juce::Graphics g (image);
        g.setFont (embeddedTestFont (10.0f));
        view.paintGrid (g, juce::Colours::white, { 0.0f, 40.0f, 560.0f, 191.0f });
    }

    // verticals: (w - 20) x fraction + 10, from the top down to 15 px above the bottom
    for (double hz : { 20.0, 1000.0, 20000.0 })
    {
        const int x = juce::roundToInt (540.0 * view.getAxis().frequencyToPosition (hz) + 10.0);
        EXPECT_EQ (pixelAt (image, x, 100), juce::Colours::white) << hz;
        EXPECT_EQ (pixelAt (image, x, 215), juce::Colours::white) << hz;
        EXPECT_NE (pixelAt (image, x, 217), juce::Colours::white) << hz;
    }
    // horizontals: +12 dB near the top, -12 near the bottom of the 176 px grid
    for (double db : { 12.0, 6.0, -6.0, -12.0 })
    {
        const int y = (int) ((0.5 - db / 26.0) * 176.0 + 40.0);
        EXPECT_EQ (pixelAt (image, 300, y), juce::Colours::white) << db;
    }
    EXPECT_TRUE (hasInk (image, { 12, 60, 30, 25 })); // "+12dB"
    EXPECT_TRUE (hasInk (image, { 530, 216, 30, 15 })); // "20K"
}

// Painting the curve, with the equaliser on or off, never changes a sample of the audio.
TEST (FilterResponseView, PaintingLeavesTheAudioBitIdentical)
{
    const auto render = [] (bool paintCurve)
    {
        EffectsOnProcessor p;
        p.prepareToPlay (48000.0, 256);
        setNormalised (p, Index::eqPeak2Gain, gainNormalised (10.0f));
        PopupCurve curve (p);

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, 256);
        for (int block = 0; block < 24; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            if (block == 8 || block == 16)
                p.setEqOff (block == 8); // off for a while, then on again
            if (block == 12)
                setNormalised (p, Index::eqLowShelfGain, gainNormalised (-6.0f));
            if (paintCurve)
                curve.render();
            buffer.clear();
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + 256);
        }
        p.stopAllSound();
        return out;
    };

    const auto plain = render (false), painted = render (true);
    ASSERT_EQ (plain.size(), painted.size());
    EXPECT_EQ (std::memcmp (plain.data(), painted.data(), plain.size() * sizeof (float)), 0);
    EXPECT_GT (*std::max_element (plain.begin(), plain.end()), 0.001f); // something sounded
}
