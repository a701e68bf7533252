/*
 * Fills the sheet with its colour and hands each press to the delegate, if one is set.
 */
#include "widgets/DMPlateView.h"

void DMPlateView::paint (juce::Graphics& g)
{
    g.fillAll (colour);
}

void DMPlateView::mouseDown (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->plateClicked (this);
}
