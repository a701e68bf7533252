#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Marlune { struct Bucket; }
class BucketListEditor;

/** A view that takes wave selections dragged out of a wave list. Positions are in the source
    list's coordinates; fromModel says whether the list shows a zone of the sound model (its waves
    move) or material outside it (its waves are copied). */
class SelectionDropTarget
{
public:
    virtual ~SelectionDropTarget() = default;

    /** Whether a drop at this position would be taken (the target shows where). */
    virtual bool selectionDragMoved (Marlune::Bucket*, int /*first*/, int /*last*/, BucketListEditor*,
                                     juce::Point<float> /*position*/, bool /*fromModel*/)
    {
        return false;
    }

    /** Whether the drop was taken. */
    virtual bool selectionDropped (Marlune::Bucket*, int /*first*/, int /*last*/, BucketListEditor*,
                                   juce::Point<float> /*position*/, bool /*fromModel*/)
    {
        return false;
    }
};
