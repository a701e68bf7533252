#pragma once

#include <juce_graphics/juce_graphics.h>

/** How a label or list item draws its text: where it sits, its colours and its font.
    Position codes: 0 above, 1 right, 2 below, 3 left (centred), 4/5 above left/right,
    6/7 below left/right, 8 centred on the element. */
class DMTextStyle
{
public:
    DMTextStyle() = default;
    DMTextStyle (juce::Colour colour, float height, const juce::Font& baseFont);

    /** Keeps the requested height; the font gets it within the framework's 0.1..10000. */
    void setFontHeight (float height);

    int positionCode = 2;
    juce::Colour textColour, selectedTextColour, pressedTextColour;
    juce::Colour backgroundColour { 0 }, selectedBackgroundColour { 0 }, pressedBackgroundColour { 0 };
    float cornerRadius = 3.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    juce::Font font;
    float fontHeight = 14.0f;
};
