/*
 * Draws the equaliser curve as one bar per pixel column, running from the 0 dB line to the level
 * the processor reports. For the pop-up it also draws the labelled grid behind the curve. The axis
 * maps frequency and gain to positions from 0 to 1. getCurveArea picks either the window in the
 * main-page picture or the whole view.
 */
#include "editor/FilterResponseView.h"

#include "engine/dsp/Decibels.h"
#include "engine/processor/MarluneAudioProcessor.h"

#include <cmath>

namespace
{
const juce::Colour centreLineColour (0xff637787), curveColour (0xff3171b3), gridTextColour (0xff4d4f51);

// A grid value, its text, and a pixel shift that moves the text off its line.
struct GridLabel
{
    double value;
    const char* text;
    float offset;
};

// frequency labels sit beside their line, pulled in at the two ends so they stay inside
const GridLabel frequencyLabels[] = {
    { 20.0, "20Hz", 0.0f }, { 100.0, "100", -10.0f }, { 200.0, "200", -10.0f },
    { 1000.0, "1K", -10.0f }, { 10000.0, "10K", -10.0f }, { 20000.0, "20K", -15.0f },
};
const GridLabel gainLabels[] = {
    { -12.0, "-12dB", -14.0f }, { -6.0, "-6dB", -8.0f }, { 6.0, "+6dB", -8.0f }, { 12.0, "+12dB", -2.0f },
};
} // namespace

FilterResponseView::FilterResponseView()
{
    axis.setFrequencyRange (20.0, 20000.0);
    // The scale runs 1 dB past the ±12 dB labels, so the outer lines stay inside the grid.
    axis.setGainRange (-13.0, 13.0);
}

void FilterResponseView::setup (MarluneAudioProcessor* processorToShow, const juce::Image& background)
{
    processor = processorToShow;
    if (background.isValid())
        setBackgroundImage (background);
}

FilterResponseView::CurveArea FilterResponseView::getCurveArea() const noexcept
{
    if (getBackgroundImage().isValid())
        return { 3.0f, 82.0f, 26.0f, 42.0f, 47.0f }; // the window cut into "bg_eq.png"

    const float h = (float) getHeight();
    return { 0.0f, (float) getWidth(), 0.0f, h, h * 0.5f };
}

float FilterResponseView::getDisplayLevel (float frequency) const noexcept
{
    // With no processor the level is 1, a flat 0 dB.
    if (processor == nullptr)
        return 1.0f;
    // Example: a magnitude of 4 gives level 2, about +6 dB on the scale.
    return std::sqrt (processor->getEqMagnitude (frequency).lane0());
}

void FilterResponseView::paint (juce::Graphics& g)
{
    const auto area = getCurveArea();
    paintCentreLine (g, area);
    paintCurve (g, area);
}

void FilterResponseView::paintCentreLine (juce::Graphics& g, const CurveArea& a)
{
    g.setColour (centreLineColour);
    g.drawLine (a.x0, a.centre, a.x0 + a.width, a.centre, 0.5f);
}

void FilterResponseView::paintCurve (juce::Graphics& g, const CurveArea& a)
{
    if (processor == nullptr)
        return;

    // Gains beyond the ±13 dB scale stop at the edge of the curve's window instead of running
    // over the panel's title; in the pop-up the window is the whole view anyway.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (juce::Rectangle<float> (a.x0, a.top, a.width, a.height).getSmallestIntegerContainer());
    g.setColour (curveColour);

    // Pixel column i maps to position i / width, so the last column falls just short of 20 kHz.
    for (int i = 0; (float) i < a.width; ++i)
    {
        const auto f = (float) axis.positionToFrequency ((double) i / (double) a.width);
        const float level = getDisplayLevel (f);
        const float t = (float) axis.gainToPosition (veltora::gainToDecibels (level));
        // Position 1 is the top of the area and position 0 the bottom.
        const float y = (1.0f - t) * a.height + a.top;
        // A point on the 0 dB line would be a bar of zero height, so it is skipped.
        if (y == a.centre)
            continue;

        // Bars are snapped to whole pixels so neighbouring columns don't overlap.
        const float x = (float) (int) ((float) i + a.x0);
        // jmin picks the bar's top for gains both above and below 0 dB.
        g.fillRect (juce::Rectangle<float> (x, juce::jmin (y, a.centre), 1.0f, std::abs (y - a.centre)));
    }
}

void FilterResponseView::paintGrid (juce::Graphics& g, juce::Colour lineColour, juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setFont (g.getCurrentFont().withHeight (9.5f));
    // The bottom 15 px is kept for the frequency labels.
    const float bottom = y + h - 15.0f, gridHeight = h - 15.0f;

    for (const auto& label : frequencyLabels)
    {
        // Lines are inset 10 px at each end: with x 0 and w 560, 20 Hz lands at 10 and 20 kHz at
        // 550.
        const float lineX = (w - 20.0f) * (float) axis.frequencyToPosition (label.value) + x + 10.0f;
        if (bottom > y)
        {
            g.setColour (lineColour);
            g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (lineX), y, 1.0f, bottom - y));
        }
        // centred on a 20 px slot; the box is wider about the same centre so "20Hz" is not cut
        g.setColour (gridTextColour);
        // The 40 px box starts at lineX + offset - 10: "1K" (offset -10) is centred on its line,
        // "20Hz" (offset 0) is centred 10 px to the right of its line, and "20K" 5 px to the left.
        g.drawText (label.text, juce::Rectangle<float> (lineX + label.offset - 10.0f, bottom - 3.0f, 40.0f, 15.0f),
                    juce::Justification::centred, false);
    }

    for (const auto& label : gainLabels)
    {
        // gridHeight leaves out the label strip, so gain lines stay above the frequency labels.
        const float lineY = (1.0f - (float) axis.gainToPosition (label.value)) * gridHeight + y;
        if (w > 0.0f)
        {
            g.setColour (lineColour);
            g.fillRect (juce::Rectangle<float> (x, (float) (int) lineY, w, 1.0f));
        }
        g.setColour (gridTextColour);
        // Gain labels start 12 px in; their offset shifts them vertically against their line.
        g.drawText (label.text, juce::Rectangle<float> (x + 12.0f, lineY + label.offset, 40.0f, 15.0f),
                    juce::Justification::centredLeft, false);
    }
}

void FilterResponseView::mouseDown (const juce::MouseEvent&)
{
    // Clicks do nothing unless onClick has been set.
    if (onClick)
        onClick();
}
