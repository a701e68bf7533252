/*
 * Holds text drawing settings, with the font's height following fontHeight but clamped to the
 * framework's range.
 */
#include "widgets/DMTextStyle.h"

DMTextStyle::DMTextStyle (juce::Colour colour, float height, const juce::Font& baseFont)
    : textColour (colour), selectedTextColour (colour), pressedTextColour (colour), font (baseFont)
{
    fontHeight = height;
    font.setHeight (height);
}

void DMTextStyle::setFontHeight (float height)
{
    fontHeight = height;
    // fontHeight keeps the raw request, so 0 stays 0 there while the font gets 0.1.
    const float limited = juce::jlimit (0.1f, 10000.0f, height);
    if (limited != font.getHeight())
        font.setHeight (limited);
}
