/*
 * Holds a horizontal row of browser columns, each owned here and made by addColumn with the
 * current wildcard, delete flag and look-and-feel. Selecting a row in any column removes the
 * columns to its right and, for a folder, opens a column for it before the owner is told. openPath
 * rebuilds this chain from a path by walking up to the root and then opening each level downwards.
 * layoutColumns shares the width among the visible columns and scrolls toward the last one.
 */
#include "widgets/DMFileTreeComponent.h"

#include "widgets/ScrollBarLookAndFeel.h"

DMFileTreeComponent::DMFileTreeComponent (ScrollBarLookAndFeel* laf) : lookAndFeel (laf)
{
    if (laf != nullptr)
    {
        setLookAndFeel (laf);
        viewport.setLookAndFeel (laf);
    }
    viewport.setScrollBarsShown (false, true);
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);
}

DMFileTreeComponent::~DMFileTreeComponent()
{
    clearColumns();
    viewport.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

DMDirectoryListComponent* DMFileTreeComponent::getColumn (int index) const noexcept
{
    return index >= 0 && index < (int) columns.size() ? columns[(size_t) index].get() : nullptr;
}

void DMFileTreeComponent::setRootFolder (const juce::String& path)
{
    rootFolder = path;
    // Earlier columns stay, so a second call adds one more column on the right.
    addColumn (path);
}

void DMFileTreeComponent::addColumn (const juce::String& folder)
{
    // wildcard and rowsDeletable are read now, so changing them later affects only columns made
    // afterwards.
    auto column = std::make_unique<DMDirectoryListComponent> (folder, wildcard, rowsDeletable, lookAndFeel);
    column->onSelectionChanged = [this] (DMDirectoryListComponent* c) { columnSelectionChanged (c); };
    column->onDeleteRequested = [this] (const juce::File& file)
    {
        if (auto handler = onDeleteRequested)
            handler (file);
    };
    content.addAndMakeVisible (column.get());
    columns.push_back (std::move (column));
    layoutColumns();
}

void DMFileTreeComponent::columnSelectionChanged (DMDirectoryListComponent* column)
{
    // Columns to the right of the changed one go first, whether the new selection is a file or a
    // folder.
    removeColumnsAfter (column);
    if (juce::File (column->getSelectedPath()).isDirectory())
        addColumn (column->getSelectedPath());
    if (auto handler = onSelectionChanged) // last: the owner may refresh the whole tree from here
        handler (column);
}

void DMFileTreeComponent::openSubfolder (const juce::String& folder)
{
    // A folder opens only when the last column has a row for it; otherwise nothing changes.
    if (auto* last = getLastColumn())
        if (last->selectRow (folder))
            addColumn (last->getSelectedPath()); // as the row writes it
}

juce::String DMFileTreeComponent::parentPathOf (const juce::String& path)
{
    const auto sep = juce::File::getSeparatorChar();
    // With '/' as the separator, "/a/b" gives "/a" and "/a" gives "/"; "/" and "a" come back
    // unchanged, which callers use to stop climbing.
    const int cut = path.lastIndexOfChar (sep);
    if (cut < 0)
        return path;
    if (cut == 0)
        return juce::String::charToString (sep);
    return path.substring (0, cut);
}

bool DMFileTreeComponent::openPath (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).exists())
        return false;

    // Collect the levels from the path up to (not including) the root, at most ten of them. The
    // path is taken as the platform writes it (on Windows '/' becomes '\'), as the rows are.
    constexpr int maxLevels = 10;
    // A relative root is not resolved; it becomes the default File.
    const juce::File root (juce::File::isAbsolutePath (rootFolder) ? juce::File (rootFolder) : juce::File());
    juce::StringArray levels;
    bool metRoot = false;
    auto level = juce::File (path).getFullPathName();
    // Eleven checks at most, so the root may lie at most ten levels above the path. Root "/r" and
    // path "/r/a/b" record "/r/a/b" and "/r/a".
    for (int step = 0; step <= maxLevels; ++step)
    {
        // Compared as Files, so the platform's letter-case rule applies, as it does in selectRow.
        if (juce::File (level) == root)
        {
            metRoot = true;
            break;
        }
        levels.add (level);
        level = parentPathOf (level);
    }
    if (! metRoot)
        return false;

    // Levels open top-down: each folder opens its column through the previous one, and a final
    // file is only highlighted. A level no row matches opens nothing, and later levels are looked
    // for in that same last column. onSelectionChanged does not fire from here.
    for (int i = levels.size(); --i >= 0;)
    {
        if (juce::File (levels[i]).isDirectory())
            openSubfolder (levels[i]);
        else if (auto* last = getLastColumn())
            last->selectRow (levels[i]);
    }
    return true;
}

void DMFileTreeComponent::removeColumnsAfter (DMDirectoryListComponent* column)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].get() == column)
        {
            // Pops from the end until the given column is last; a column that is not found leaves
            // every column in place.
            while (columns.size() > i + 1)
                removeLastColumn();
            break;
        }
}

void DMFileTreeComponent::removeLastColumn()
{
    if (columns.empty())
        return;
    content.removeChildComponent (columns.back().get());
    columns.pop_back();
    layoutColumns();
}

void DMFileTreeComponent::clearColumns()
{
    for (auto& column : columns)
        content.removeChildComponent (column.get());
    columns.clear();
    layoutColumns();
}

void DMFileTreeComponent::layoutColumns()
{
    // Nothing is laid out before the first real size; resized() calls this again.
    if (getWidth() < 1 || getHeight() < 1)
        return;

    const int n = juce::jmin (visibleColumns, (int) columns.size());
    if (n <= 0) // no columns (or none visible): nothing to share the width between
    {
        content.setSize (0, getHeight());
        return;
    }

    // A 600-wide tree with three visible columns gives 200 each. With exactly two columns and at
    // least two visible, c is 300 and the columns become 210 and 390.
    const int c = juce::roundToInt ((float) getWidth() / (float) n);
    const int height = getHeight();
    int x = 0;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        int w = c;
        if (columns.size() == 2)
            w = (int) ((float) c * (i == 0 ? 0.7f : 1.3f));
        columns[i]->setBounds (x, 0, w, height);
        x += w;
    }
    content.setSize (x, height);
    // Asks the viewport to start one column width before the right end, toward the newest column.
    viewport.setViewPosition (x - c, 0);
}

void DMFileTreeComponent::resized()
{
    viewport.setBounds (getLocalBounds());
    layoutColumns();
}

void DMFileTreeComponent::paint (juce::Graphics& g)
{
    if (dynamic_cast<ScrollBarLookAndFeel*> (&viewport.getLookAndFeel()) == nullptr)
        return;
    const int thickness = viewport.getScrollBarThickness();
    g.setColour (juce::Colour (0xff181a1c));
    // A strip in the horizontal scroll bar's area, inset by one pixel on each side, drawn only
    // under ScrollBarLookAndFeel.
    g.fillRect (1, getHeight() - thickness + 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, thickness - 2));
}
