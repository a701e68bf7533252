/*
 * Renders a zone's curve into an image at twice the button's size and stretches it down to the
 * button when painting. Without a curve, or before any image exists, the button shows a
 * translucent plate.
 */
#include "modeleditor/EnvelopePopupButton.h"

#include "engine/envelope/BreakpointEnvelope.h"

namespace
{
    const juce::Colour plateColour (0xff394551), emptyColour (0x7f394551), curveColour (0xff3171b3);
}

void EnvelopePopupButton::renderThumbnail()
{
    if (getWidth() <= 4)
        return;

    const int w = 2 * getWidth(), h = 2 * getHeight();
    thumbnail = juce::Image (juce::Image::ARGB, w, juce::jmax (1, h), true);
    juce::Graphics g (thumbnail);
    if (curve == nullptr)
    {
        g.fillAll (emptyColour);
    }
    else
    {
        g.fillAll (plateColour);
        juce::Path path;
        for (int i = 0; i < w; ++i)
        {
            // The curve is sampled once per image column over 0..1 and flipped, so a value of 1
            // lands at the top and 0 at the bottom.
            const float y = curve->evaluateEditable ((float) i / (float) w);
            const juce::Point<float> p ((float) i, (1.0f - y) * (float) h);
            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
        g.setColour (curveColour);
        g.strokePath (path, juce::PathStrokeType (5.0f));
    }
    repaint();
}

void EnvelopePopupButton::paint (juce::Graphics& g)
{
    if (curve == nullptr || ! thumbnail.isValid())
    {
        g.fillAll (emptyColour);
        return;
    }
    g.drawImage (thumbnail, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
