#pragma once

#include <juce_graphics/juce_graphics.h>

/** The look of the preset bar, chosen by the window that shows it and handed through the controller
    and the browser to the bar. Copies share the font and the image data. */
struct PresetManagerStyle
{
    juce::Font font;
    float fontHeight = 13.0f;
    juce::Image backgroundImage;
    juce::Colour textColour { 0xff324252 };
    juce::Colour dimmedTextColour { 0x80324252 };
    juce::Image previousImage, previousPressedImage, previousDisabledImage;
    juce::Image nextImage, nextPressedImage, nextDisabledImage;
    float buttonImageWidth = 32.0f, buttonImageHeight = 32.0f;
    bool hasButtons = true;
};
