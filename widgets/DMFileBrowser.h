#pragma once

#include "widgets/DMFileTreeComponent.h"

#include <functional>

class ScrollBarLookAndFeel;

/** A column file browser under one root folder, filtered by a single "*.ext" wildcard. It only
    reports: a chosen path and a requested deletion go to its two callbacks. */
class DMFileBrowser : public juce::Component
{
public:
    explicit DMFileBrowser (ScrollBarLookAndFeel* lookAndFeel);

    virtual void initialise();

    /** Adds a root column; columns already there stay. */
    void setRootFolder (const juce::String& root, const juce::String& wildcard);
    /** Reads everything again and reopens the chosen path (getChosenPath), or the nearest folder
        above it that still exists. */
    void refresh();
    bool openPath (const juce::String& path);
    /** A copy of the last column's selected path; empty when nothing is selected. */
    juce::String getSelectedPath() const;
    /** What the user chose last: the last column's selection, or, when that column has none and
        lists the folder selected in the column before it, that folder (choosing a folder opens a
        column of its own, with nothing selected in it yet). Empty otherwise. */
    juce::String getChosenPath() const;
    const juce::String& getRootFolder() const noexcept { return tree.getRootFolder(); }
    DMFileTreeComponent& getTree() noexcept { return tree; }

    void resized() override;

    std::function<void (const juce::String&)> onSelectionChanged;
    std::function<void (const juce::File&)> onDeleteRequested;

private:
    DMFileTreeComponent tree;
};
