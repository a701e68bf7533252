#pragma once

#include "widgets/DMDirectoryListButton.h"

#include <functional>
#include <memory>
#include <vector>

class ScrollBarLookAndFeel;

/** One browser column: the sub-folders and matching files of one folder, read once when the
    column is made, sorted by upper-cased name, 24 pixels per row. */
class DMDirectoryListComponent : public juce::Component
{
public:
    static constexpr int rowHeight = 24;

    DMDirectoryListComponent (const juce::String& folder, const juce::String& wildcard, bool deletable,
                              ScrollBarLookAndFeel* lookAndFeel);
    ~DMDirectoryListComponent() override;

    void setRows (const juce::StringArray& paths);
    void clearRows();
    /** Highlights and selects the first row with this path (the same file by the platform's
        rules); false when there is none. */
    bool selectRow (const juce::String& path);
    void layoutRows();

    const juce::String& getFolder() const noexcept { return folder; }
    /** The selected row's path, kept as a copy so it outlives the rows; empty when none. */
    const juce::String& getSelectedPath() const noexcept { return selectedPath; }
    bool hasSelection() const noexcept { return selectedPath.isNotEmpty(); }
    int getNumRows() const noexcept { return (int) rows.size(); }
    DMDirectoryListButton* getRow (int index) const noexcept;
    juce::Viewport& getViewport() noexcept { return viewport; }

    /** Whether a file name passes the browser's wildcard: "*" or exactly "*" plus the extension. */
    static bool matchesWildcard (const juce::File& file, const juce::String& wildcard);
    /** A row's name: the text after the platform's last separator in its path (the whole path
        without one); a backslash is part of a name on Linux. */
    static juce::String nameOf (const juce::String& path);
    /** Orders rows by their upper-cased names, by code point. */
    static int compareRowNames (const juce::String& a, const juce::String& b);

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void (DMDirectoryListComponent*)> onSelectionChanged;
    std::function<void (const juce::File&)> onDeleteRequested;

private:
    void rowClicked (DMDirectoryListButton* row);

    std::vector<std::unique_ptr<DMDirectoryListButton>> rows;
    juce::String folder;
    juce::String selectedPath;
    bool deletable = false;
    juce::Viewport viewport;
    juce::Component content;
    ScrollBarLookAndFeel* lookAndFeel = nullptr;
};
