/*
 * Wraps a preset list in a viewport that shows only a thin vertical bar styled by its own
 * look-and-feel, and keeps the list's size in step with the frame.
 */
#include "presets/PMScrollableList.h"

PMScrollableList::~PMScrollableList()
{
    // the bar belongs to the viewport base and outlives the look-and-feel member
    getVerticalScrollBar().setLookAndFeel (nullptr);
}

void PMScrollableList::setList (PMList* l)
{
    list = l;
    setScrollBarsShown (true, false, false, false);
    setScrollBarThickness (4);
    // false: the viewport does not take ownership of the list.
    setViewedComponent (l, false);
    auto& bar = getVerticalScrollBar();
    bar.setLookAndFeel (&lookAndFeel);
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff4e4e4e));
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffcccccc));
}

void PMScrollableList::updateListBounds (bool keepPosition)
{
    if (list == nullptr)
        return;
    const int previousY = getViewPositionY();
    // The list is 8 pixels narrower than the frame, which leaves room for the 4-pixel bar. Its
    // height is the larger of the visible height minus 5 and the rows' total, so a short list
    // still fills the frame.
    list->setBounds (0, 0, getWidth() - 8, juce::jmax (getMaximumVisibleHeight() - 5, list->getNumRows() * PMList::rowHeight));
    setViewPosition (0, keepPosition ? previousY : 0);
}

void PMScrollableList::resized()
{
    juce::Viewport::resized();
    // A resize always scrolls back to the top.
    updateListBounds (false);
}
