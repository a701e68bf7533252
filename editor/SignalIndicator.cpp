#include "editor/SignalIndicator.h"

#include <cmath>

SignalIndicator::SignalIndicator()
{
    setInterceptsMouseClicks (false, false);
}

void SignalIndicator::setLevel (float newLevel)
{
    level *= 0.8f;
    if (newLevel > level)
        level = newLevel;
    level = juce::jlimit (0.0f, 1.0f, level);
    repaint();
}

void SignalIndicator::paint (juce::Graphics& g)
{
    // the fourth root keeps faint returns visible on so small a lamp
    g.setColour (backgroundColour.interpolatedWith (colour, std::pow (level, 0.25f)));
    g.fillEllipse (getLocalBounds().toFloat());
}
