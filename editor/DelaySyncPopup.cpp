/*
 * Paints the sync choices' panel: the artwork given by setArtwork, stretched to the view, then
 * each choice's name. Nothing but the label text appears until setArtwork has been called.
 */
#include "editor/DelaySyncPopup.h"

#include "editor/PopupControls.h"

const char* const DelaySyncPopup::labels[8] = { "Off", "1/2", "1/4.", "1/4", "1/8.", "1/8", "1/12", "1/16" };

void DelaySyncPopup::setArtwork (const juce::Image& background, const juce::Font& font)
{
    backgroundImage = background;
    labelFont = font;
}

void DelaySyncPopup::paintBackground (juce::Graphics& g, float width, float height)
{
    g.drawImage (backgroundImage, { 0.0f, 0.0f, width, height }, juce::RectanglePlacement::stretchToFit);
    g.setFont (labelFont);
    g.setColour (juce::Colour (PopupControls::textColour));
    // Label k goes at x 12 + 29·(k % 4) and y 45 + 49·(k / 4): for k = 6, "1/12" is drawn at (70,
    // 94), under the button DelayRadioButtons puts at (72, 65).
    for (int k = 0; k < 8; ++k)
        g.drawText (labels[k], juce::Rectangle<float> (12.0f + 29.0f * (float) (k % 4), 45.0f + 49.0f * (float) (k / 4), 30.0f, 12.0f),
                    juce::Justification::centred, false);
}
