/*
 * Draws a dark translucent fill with the selection picture stretched over it, at half opacity.
 */
#include "modeleditor/SelectionDropComponent.h"

SelectionDropComponent::SelectionDropComponent()
{
    setAlpha (0.5f);
    // Mouse events pass through to the views beneath it.
    setInterceptsMouseClicks (false, false);
}

void SelectionDropComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x44000000));
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
