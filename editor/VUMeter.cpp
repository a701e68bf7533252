/*
 * Turns each tick's left and right peaks into slowly falling meter levels and paints them as two
 * bars. takePeaks passes each peak through levelFromPeak, lets the stored level fall or jump up to
 * it, then repaints; paint reads both levels on a square-root scale.
 */
#include "editor/VUMeter.h"

#include "engine/dsp/Decibels.h"

#include <cmath>

namespace
{
float fallAndRise (float level, float peak) noexcept
{
    level *= 0.9f;
    if (peak > level)
        level = peak;
    // Example: a level of 1.0 with no new peaks falls below 0.0001 after 88 ticks, because 0.9 to
    // the 88th is under 0.0001.
    return level < 0.0001f ? 0.0f : level;
}
} // namespace

float VUMeter::levelFromPeak (float peak) noexcept
{
    return std::pow (10.0f, veltora::gainToDecibels (peak) / 20.0f);
}

void VUMeter::takePeaks (float peakLeft, float peakRight)
{
    levelLeft = fallAndRise (levelLeft, levelFromPeak (peakLeft));
    levelRight = fallAndRise (levelRight, levelFromPeak (peakRight));
    repaint();
}

void VUMeter::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // On the square-root scale a level of 0.25 fills half the bar height.
    const float a = std::sqrt (levelLeft), b = std::sqrt (levelRight);
    const float barWidth = w * 0.5f - 1.0f, rightX = barWidth + 1.5f;

    g.setColour (juce::Colour (0xff202c3b));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, barWidth, h));
    g.fillRect (juce::Rectangle<float> (rightX, 0.0f, barWidth, h));

    g.setColour (juce::Colour (0xffb3a661));
    g.fillRect (juce::Rectangle<float> (0.0f, h - h * a, barWidth, h * a));
    g.fillRect (juce::Rectangle<float> (rightX, h - h * b, barWidth, h * b));
}
