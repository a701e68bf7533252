/*
 * Drives the whole preset browser through the fixture: writeLibrary lays out three categories and
 * six presets whose marker values rise from 0.1 for Init to 0.6 for Pad in browse order, and
 * openWindow opens the window on the processor. Each test then checks three things together: the
 * files in the user folder, the library's current preset and the processor's marker, and what the
 * bar, lists and panel show. The failure tests damage files or folders after the window has
 * scanned them, so the browser only meets the fault when it acts on a preset.
 */
#include "tests/support/PresetBrowserFixture.h"

#include <cstring>
#include <functional>
#include <iostream>

// The preset browser on a real processor and a temporary product folder, driven by mouse clicks.

TEST_F (PresetBrowserFixture, ListsCategoriesAndLoadsTheClickedPreset)
{
    writeLibrary();
    openWindow();
    // Category rows show folder names without their number prefixes, in prefix order, with the
    // user category last.
    EXPECT_EQ (rowTexts (view().getCategoryList()), juce::StringArray ({ "Natural Voices", "Keys", "User Presets" }));
    EXPECT_EQ (rowTexts (view().getPresetList()), juce::StringArray ({ "Init", "Breath" }));
    EXPECT_EQ (selectedRowIndex (view().getCategoryList()), 0);
    EXPECT_EQ (selectedRowIndex (view().getPresetList()), 0);
    EXPECT_EQ (view().getPresetBar().shownPreset.name, "Init");

    // Rows are clicked only after reveal has opened the browser.
    reveal();
    click (row (view().getCategoryList(), "User Presets"));
    EXPECT_EQ (rowTexts (view().getPresetList()), juce::StringArray ({ "Mine", "MyPad", "Pad" }));
    EXPECT_NEAR (marker(), 0.1f, 1e-6f) << "showing a category loads nothing";

    click (row (view().getPresetList(), "MyPad"));
    EXPECT_NEAR (marker(), 0.5f, 1e-6f);
    // The row reads MyPad while the file is My.Pad.vepatch, so the file name is what proves the
    // right patch loaded.
    EXPECT_EQ (library().getCurrentPreset().file.getFileName(), "My.Pad.vepatch");
    EXPECT_EQ (view().getPresetBar().shownPreset.name, "MyPad");
    EXPECT_TRUE (view().getPresetBar().shownPreset.valid);
    EXPECT_TRUE (view().getPanel().saveButton.enabled) << "a user preset can be saved over";

    click (row (view().getCategoryList(), "Keys"));
    click (row (view().getPresetList(), "Glass"));
    EXPECT_NEAR (marker(), 0.3f, 1e-6f);
    EXPECT_FALSE (view().getPanel().saveButton.enabled) << "factory presets cannot be saved over";
}

TEST_F (PresetBrowserFixture, PreviousAndNextWalkTheLibraryAndStopAtItsEnds)
{
    writeLibrary();
    openWindow();
    auto& bar = view().getPresetBar();
    // At start the current preset is Init, the very first, so there is nothing before it.
    EXPECT_FALSE (bar.previousButton.enabled);

    const char* walk[] = { "Breath", "Glass", "Mine", "MyPad", "Pad" };
    const float markers[] = { 0.2f, 0.3f, 0.4f, 0.5f, 0.6f };
    // The walk crosses category borders (Breath to Glass, Glass to Mine), and each step loads the
    // preset whose marker comes next, 0.1 higher each time.
    for (int i = 0; i < 5; ++i)
    {
        click (bar.nextButton);
        EXPECT_EQ (bar.shownPreset.name, walk[i]);
        EXPECT_NEAR (marker(), markers[i], 1e-6f) << walk[i];
        EXPECT_EQ (view().getCurrentCategory(), library().getCurrentPreset().categoryIndex) << "the lists follow";
        EXPECT_EQ (selectedRowIndex (view().getCategoryList()), view().getCurrentCategory());
    }
    EXPECT_FALSE (bar.nextButton.enabled);

    // a click on the disabled button does nothing; asked anyway (the buttons can be stale), the
    // last preset stays and nothing called "error" appears
    click (bar.nextButton);
    // nextClicked is called directly, past the disabled button, to cover a bar whose enabled state
    // is stale.
    view().nextClicked();
    EXPECT_EQ (bar.shownPreset.name, "Pad");
    EXPECT_TRUE (library().getCurrentPreset().valid);
    EXPECT_NEAR (marker(), 0.6f, 1e-6f);

    for (const char* name : { "MyPad", "Mine", "Glass", "Breath", "Init" })
    {
        click (bar.previousButton);
        EXPECT_EQ (bar.shownPreset.name, name);
    }
    EXPECT_FALSE (bar.previousButton.enabled);
    // Asked for a preset before the first, the library stays on category 0, preset 0.
    view().previousClicked();
    EXPECT_EQ (library().getCurrentPreset().presetIndex, 0);
    EXPECT_EQ (library().getCurrentPreset().categoryIndex, 0);
}

TEST_F (PresetBrowserFixture, EmptyCategoriesArePassedOver)
{
    // A hand-built library: an empty category sits between two that have one preset each, and
    // there are no user presets.
    writePreset ("Factory Presets/01_Natural Voices/01_Init.vepatch", 0.1f);
    product().getChildFile ("Factory Presets/02_Empty").createDirectory();
    writePreset ("Factory Presets/03_Keys/01_Glass.vepatch", 0.3f);
    openWindow();

    // Next from Init has to skip 02_Empty and land on Glass.
    click (view().getPresetBar().nextButton);
    EXPECT_EQ (library().getCurrentPreset().name, "Glass");
    EXPECT_FALSE (view().getPresetBar().nextButton.enabled) << "the user category is empty";
    click (view().getPresetBar().previousButton);
    EXPECT_EQ (library().getCurrentPreset().name, "Init");
}

TEST_F (PresetBrowserFixture, APresetWhoseFileVanishedChangesNothing)
{
    writeLibrary();
    openWindow();
    // 0.9 belongs to no preset, so any load, even a partial one, would show in the marker.
    setMarker (0.9f);
    // The file goes after the scan, so Breath still has a row that points at nothing.
    product().getChildFile ("Factory Presets/01_Natural Voices/02_Breath.vepatch").deleteFile();

    reveal();
    click (row (view().getPresetList(), "Breath"));
    // Next from Init leads to the missing Breath as well, and has to fail the same way.
    click (view().getPresetBar().nextButton);

    EXPECT_NEAR (marker(), 0.9f, 1e-6f);
    EXPECT_EQ (library().getCurrentPreset().name, "Init");
    EXPECT_TRUE (library().getCurrentPreset().valid);
    EXPECT_EQ (view().getPresetBar().shownPreset.name, "Init");
    EXPECT_EQ (selectedRowIndex (view().getPresetList()), 0) << "the loaded preset keeps the mark";
}

TEST_F (PresetBrowserFixture, APatchWithADamagedStateChangesNothing)
{
    writeLibrary();
    openWindow();
    reveal();
    click (row (view().getCategoryList(), "User Presets"));
    click (row (view().getPresetList(), "Mine"));
    setMarker (0.9f);
    juce::MemoryBlock hostState;
    // The whole host state is kept, so the check below covers every parameter, not just the
    // marker.
    processor->getStateInformation (hostState);

    // damaged after the scan: Pad's state cut inside its envelopes behind a header that tells the
    // cut size, MyPad's cut the same way behind its old header, which now claims more than is there
    const auto cut = [this] (const juce::String& name, bool fixHeader)
    {
        const auto file = userFolder().getChildFile (name);
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        // Only the first 716 bytes of the file are kept.
        data.setSize (16 + 700);
        if (fixHeader)
        {
            // The 4 bytes at offset 12 get the new total of 716 in native byte order, so Pad's
            // header matches its cut length while MyPad's keeps the old, larger one.
            const juce::uint32 size = 16 + 700;
            std::memcpy (static_cast<char*> (data.getData()) + 12, &size, 4);
        }
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
    };
    cut ("Pad.vepatch", true);
    cut ("My.Pad.vepatch", false);

    for (const char* name : { "Pad", "MyPad" })
    {
        SCOPED_TRACE (name);
        click (row (view().getPresetList(), name));
        EXPECT_NEAR (marker(), 0.9f, 1e-6f);
        juce::MemoryBlock now;
        processor->getStateInformation (now);
        // Byte for byte the same: a failed load leaves no part of a damaged patch in the
        // processor.
        EXPECT_EQ (now, hostState);
        EXPECT_EQ (library().getCurrentPreset().name, "Mine");
        EXPECT_TRUE (library().getCurrentPreset().valid);
        EXPECT_EQ (view().getPresetBar().shownPreset.name, "Mine");
        EXPECT_EQ (selectedRowIndex (view().getPresetList()), 0) << "the loaded preset keeps the mark";
    }
    // Next from Mine leads to the damaged MyPad, so the current preset stays Mine.
    click (view().getPresetBar().nextButton);
    EXPECT_EQ (library().getCurrentPreset().name, "Mine") << "next stops at the damaged preset";
    EXPECT_NEAR (marker(), 0.9f, 1e-6f);
}

TEST_F (PresetBrowserFixture, SaveAsCreatesAUserPresetAndOverwriteAsks)
{
    writeLibrary();
    openWindow();
    reveal();
    // 0.77 is set before the form opens, and the reload at the end proves that this value was
    // saved.
    setMarker (0.77f);

    click (view().getPanel().saveAsButton);
    auto& form = view().getSaveAsForm();
    ASSERT_TRUE (shown (form));
    EXPECT_EQ (form.nameField.getText(), "Init");
    setMarker (0.12f); // what is saved is the state when the form opened

    type (form, "Fresh Pad");
    ASSERT_TRUE (form.saveButton.isVisible() && form.saveButton.enabled);
    // Return confirms just as the Save button does.
    form.textEditorReturnKeyPressed (form.nameField);
    EXPECT_FALSE (shown (form));
    EXPECT_TRUE (userFolder().getChildFile ("Fresh Pad.vepatch").existsAsFile());
    EXPECT_EQ (library().getCurrentPreset().name, "Fresh Pad");
    // Category 2 is User Presets, the third row, where the new preset is listed in alphabetical
    // order.
    EXPECT_EQ (view().getCurrentCategory(), 2);
    EXPECT_EQ (rowTexts (view().getPresetList()), juce::StringArray ({ "Fresh Pad", "Mine", "MyPad", "Pad" }));
    // A successful save lets go of the state captured when the form opened.
    EXPECT_EQ (form.getPendingState(), nullptr);

    click (row (view().getPresetList(), "Fresh Pad"));
    // The marker is cleared and Fresh Pad is loaded again through Mine, so 0.77 can only come from
    // the file.
    setMarker (0.0f);
    click (row (view().getPresetList(), "Mine"));
    click (row (view().getPresetList(), "Fresh Pad"));
    EXPECT_NEAR (marker(), 0.77f, 1e-6f);

    // the current user preset's name comes pre-filled, so the form asks at once
    click (view().getPanel().saveAsButton);
    EXPECT_EQ (form.nameField.getText(), "Fresh Pad");
    EXPECT_TRUE (form.overwriteButton.isVisible());
    EXPECT_FALSE (form.saveButton.isVisible());
    click (form.cancelButton);
    EXPECT_FALSE (shown (form));
    EXPECT_EQ (form.getPendingState(), nullptr);
}

// Every typed name either asks before replacing (Overwrite) or is refused; no key or click
// replaces or adds a file without the Overwrite button.
TEST_F (PresetBrowserFixture, TypedNamesNeverReplaceSilently)
{
    writeLibrary();
    openWindow();
    reveal();

    struct Case
    {
        const char* typed;
        bool asksToOverwrite;
        bool toldRefused;
    };
    const Case cases[] = {
        { "My.Pad", true, false }, // shown as MyPad: the file name decides
        { "pad", true, false },    // the library treats letter case as the same file
        { "MYPAD", false, false }, // a new file beside My.Pad.vepatch
        { "a/b", false, true },  { "..", false, true }, { "con", false, true }, { "c:x", false, true },
        { "", false, false },      { "x", false, false },
    };

    auto& form = view().getSaveAsForm();
    // Snapshot of the user files; every refused or unoffered case must leave them exactly as they
    // are.
    const auto before = userFiles();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        click (view().getPanel().saveAsButton);
        type (form, c.typed);

        EXPECT_EQ (form.overwriteButton.isVisible(), c.asksToOverwrite);
        EXPECT_EQ (form.getStatusText() == PMSaveAs::refusedNameText, c.toldRefused);
        const bool offersSave = form.saveButton.isVisible() && form.saveButton.enabled;
        // Save is offered only to a name that is neither taken nor refused and has at least two
        // characters: "x" and "" get no Save, "MYPAD" does.
        EXPECT_EQ (offersSave, ! c.asksToOverwrite && ! c.toldRefused && juce::String (c.typed).length() >= 2);

        if (! offersSave)
        {
            // Both Return and a click on Save are tried, and neither may close the form or write a
            // file.
            form.textEditorReturnKeyPressed (form.nameField);
            click (form.saveButton);
            EXPECT_TRUE (shown (form));
            EXPECT_EQ (userFiles(), before);
        }
        // Cancel after each case, so the next one starts from a freshly opened form.
        click (form.cancelButton);
    }

    click (view().getPanel().saveAsButton);
    type (form, "pad");
    click (form.overwriteButton);
    const auto after = userFiles();
    // Typed in lower case, the name overwrites the existing Pad.vepatch instead of adding a
    // pad.vepatch next to it.
    EXPECT_EQ (after.size(), before.size()) << "Overwrite replaced Pad.vepatch itself";
    EXPECT_EQ (library().getCurrentPreset().file.getFileName(), "Pad.vepatch");
}

TEST_F (PresetBrowserFixture, SpacesAroundATypedNameAreNotPartOfIt)
{
    writeLibrary();
    openWindow();
    reveal();
    auto& form = view().getSaveAsForm();

    click (view().getPanel().saveAsButton);
    // The name is trimmed to "Pad", which matches an existing user preset.
    type (form, "  Pad ");
    EXPECT_TRUE (form.overwriteButton.isVisible()) << "the preset Pad is there";
    // Trimmed to "x", one character, so Save shows but stays off.
    type (form, " x  ");
    EXPECT_TRUE (form.saveButton.isVisible());
    EXPECT_FALSE (form.saveButton.enabled) << "one character is too short a name";
    type (form, "  Lead  ");
    ASSERT_TRUE (form.saveButton.isVisible() && form.saveButton.enabled);
    click (form.saveButton);

    EXPECT_FALSE (shown (form));
    EXPECT_TRUE (userFolder().getChildFile ("Lead.vepatch").existsAsFile());
    // The three user presets plus Lead.
    EXPECT_EQ (userFiles().size(), 4u);
    EXPECT_EQ (library().getCurrentPreset().name, "Lead");
    EXPECT_EQ (rowTexts (view().getPresetList()), juce::StringArray ({ "Lead", "Mine", "MyPad", "Pad" }));
}

TEST_F (PresetBrowserFixture, SaveRewritesTheCurrentPresetsOwnFile)
{
    writeLibrary();
    openWindow();
    reveal();
    click (row (view().getCategoryList(), "User Presets"));
    click (row (view().getPresetList(), "MyPad"));

    setMarker (0.33f);
    click (view().getPanel().saveButton);

    // Save writes the current file, My.Pad.vepatch, and never a file named after the shown name.
    EXPECT_FALSE (userFolder().getChildFile ("MyPad.vepatch").exists());
    EXPECT_EQ (userFiles().size(), 3u);
    // The marker is cleared and MyPad is reloaded through Mine, so 0.33 can only come from the
    // rewritten file.
    setMarker (0.0f);
    click (row (view().getPresetList(), "Mine"));
    click (row (view().getPresetList(), "MyPad"));
    EXPECT_NEAR (marker(), 0.33f, 1e-6f);
}

TEST_F (PresetBrowserFixture, AFailedSaveSaysSoAndChangesNothing)
{
    writeLibrary();
    openWindow();
    reveal();
    click (row (view().getCategoryList(), "User Presets"));
    click (row (view().getPresetList(), "Mine"));
    auto& form = view().getSaveAsForm();

    // Save as, into a name whose file cannot be written (a folder is in the way, which stops root too;
    // a read-only folder is the next test)
    userFolder().getChildFile ("Blocked.vepatch").createDirectory();
    const auto before = userFiles();
    click (view().getPanel().saveAsButton);
    type (form, "Blocked");
    click (form.overwriteButton);
    EXPECT_TRUE (shown (form));
    EXPECT_EQ (form.getStatusText(), PMSaveAs::saveFailedText);
    ASSERT_NE (form.getPendingState(), nullptr) << "the captured state is kept for another try";
    EXPECT_EQ (userFiles(), before);
    EXPECT_EQ (library().getCurrentPreset().name, "Mine");

    // another name works with the same captured state, and writes it with a single header
    type (form, "Unblocked");
    click (form.saveButton);
    EXPECT_FALSE (shown (form));
    click (row (view().getPresetList(), "Pad"));
    click (row (view().getPresetList(), "Unblocked"));
    EXPECT_NEAR (marker(), 0.4f, 1e-6f);

    // Save over the current preset, whose file has been replaced by a folder
    click (row (view().getPresetList(), "Mine"));
    // Mine's file is replaced by an empty folder of the same name while Mine stays current.
    userFolder().getChildFile ("Mine.vepatch").deleteFile();
    userFolder().getChildFile ("Mine.vepatch").createDirectory();
    const auto beforeSave = userFiles();
    click (view().getPanel().saveButton);
    EXPECT_TRUE (shown (form)) << "the form offers the state for another name";
    EXPECT_EQ (form.getStatusText(), PMSaveAs::saveFailedText);
    EXPECT_EQ (userFiles(), beforeSave);
    click (form.cancelButton);
}

TEST_F (PresetBrowserFixture, AReadOnlyUserFolderRefusesTheSave)
{
    writeLibrary();
    userFolder().setReadOnly (true);
    // If a probe file can still be created, the folder does not stop writes for this user and the
    // test is skipped.
    if (userFolder().getChildFile ("probe").create().wasOk())
        GTEST_SKIP() << "running as root: a read-only folder does not stop writes (the folder-in-the-way case covers root)";

    openWindow();
    reveal();
    const auto before = userFiles();
    auto& form = view().getSaveAsForm();
    click (view().getPanel().saveAsButton);
    type (form, "Read Only");
    click (form.saveButton);
    EXPECT_TRUE (shown (form));
    EXPECT_EQ (form.getStatusText(), PMSaveAs::saveFailedText);
    EXPECT_EQ (userFiles(), before);
    // The failed save leaves Init, loaded at startup, as the current preset.
    EXPECT_EQ (library().getCurrentPreset().name, "Init");
}

TEST_F (PresetBrowserFixture, DeleteAsksAndRemovesOnlyUserPresets)
{
    writeLibrary();
    openWindow();
    reveal();
    // The browser opens on the first factory category, and none of its rows may carry an icon.
    for (int i = 0; i < view().getPresetList().getNumRows(); ++i)
        EXPECT_FALSE (view().getPresetList().getRow (i)->getDeleteButton().isVisible()) << "factory rows have no delete icon";

    click (row (view().getCategoryList(), "User Presets"));
    click (row (view().getPresetList(), "MyPad"));
    auto& dialogue = view().getDialogue();

    // Pad's icon is clicked while MyPad is current, so asking to delete does not load the row.
    click (row (view().getPresetList(), "Pad").getDeleteButton());
    ASSERT_TRUE (shown (dialogue));
    EXPECT_EQ (dialogue.titleLabel.getText(), "Delete preset?");
    EXPECT_EQ (dialogue.messageLabel.getText(), "Pad");
    click (dialogue.cancelButton);
    EXPECT_FALSE (shown (dialogue));
    EXPECT_TRUE (userFolder().getChildFile ("Pad.vepatch").existsAsFile());

    click (row (view().getPresetList(), "Mine").getDeleteButton());
    click (dialogue.deleteButton);
    EXPECT_FALSE (shown (dialogue));
    EXPECT_FALSE (userFolder().getChildFile ("Mine.vepatch").exists());
    EXPECT_EQ (rowTexts (view().getPresetList()), juce::StringArray ({ "MyPad", "Pad" }));
    // Mine held position 0; once it is gone MyPad moves to position 0 and is still current.
    EXPECT_EQ (library().getCurrentPreset().name, "MyPad") << "the current preset follows its new position";
    EXPECT_EQ (selectedRowIndex (view().getPresetList()), 0);

    // the current preset itself: the bar dims, and previous, next and Save go off
    click (row (view().getPresetList(), "MyPad").getDeleteButton());
    click (dialogue.deleteButton);
    EXPECT_FALSE (view().getPresetBar().shownPreset.valid);
    EXPECT_FALSE (view().getPresetBar().nextButton.enabled);
    EXPECT_FALSE (view().getPresetBar().previousButton.enabled);
    EXPECT_FALSE (view().getPanel().saveButton.enabled);

    // a factory preset is never deleted, even when asked directly
    controller().deletePreset (0, 0);
    EXPECT_TRUE (product().getChildFile ("Factory Presets/01_Natural Voices/01_Init.vepatch").existsAsFile());
}

// A delete that fails changes nothing: the file and the list stay, and so does the current preset
// with everything that follows it (the bar, its buttons, Save and the host state's reference).
TEST_F (PresetBrowserFixture, AFailedDeleteChangesNothing)
{
    // Fetched again on each call, so checks always look at the path rather than at an older File
    // value.
    const auto mine = [this] { return userFolder().getChildFile ("Mine.vepatch"); };
    struct Way
    {
        const char* what;
        std::function<bool()> block;   // false when it cannot stop a delete here
    };
    const Way ways[] = {
        { "a read-only folder", [this]
          {
              userFolder().setReadOnly (true);
              const auto probe = userFolder().getChildFile ("probe");
              // The folder blocks only if a probe file cannot be created in it; the probe is
              // removed again so it never shows up among the user files.
              const bool binds = ! probe.create().wasOk();
              probe.deleteFile();
              return binds;
          } },
        // stops root as well: a folder that is not empty is not deleted as a file
        { "a folder in the file's place", [mine]
          {
              // create() on a child makes the folder at Mine.vepatch's path as well, and the
              // folder is not empty.
              return mine().deleteFile() && mine().getChildFile ("inside").create().wasOk();
          } },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.what);
        // Each way starts from a new window, a new processor and a freshly written library.
        window.reset();
        processor.reset();
        // The earlier way may have left the folder read-only; clearing that recursively lets
        // deleteRecursively remove it.
        userFolder().setReadOnly (false, true);
        userFolder().deleteRecursively();
        writeLibrary();
        openWindow();
        reveal();
        click (row (view().getCategoryList(), "User Presets"));
        click (row (view().getPresetList(), "Mine"));
        // A way that cannot block for the current user is reported and passed over rather than
        // failed.
        if (! way.block())
        {
            std::cout << "skipped " << way.what << ": it does not stop a delete for this user\n";
            continue;
        }

        click (row (view().getPresetList(), "Mine").getDeleteButton());
        click (view().getDialogue().deleteButton);
        EXPECT_TRUE (mine().exists());
        EXPECT_EQ (rowTexts (view().getPresetList()), juce::StringArray ({ "Mine", "MyPad", "Pad" }));
        EXPECT_TRUE (library().getCurrentPreset().valid);
        EXPECT_EQ (library().getCurrentPreset().name, "Mine");

        // the window refreshes the browser after every change of the processor
        controller().showCurrentPreset();
        EXPECT_TRUE (view().getPresetBar().shownPreset.valid);
        EXPECT_TRUE (view().getPresetBar().nextButton.enabled);
        EXPECT_TRUE (view().getPanel().saveButton.enabled);
        juce::MemoryBlock hostState, patch;
        processor->getStateInformation (hostState);
        processor->saveState (patch, true);
        // A host state 8 bytes longer than the bare patch from saveState is taken as still naming
        // the preset.
        EXPECT_EQ (hostState.getSize(), patch.getSize() + 8) << "the host state names the preset";
    }
}

TEST_F (PresetBrowserFixture, NoValidPresetShowsAnEmptyBrowser)
{
    openWindow(); // an empty product folder: the compiled-in state, no library preset
    EXPECT_FALSE (library().getCurrentPreset().valid);
    // Both must work with no valid preset and leave the browser empty.
    controller().showCurrentPreset();
    controller().updatePresetName();
    reveal();

    // -1 means that no category is current and none is selected.
    EXPECT_EQ (view().getCurrentCategory(), -1);
    EXPECT_EQ (view().getPresetList().getNumRows(), 0);
    EXPECT_EQ (selectedRowIndex (view().getCategoryList()), -1);
    EXPECT_FALSE (view().getPresetBar().nextButton.enabled);
    EXPECT_FALSE (view().getPresetBar().previousButton.enabled);
    const auto picture = renderComponent (*window);
    // Even with no rows, the rendered window has ink in this region.
    EXPECT_TRUE (hasInk (picture, { 300 + 19, 20 + 71, 180, 200 }));
}

TEST_F (PresetBrowserFixture, BackdropAndFrameEdgeCloseTheBrowser)
{
    writeLibrary();
    openWindow();
    reveal();
    // The open form holds a captured state, which closing the browser has to release.
    click (view().getPanel().saveAsButton);
    ASSERT_NE (view().getSaveAsForm().getPendingState(), nullptr);

    // the outer 11 pixels of the frame belong to the backdrop
    EXPECT_FALSE (view().hitTest (5, 100));
    EXPECT_TRUE (view().hitTest (11, 100));
    EXPECT_FALSE (view().hitTest (view().getWidth() - 11, 100));
    // A click on the backdrop closes the browser, and the form with its pending state goes too.
    click (view().getBackground());
    EXPECT_FALSE (view().isOpen());
    EXPECT_FALSE (shown (view().getBackground()));
    EXPECT_FALSE (shown (view().getSaveAsForm()));
    EXPECT_EQ (view().getSaveAsForm().getPendingState(), nullptr);
}
