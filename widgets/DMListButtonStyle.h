#pragma once

#include <juce_graphics/juce_graphics.h>

/** How a list button shows the current choice: its text and, optionally, the chosen row's icon. */
struct DMListButtonStyle
{
    enum IconAlignment { iconLeft = 0, iconRight = 1, iconCentred = 2 };

    float iconHeightRatio = 0.8f;
    bool showText = true;
    juce::Colour textColour { 0xfff0f0f0 }, pressedTextColour { 0xffffffff };
    float textInsetX = 0.0f, textInsetY = 0.0f;
    juce::Font font { 12.0f };
    juce::Justification justification { juce::Justification::centred };
    bool showIcon = false;
    int iconAlignment = iconCentred;
    float iconOffsetX = 0.0f, iconOffsetY = 0.0f;
};
