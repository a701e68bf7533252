/*
 * Draws its cached background on each paint and rebuilds it from itself on every resize.
 */
#include "widgets/DMTab.h"

DMTab::DMTab()
{
    background.setDelegate (this);
}

void DMTab::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds().toFloat());
}

void DMTab::resized()
{
    background.rebuild (*this, (float) getWidth(), (float) getHeight());
}
