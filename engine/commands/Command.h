#pragma once

#include <juce_core/juce_core.h>

/** An undoable edit of the sound model, performed and owned by a DMUndoManager. */
class Command
{
public:
    virtual ~Command() = default;
    virtual juce::String getName() const { return "Unnamed command"; }
    virtual void perform() = 0;
    virtual void undo() = 0;
};
