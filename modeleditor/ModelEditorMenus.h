#pragma once

#include "widgets/DMList.h"

class DMAssetArchive;

/** The context menus of the model editor's views: one look, and one way of opening at a press. */
namespace ModelEditorMenus
{
    /** Rows in the archive's regular face on the menus' near-black ground. */
    DMListItemStyle itemStyle (DMAssetArchive* assets);

    /** Opens `menu` (a child of `owner`) at a press in `source`, `width` wide and as high as its
        rows and margins, moved left to end at the owner's right edge when it would reach it. */
    void openAt (DMList& menu, juce::Component& owner, juce::Component& source, juce::Point<float> press, int width);
}
