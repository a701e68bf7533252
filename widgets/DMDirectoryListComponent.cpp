/*
 * Builds one browser column. The constructor lists the folder's direct sub-folders and the files
 * that pass the wildcard. setRows turns each path into a row owned here, sorts the rows by
 * upper-cased name, and layoutRows stacks them in a scrolling content component. A row click goes
 * through rowClicked, which moves the highlight, keeps a copy of the path and then tells the
 * owner. Delete requests pass straight on as a File. The column, its viewport and every row share
 * one look-and-feel pointer.
 */
#include "widgets/DMDirectoryListComponent.h"

#include "widgets/ScrollBarLookAndFeel.h"

#include <algorithm>

DMDirectoryListComponent::DMDirectoryListComponent (const juce::String& folderPath, const juce::String& wildcard,
                                                    bool rowsDeletable, ScrollBarLookAndFeel* laf)
    : folder (folderPath), deletable (rowsDeletable), lookAndFeel (laf)
{
    if (laf != nullptr)
    {
        setLookAndFeel (laf);
        viewport.setLookAndFeel (laf);
    }
    // Only a vertical scroll bar; layoutRows leaves its thickness free at the right of each row.
    viewport.setScrollBarsShown (true, false);
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);

    // a missing or unreadable folder lists nothing
    juce::StringArray kept;
    const juce::File dir (folder);
    // Passing false to findChildFiles keeps the search to direct children, and folders skip the
    // wildcard so the user can always go down into them.
    if (dir.isDirectory())
        for (const auto& child : dir.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            if (child.isDirectory() || matchesWildcard (child, wildcard))
                kept.add (child.getFullPathName());
    setRows (kept);
}

DMDirectoryListComponent::~DMDirectoryListComponent()
{
    clearRows();
    viewport.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

// With "*.wav", "a.wav" builds "*.wav" and matches, while "a.WAV" builds "*.WAV" and does not.
bool DMDirectoryListComponent::matchesWildcard (const juce::File& file, const juce::String& wildcard)
{
    // exact text: a pattern list or a differently cased extension matches nothing
    return wildcard == "*" || wildcard == "*" + file.getFileExtension();
}

juce::String DMDirectoryListComponent::nameOf (const juce::String& path)
{
    // With no separator, lastIndexOfChar gives -1 and the substring starts at 0; "/a/b.wav" gives
    // "b.wav".
    return path.substring (path.lastIndexOfChar (juce::File::getSeparatorChar()) + 1);
}

int DMDirectoryListComponent::compareRowNames (const juce::String& a, const juce::String& b)
{
    return nameOf (a).toUpperCase().compare (nameOf (b).toUpperCase());
}

DMDirectoryListButton* DMDirectoryListComponent::getRow (int index) const noexcept
{
    return index >= 0 && index < (int) rows.size() ? rows[(size_t) index].get() : nullptr;
}

void DMDirectoryListComponent::clearRows()
{
    for (auto& row : rows)
        content.removeChildComponent (row.get());
    rows.clear();
}

void DMDirectoryListComponent::setRows (const juce::StringArray& paths)
{
    // Old rows go first, so setRows replaces them; selectedPath is kept and may name a row that no
    // longer exists.
    clearRows();
    for (const auto& path : paths)
    {
        auto row = std::make_unique<DMDirectoryListButton> (path, deletable, lookAndFeel);
        row->onClick = [this] (DMDirectoryListButton* r) { rowClicked (r); };
        row->onDelete = [this] (DMDirectoryListButton* r)
        {
            if (auto handler = onDeleteRequested)
                handler (juce::File (r->getPath()));
        };
        content.addAndMakeVisible (row.get());
        rows.push_back (std::move (row));
    }
    // A stable sort keeps the listing order of names that differ only in case, such as "a.wav" and
    // "A.wav".
    std::stable_sort (rows.begin(), rows.end(), [] (const auto& a, const auto& b)
                      { return compareRowNames (a->getPath(), b->getPath()) < 0; });
    layoutRows();
}

void DMDirectoryListComponent::rowClicked (DMDirectoryListButton* clicked)
{
    selectedPath = clicked->getPath();
    // After a click exactly one row is highlighted; selectRow, unlike this, leaves the other rows'
    // highlights as they are and calls no handler.
    for (auto& row : rows)
        row->setHighlighted (row.get() == clicked);
    if (auto handler = onSelectionChanged) // last: the tree may rebuild everything from here
        handler (this);
}

bool DMDirectoryListComponent::selectRow (const juce::String& path)
{
    // the same file by the platform's rules (on Windows letter case does not count)
    const juce::File wanted (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
    // Exact text is tried first, then the same File; a relative path becomes the default File and
    // can only match by text.
    for (auto& row : rows)
        if (row->getPath() == path || (wanted != juce::File() && juce::File (row->getPath()) == wanted))
        {
            row->setHighlighted (true);
            selectedPath = row->getPath();
            return true;
        }
    return false;
}

void DMDirectoryListComponent::layoutRows()
{
    // For a 200-pixel column and an 8-pixel bar, rows are 192 wide and three rows make the content
    // 72 high.
    const int w = getWidth() - viewport.getScrollBarThickness();
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, rowHeight * (int) i, w, rowHeight);
    content.setSize (juce::jmax (0, w), rowHeight * (int) rows.size());
}

void DMDirectoryListComponent::resized()
{
    viewport.setBounds (getLocalBounds());
    layoutRows();
}

void DMDirectoryListComponent::paint (juce::Graphics& g)
{
    auto* laf = dynamic_cast<ScrollBarLookAndFeel*> (&viewport.getLookAndFeel());
    // An empty column draws only the look-and-feel's empty picture, with no divider and no bar
    // strip.
    if (rows.empty())
    {
        if (laf != nullptr)
            laf->drawEmptyColumn (g, { 0.0f, 0.0f, (float) getWidth(), (float) getHeight() });
        return;
    }

    g.drawVerticalLine (getWidth() - 1, 1.0f, (float) getHeight() - 2.0f);
    if (laf != nullptr)
    {
        const int thickness = viewport.getScrollBarThickness();
        // A dark strip behind the vertical scroll bar, drawn only under ScrollBarLookAndFeel.
        g.setColour (juce::Colour (0xff181a1c));
        g.fillRect (getWidth() - thickness, 0, thickness, getHeight());
    }
}
