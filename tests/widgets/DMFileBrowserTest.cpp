/*
 * Tests DMFileBrowser, a column browser, over a temporary folder tree built fresh for each scene.
 * Rows are found by file name and clicked; the tests then read back column names, widths, the
 * viewport scroll and the recorded callbacks. The checks cover wildcard filtering and sorting, how
 * columns open and close, the chosen path against the selected path, which paths openPath accepts,
 * refresh after disk changes, delete icons, and a refresh run from inside a selection handler.
 */
#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMFileBrowser.h"
#include "widgets/ScrollBarLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Replaces the artwork with a blank 48 px icon and plain grey or white rows so that rendering
// needs no real images. It also counts how often an empty column is drawn.
struct TestLook : ScrollBarLookAndFeel
{
    juce::Image getDeleteButtonImage() override { return icon; }
    juce::Image getDeleteButtonPressedImage() override { return icon; }
    void drawEmptyColumn (juce::Graphics&, juce::Rectangle<float>) override { ++emptyColumns; }
    void drawDirectoryListRow (juce::Graphics& g, const juce::String&, bool highlighted, int w, int h) override
    {
        g.setColour (highlighted ? juce::Colours::white : juce::Colours::grey);
        g.fillRect (0, 0, w, h);
    }

    juce::Image icon { juce::Image::ARGB, 48, 48, true };
    int emptyColumns = 0;
};

/*  root/
      A/ one.vemodel, B/ deep.vemodel, B/C/
      b.vemodel  _x.vemodel  notes.txt  Upper.VEMODEL  */
struct BrowserScene
{
    BrowserScene()
    {
        // createTempFile names an unused path. Creating A/B/C also creates its parents, so root
        // becomes a folder.
        root = juce::File::createTempFile ("browser");
        root.getChildFile ("A/B/C").createDirectory();
        // The names mix extension case, a leading underscore and a non-matching .txt, which the
        // wildcard and sort cases depend on.
        for (auto name : { "A/one.vemodel", "A/B/deep.vemodel", "b.vemodel", "_x.vemodel", "notes.txt", "Upper.VEMODEL" })
            root.getChildFile (name).replaceWithText ("x");
        browser.setBounds (0, 0, 300, 200);
        browser.onSelectionChanged = [this] (const juce::String& p) { selections.add (p); };
        browser.onDeleteRequested = [this] (const juce::File& f) { deletions.add (f.getFullPathName()); };
    }

    // Each scene removes its folder tree when it ends.
    ~BrowserScene() { root.deleteRecursively(); }

    juce::String path (const char* relative) const { return root.getChildFile (relative).getFullPathName(); }
    DMFileTreeComponent& tree() { return browser.getTree(); }

    // Returns an empty list when the column does not exist.
    juce::StringArray namesIn (int column)
    {
        juce::StringArray names;
        auto* c = tree().getColumn (column);
        for (int i = 0; c != nullptr && i < c->getNumRows(); ++i)
            names.add (juce::File (c->getRow (i)->getPath()).getFileName());
        return names;
    }

    // Clicks at (5, 5) on the row whose file name matches, or fails the test naming the row and
    // column.
    void click (int column, const char* name)
    {
        auto* c = tree().getColumn (column);
        ASSERT_NE (c, nullptr);
        for (int i = 0; i < c->getNumRows(); ++i)
            if (juce::File (c->getRow (i)->getPath()).getFileName() == name)
            {
                MouseDriver (*c->getRow (i)).click (5, 5);
                return;
            }
        FAIL() << "no row " << name << " in column " << column;
    }

    std::vector<int> widths()
    {
        std::vector<int> w;
        for (int i = 0; i < tree().getNumColumns(); ++i)
            w.push_back (tree().getColumn (i)->getWidth());
        return w;
    }

    juce::File root;
    TestLook look;
    // The look is declared before the browser, so it is built first and destroyed after it.
    DMFileBrowser browser { &look };
    juce::StringArray selections, deletions;
};
} // namespace

TEST (DMFileBrowser, ListsFoldersAndMatchingFilesSortedByUpperCaseName)
{
    struct Case { const char* wildcard; juce::StringArray names; };
    // The match is case-sensitive, so *.vemodel skips Upper.VEMODEL. The sort compares upper-case
    // names, and '_' comes after 'U' in ASCII, so _x.vemodel comes last. Folders are always
    // listed, even when a two-pattern list matches no file.
    const Case cases[] = {
        { "*.vemodel", { "A", "b.vemodel", "_x.vemodel" } },
        { "*", { "A", "b.vemodel", "notes.txt", "Upper.VEMODEL", "_x.vemodel" } },
        { "*.vemodel;*.txt", { "A" } },
        { "*.VEMODEL", { "A", "Upper.VEMODEL" } },
    };
    for (const auto& c : cases)
    {
        BrowserScene s;
        s.browser.setRootFolder (s.root.getFullPathName(), c.wildcard);
        EXPECT_EQ (s.namesIn (0), c.names) << c.wildcard;
    }

    BrowserScene s;
    // A missing root gives one column with no rows, and that column is drawn as empty once.
    s.browser.setRootFolder (s.root.getFullPathName() + "/missing", "*");
    EXPECT_EQ (s.tree().getLastColumn()->getNumRows(), 0);
    renderComponent (s.browser);
    EXPECT_EQ (s.look.emptyColumns, 1);
}

TEST (DMFileBrowser, ClickingFoldersOpensColumnsAndFilesCutThemBack)
{
    BrowserScene s;
    s.browser.setRootFolder (s.root.getFullPathName(), "*.vemodel");
    EXPECT_EQ (s.widths(), std::vector<int> ({ 300 }));

    s.click (0, "A");
    // Half of 300 is 150: 0.7 × 150 = 105 and 1.3 × 150 = 195.
    EXPECT_EQ (s.widths(), std::vector<int> ({ 105, 195 })); // 0.7 and 1.3 of half the width
    EXPECT_EQ (s.namesIn (1), juce::StringArray ({ "B", "one.vemodel" }));
    s.click (1, "B");
    // From three columns on, each column is 100 wide. With four, the viewport scrolls 100 so that
    // the last three fill the 300 px.
    EXPECT_EQ (s.widths(), std::vector<int> ({ 100, 100, 100 }));
    s.click (2, "C");
    EXPECT_EQ (s.widths(), std::vector<int> ({ 100, 100, 100, 100 }));
    EXPECT_EQ (s.tree().getViewport().getViewPositionX(), 100); // scrolled to the last three

    // Choosing a file in column 1 drops every column to its right and opens none.
    s.click (1, "one.vemodel"); // a file in a middle column: columns to its right go, none opens
    EXPECT_EQ (s.tree().getNumColumns(), 2);
    EXPECT_EQ (s.browser.getSelectedPath(), s.path ("A/one.vemodel"));
    EXPECT_TRUE (s.tree().getColumn (1)->getRow (1)->isHighlighted());
    EXPECT_FALSE (s.tree().getColumn (1)->getRow (0)->isHighlighted());
    // Every click, folder or file, is reported in order.
    EXPECT_EQ (s.selections, juce::StringArray (s.path ("A"), s.path ("A/B"), s.path ("A/B/C"), s.path ("A/one.vemodel")));
}

TEST (DMFileBrowser, TheChosenPathIsTheFolderOrFileClickedLast)
{
    BrowserScene s;
    s.browser.setRootFolder (s.root.getFullPathName(), "*.vemodel");
    // The chosen path is empty before any click.
    EXPECT_EQ (s.browser.getChosenPath(), "");

    // (row clicked, in column; what the user chose then)
    const struct { int column; const char* row; const char* chosen; } steps[] = {
        { 0, "A", "A" },                          // the folder's own column has no selection yet
        { 1, "B", "A/B" },
        { 2, "deep.vemodel", "A/B/deep.vemodel" },
        { 1, "one.vemodel", "A/one.vemodel" },
        { 0, "b.vemodel", "b.vemodel" },
    };
    for (const auto& step : steps)
    {
        s.click (step.column, step.row);
        EXPECT_EQ (s.browser.getChosenPath(), s.path (step.chosen)) << step.row;
    }

    // a refresh reopens a chosen folder
    s.click (0, "A");
    s.click (1, "B");
    // The last click was a folder, so the selected path is empty while the chosen path is A/B.
    EXPECT_EQ (s.browser.getSelectedPath(), "");
    s.browser.refresh();
    // Refresh reopens the root, A and B columns.
    EXPECT_EQ (s.tree().getNumColumns(), 3);
    EXPECT_EQ (s.browser.getChosenPath(), s.path ("A/B"));

    // a second root column beside the first has chosen nothing
    s.browser.setRootFolder (s.root.getFullPathName(), "*.vemodel");
    EXPECT_EQ (s.browser.getChosenPath(), "");
}

TEST (DMFileBrowser, OpensAPathBelowTheRootOnly)
{
    struct Case { juce::String relative; bool opens; int columns; };
    const Case cases[] = {
        { "A/B/deep.vemodel", true, 3 }, { "A/B", true, 3 }, { "A", true, 2 }, { "", true, 1 },
        { "A/B/gone.vemodel", false, 1 }, { "..", false, 1 },
    };
    for (const auto& c : cases)
    {
        BrowserScene s;
        s.browser.setRootFolder (s.root.getFullPathName(), "*.vemodel");
        const auto target = c.relative.isEmpty() ? s.root.getFullPathName() : s.path (c.relative.toRawUTF8());
        EXPECT_EQ (s.browser.openPath (target), c.opens) << c.relative;
        EXPECT_EQ (s.tree().getNumColumns(), c.columns) << c.relative;
    }

    // written otherwise than the root: the platform's rules decide (Windows takes '/' and any case)
    {
        BrowserScene s;
        s.browser.setRootFolder (s.root.getFullPathName(), "*.vemodel");
        const auto deep = s.path ("A/B/deep.vemodel");
        // Flips the case of the whole path; only a case-insensitive file system opens it.
        const auto other = deep.toUpperCase() == deep ? deep.toLowerCase() : deep.toUpperCase();
        EXPECT_EQ (s.browser.openPath (other), ! juce::File::areFileNamesCaseSensitive());
        if (! juce::File::areFileNamesCaseSensitive())
        {
            EXPECT_EQ (s.browser.getSelectedPath(), deep) << "the row as the folder writes it";
            EXPECT_EQ (s.tree().getNumColumns(), 3);
        }
        s.tree().clearColumns();
        // Resets to a single root column before the next openPath.
        s.tree().setRootFolder (s.root.getFullPathName());
        // On Windows the native path uses backslashes; the same path written with '/' still opens.
        EXPECT_TRUE (s.browser.openPath (deep.replaceCharacter ('\\', '/')));
        EXPECT_EQ (s.browser.getSelectedPath(), deep);
    }

    BrowserScene s;
    s.browser.setRootFolder (s.root.getFullPathName(), "*.vemodel");
    // An empty path opens nothing.
    EXPECT_FALSE (s.browser.openPath (""));
    ASSERT_TRUE (s.browser.openPath (s.path ("A/B/deep.vemodel")));
    EXPECT_EQ (s.browser.getSelectedPath(), s.path ("A/B/deep.vemodel"));
    // Opening a file also selects its folders in the columns to the left.
    EXPECT_EQ (s.tree().getColumn (0)->getSelectedPath(), s.path ("A"));
    EXPECT_TRUE (s.selections.isEmpty()); // opening is not a user choice

    // ten levels below the root open, eleven do not
    juce::String ten = "A", eleven;
    // ten is A/L2/…/L10, ten levels under the root, which gives 11 columns with the root. The
    // eleventh level is refused and leaves the columns as they were.
    for (int i = 2; i <= 10; ++i)
        ten += "/L" + juce::String (i);
    eleven = ten + "/L11";
    s.root.getChildFile (eleven).createDirectory();
    s.tree().clearColumns();
    s.tree().setRootFolder (s.root.getFullPathName());
    EXPECT_TRUE (s.browser.openPath (s.path (ten.toRawUTF8())));
    EXPECT_EQ (s.tree().getNumColumns(), 11);
    EXPECT_FALSE (s.browser.openPath (s.path (eleven.toRawUTF8())));
    EXPECT_EQ (s.tree().getNumColumns(), 11);
}

TEST (DMFileBrowser, RefreshRereadsAndReopensTheSelection)
{
    BrowserScene s;
    s.browser.setRootFolder (s.root.getFullPathName(), "*.vemodel");
    ASSERT_TRUE (s.browser.openPath (s.path ("A/B/deep.vemodel")));
    const auto held = s.browser.getSelectedPath();

    // Refresh rereads the folders, so the new file shows in column 2 while the selection is kept.
    s.root.getChildFile ("A/B/new.vemodel").replaceWithText ("x");
    s.browser.refresh();
    EXPECT_EQ (s.tree().getNumColumns(), 3);
    EXPECT_EQ (s.namesIn (2), juce::StringArray ({ "C", "deep.vemodel", "new.vemodel" }));
    EXPECT_EQ (s.browser.getSelectedPath(), held);

    // the selected file is gone: the columns reopen down to its folder
    s.root.getChildFile ("A/B/deep.vemodel").deleteFile();
    s.browser.refresh();
    // held is a copy, so it keeps its text after the selection is cleared.
    EXPECT_EQ (held, s.path ("A/B/deep.vemodel")); // the copy handed out earlier is still whole
    EXPECT_EQ (s.tree().getNumColumns(), 3);
    EXPECT_EQ (s.namesIn (2), juce::StringArray ({ "C", "new.vemodel" }));
    EXPECT_EQ (s.browser.getSelectedPath(), "");
    // With the file gone, column 1 still selects A/B and nothing is selected in column 2.
    EXPECT_EQ (s.tree().getColumn (1)->getSelectedPath(), s.path ("A/B"));

    // a second root without a refresh sits beside the first; no columns lay out as nothing
    s.browser.setRootFolder (s.root.getFullPathName(), "*.vemodel");
    // Without a refresh the new root column is added beside the three open ones.
    EXPECT_EQ (s.tree().getNumColumns(), 4);
    s.tree().clearColumns();
    s.tree().layoutColumns();
    // Laying out with no columns selects nothing.
    EXPECT_EQ (s.browser.getSelectedPath(), "");
}

TEST (DMFileBrowser, DeleteIconsOnFileRowsReportTheFile)
{
    BrowserScene s;
    // Set before setRootFolder so that the rows are built with their icons.
    s.tree().rowsDeletable = true;
    s.browser.setRootFolder (s.root.getFullPathName(), "*.vemodel");
    auto* column = s.tree().getColumn (0);
    EXPECT_FALSE (column->getRow (0)->hasDeleteButton()); // folder A
    auto* file = column->getRow (1);
    ASSERT_TRUE (file->hasDeleteButton());
    // The icon is a 24 px square at the row's top right. Folder rows get none.
    EXPECT_EQ (file->getDeleteButton().getBounds(), juce::Rectangle<int> (file->getWidth() - 24, 0, 24, 24));
    MouseDriver (file->getDeleteButton()).click (3, 3);
    EXPECT_EQ (s.deletions, juce::StringArray (s.path ("b.vemodel")));
    // The browser only reports the file, and the file is still on disk.
    EXPECT_TRUE (s.root.getChildFile ("b.vemodel").existsAsFile()); // the browser deletes nothing
}

TEST (DMFileBrowser, ASelectionHandlerMayRefreshTheWholeBrowser)
{
    BrowserScene s;
    s.browser.setRootFolder (s.root.getFullPathName(), "*.vemodel");
    s.click (0, "A");
    // The handler runs while the row's click is still in progress, and its refresh deletes that
    // row and column. The browser must still end with the file selected and two columns.
    s.browser.onSelectionChanged = [&] (const juce::String& p)
    {
        s.selections.add (p);
        s.browser.refresh(); // deletes the column and row whose click is still running
    };
    s.click (1, "one.vemodel");
    EXPECT_EQ (s.selections[s.selections.size() - 1], s.path ("A/one.vemodel"));
    EXPECT_EQ (s.tree().getNumColumns(), 2);
    EXPECT_EQ (s.browser.getSelectedPath(), s.path ("A/one.vemodel"));
}
