#pragma once

#include <juce_graphics/juce_graphics.h>

/** The message box frame at twice the screen resolution: a cream rounded panel with a soft shadow
    towards the right and the bottom, laid out for the dialog's nine-patch margins (64, 96, 64 and
    80 pixels from the left, right, top and bottom). The build draws it into the module's
    resources; the dialog also draws it when that resource is missing. */
namespace DialogFrameArt
{
    constexpr int width = 164, height = 148;

    void draw (juce::Graphics& g, juce::Rectangle<float> area);
    juce::Image makeImage();
}
