/*
 * Draws the bubble from its text in two centred lines: the part before the first underscore small
 * at the top, and the part after it in a 15-high font below.
 */
#include "editor/MatrixTooltip.h"

void MatrixTooltip::paintText (juce::Graphics& g)
{
    juce::StringArray tokens;
    tokens.addTokens (text, "_", "\"");
    const float w = (float) getWidth();

    g.setColour (textColour);
    g.setFont (font);
    g.drawText (tokens[0], juce::Rectangle<float> (2.0f, 5.0f, w - 4.0f, 12.0f), juce::Justification::centred, true);
    g.setFont (font.withHeight (15.0f));
    g.drawText (tokens[1], juce::Rectangle<float> (2.0f, 22.0f, w - 4.0f, 20.0f), juce::Justification::centred, true);
}
