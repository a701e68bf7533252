#pragma once

#include "presets/PMList.h"
#include "presets/ScrollerLookAndFeel.h"

/** The scrolling frame of a preset browser list (which it shows but does not own): a vertical bar
    only, 4 pixels thick. */
class PMScrollableList : public juce::Viewport
{
public:
    PMScrollableList() = default;
    ~PMScrollableList() override;

    void setList (PMList* list);
    /** Sizes the list to the frame (at least the frame's visible height minus 5, so clicks below the
        last row still reach the list) and scrolls to the top unless keepPosition. */
    void updateListBounds (bool keepPosition);

    void resized() override;

private:
    ScrollerLookAndFeel lookAndFeel;
    PMList* list = nullptr;
};
