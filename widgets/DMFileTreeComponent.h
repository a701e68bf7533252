#pragma once

#include "widgets/DMDirectoryListComponent.h"

#include <functional>
#include <memory>
#include <vector>

class ScrollBarLookAndFeel;

/** The row of browser columns: choosing a folder in one column opens it in a new column to the
    right and drops any columns beyond; the row scrolls sideways to keep the last ones in view. */
class DMFileTreeComponent : public juce::Component
{
public:
    explicit DMFileTreeComponent (ScrollBarLookAndFeel* lookAndFeel);
    ~DMFileTreeComponent() override;

    void setRootFolder (const juce::String& path);
    const juce::String& getRootFolder() const noexcept { return rootFolder; }
    void addColumn (const juce::String& folder);
    void openSubfolder (const juce::String& folder);
    /** Opens the columns down to `path` (a folder or file at most 10 levels below the root);
        false, changing nothing, for anything else. Paths compare by the platform's rules: either
        separator and any letter case on Windows. */
    bool openPath (const juce::String& path);
    void removeColumnsAfter (DMDirectoryListComponent* column);
    void removeLastColumn();
    void clearColumns();
    void layoutColumns();

    int getNumColumns() const noexcept { return (int) columns.size(); }
    DMDirectoryListComponent* getColumn (int index) const noexcept;
    DMDirectoryListComponent* getLastColumn() const noexcept { return columns.empty() ? nullptr : columns.back().get(); }
    juce::Viewport& getViewport() noexcept { return viewport; }

    /** The path one level up: cut at the platform's last separator; unchanged without one. */
    static juce::String parentPathOf (const juce::String& path);

    void paint (juce::Graphics&) override;
    void resized() override;

    int visibleColumns = 3;
    bool rowsDeletable = false;
    juce::String wildcard { "*" };
    std::function<void (DMDirectoryListComponent*)> onSelectionChanged;
    std::function<void (const juce::File&)> onDeleteRequested;

private:
    void columnSelectionChanged (DMDirectoryListComponent* column);

    std::vector<std::unique_ptr<DMDirectoryListComponent>> columns;
    ScrollBarLookAndFeel* lookAndFeel = nullptr;
    juce::Viewport viewport;
    juce::Component content;
    juce::String rootFolder;
};
