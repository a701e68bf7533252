/*
 * Paints the fader from its value, using the thumb picture when there is one and otherwise a drawn
 * grey-and-accent line with a mark at the thumb position.
 */
#include "widgets/MarluneSlider.h"

void MarluneSlider::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float diff = h - thumbHeight;
    // Value 1 puts the thumb's top at 0 and value 0 at the bottom; for example, with h = 100,
    // thumbHeight = 20 and value 0.25, p = 0.75 * 80 = 60.
    const float p = (1.0f - value) * diff;
    const juce::Colour lineColour (0xff70777e);
    const juce::PathStrokeType round (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    auto strokeLine = [&g] (float x1, float y1, float x2, float y2, const juce::PathStrokeType& stroke)
    {
        juce::Path path;
        path.startNewSubPath (x1, y1);
        path.lineTo (x2, y2);
        g.strokePath (path, stroke);
    };

    if (thumbImage.isValid())
    {
        g.setColour (active ? lineColour : lineColour.withMultipliedAlpha (0.5f));
        strokeLine (w / 2, thumbHeight / 4, w / 2, h - 0.75f * thumbHeight, round);

        g.setOpacity (1.0f);
        // An inactive slider falls back to the normal thumb when no inactive picture is set.
        const auto& thumb = (! active && inactiveThumbImage.isValid()) ? inactiveThumbImage : thumbImage;
        g.drawImage (thumb, juce::Rectangle<float> (w / 2 - thumbWidth / 2, p, thumbWidth, thumbHeight),
                     juce::RectanglePlacement::stretchToFit);
        return;
    }

    g.setColour (lineColour);
    // The grey part runs above the thumb position and the accent part below it.
    strokeLine (w / 2 - 1.5f, thumbHeight / 4, w / 2 - 1.5f, p, round);
    g.setColour (accentColour);
    strokeLine (w / 2 - 1.5f, p + 2.0f, w / 2 - 1.5f, h - 0.75f * thumbHeight, round);
    strokeLine (9.5f, p + 1.0f, w - 13.0f, p + 1.0f,
                juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
