// Saving, reverting, opening and deleting model files from the model page and the model browser,
// on a real editor over the test run's own product folder.

#include "editor/SimpleXYPad.h"
#include "engine/storage/SafeFileWriter.h"
#include "tests/editor/EditorTestFixture.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/StateBlocks.h"

#include <algorithm>
#include <thread>

namespace
{
    struct ModelFiles : EditorFixture
    {
        void SetUp() override
        {
            EditorFixture::SetUp();
            userModels().deleteRecursively();
            userModels().createDirectory();
            MouseDriver (child ("model-editor button")).click (5, 5);
        }
        void TearDown() override
        {
            userModels().deleteRecursively();
            EditorFixture::TearDown();
        }

        static juce::File userModels() { return productFolder().getChildFile ("User Models"); }
        SampleEditView& page() { return editor->getModelEditorPage(); }

        juce::File writeModel (const juce::File& f)
        {
            f.getParentDirectory().createDirectory();
            f.deleteFile();
            std::unique_ptr<juce::FileOutputStream> out (f.createOutputStream());
            EXPECT_TRUE (out != nullptr && processor->getAudioModel().writeToStream (*out));
            return f;
        }

        /** The page's dialog title, or empty when none shows. */
        juce::String dialogTitle (DMDialog& d) { return d.isShown() ? d.getTitle().getText() : juce::String(); }

        void answer (DMDialog& d, int option)
        {
            ASSERT_TRUE (d.isShown());
            MouseDriver (*d.getOptionButton (option)).click (5, 5);
        }

        void saveAs (const juce::String& typed)
        {
            MouseDriver (page().getSaveAsButton()).click (5, 5);
            auto& browser = page().getSaveAsBrowser();
            ASSERT_TRUE (browser.isShown());
            browser.getNameField().setText (typed, true);
            MouseDriver (browser.getSaveButton()).click (5, 5);
        }
    };
}

TEST_F (ModelFiles, SaveAsTakesOnlyNamesInsideTheUserFolder)
{
    writeModel (userModels().getChildFile ("Old.vemodel"));
    userModels().getChildFile ("Pads.vemodel").createDirectory();   // a folder named like a model

    const struct { const char* typed; const char* written; bool asksOverwrite; } cases[] = {
        { "Choir",         "Choir.vemodel",         false },
        { "Bell.vemodel",  "Bell.vemodel",          false },
        { "Horn.VEMODEL",  "Horn.VEMODEL.vemodel",  false },
        { "Old",           "Old.vemodel",           true },
        { "..\\x",         nullptr,                 false },
        { "C:\\x",         nullptr,                 false },
        { "a/b",           nullptr,                 false },
        { "con",           nullptr,                 false },
        { "x.",            nullptr,                 false },
        { "Pads",          nullptr,                 false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        page().setModelSaved (false);
        const auto before = userModels().findChildFiles (juce::File::findFilesAndDirectories, true).size();
        saveAs (c.typed);
        if (c.asksOverwrite)
        {
            EXPECT_EQ (dialogTitle (page().getDialog()), "File exist");
            answer (page().getDialog(), 0);
        }
        if (c.written != nullptr)
        {
            const auto file = userModels().getChildFile (c.written);
            EXPECT_TRUE (file.existsAsFile());
            EXPECT_FALSE (processor->modelHasUnsavedChanges);
            EXPECT_EQ (processor->getModelLocationType(), (int) MarluneAudioProcessor::userModel);
            EXPECT_EQ (processor->resolveModelPath (processor->getModelPath(), processor->getModelLocationType()), file);
            EXPECT_EQ (page().getModelNameLabel().getText(), c.written);
            EXPECT_FALSE (page().getSaveAsBrowser().isShown());
        }
        else
        {
            EXPECT_TRUE (page().getDialog().isShown()) << "the user is told";
            answer (page().getDialog(), 0);
            EXPECT_TRUE (processor->modelHasUnsavedChanges);
            EXPECT_EQ (userModels().findChildFiles (juce::File::findFilesAndDirectories, true).size(), before);
            page().getSaveAsBrowser().close();
        }
        EXPECT_TRUE (page().isShown());
    }
    EXPECT_TRUE (userModels().getChildFile ("Pads.vemodel").isDirectory());
}

TEST_F (ModelFiles, ALongNameSavesAndAnUnfinishedSaveIsNeverListed)
{
    // 243 characters and the extension come near the file system's limit of 255; the save's
    // temporary file beside the target must not be what fails
    const auto longName = juce::String::repeatedString ("Choir", 49).substring (0, 243);
    page().setModelSaved (false);
    saveAs (longName);
    const auto file = userModels().getChildFile (longName + ".vemodel");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (processor->modelHasUnsavedChanges);
    EXPECT_EQ (userModels().findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);

    // what a crash in the middle of a save leaves behind: a whole model even, under the writer's
    // temporary name; the model browser lists only the saved model
    ASSERT_TRUE (file.copyFileTo (veltora::SafeFileWriter::makeTemporaryFile (userModels())));
    MouseDriver (page().getSaveAsButton()).click (5, 5);
    auto& browser = page().getSaveAsBrowser();
    ASSERT_TRUE (browser.isShown());
    const auto* column = browser.getFileBrowser().getTree().getColumn (0);
    ASSERT_NE (column, nullptr);
    ASSERT_EQ (column->getNumRows(), 1);
    EXPECT_EQ (column->getRow (0)->getPath(), file.getFullPathName());
    browser.close();
}

TEST_F (ModelFiles, SavingInPlaceKeepsAnAbsoluteReference)
{
    juce::TemporaryFile elsewhere (".vemodel");
    const auto file = writeModel (elsewhere.getFile());
    ASSERT_TRUE (processor->loadModelFile (file, MarluneAudioProcessor::absoluteModel));
    page().setModelSaved (false);
    file.deleteFile();

    MouseDriver (page().getSaveButton()).click (5, 5);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor->getModelLocationType(), (int) MarluneAudioProcessor::absoluteModel);
    EXPECT_EQ (processor->getModelPath(), file.getFullPathName());
    EXPECT_FALSE (processor->modelHasUnsavedChanges);
}

TEST_F (ModelFiles, AFailedSaveOrRevertKeepsTheModelUnsavedThePageOpenAndTheHistory)
{
    const auto file = writeModel (userModels().getChildFile ("Mine.vemodel"));
    ASSERT_TRUE (processor->loadModelFile (file, MarluneAudioProcessor::userModel));
    MouseDriver (page().getBoostButton()).click (5, 5);
    page().setModelSaved (false);
    ASSERT_TRUE (page().getUndoManager().canUndo());

    // the file's place is taken by a folder: neither a save nor a revert can succeed
    file.deleteFile();
    file.createDirectory();
    for (int choice : { 0, 2 })   // "Save", "Revert"
    {
        SCOPED_TRACE (choice);
        MouseDriver (page().getSynthButton()).click (5, 5);
        ASSERT_EQ (page().getDialog().getNumOptionButtons(), 4);
        answer (page().getDialog(), choice);
        EXPECT_TRUE (page().isShown());
        EXPECT_TRUE (processor->modelHasUnsavedChanges);
        EXPECT_TRUE (page().getUndoManager().canUndo());
        EXPECT_TRUE (page().getDialog().isShown()) << "the user is told";
        answer (page().getDialog(), 0);
    }
    EXPECT_TRUE (file.isDirectory());

    // a model without a file offers no revert
    processor->modelHasFile = false;
    MouseDriver (page().getSynthButton()).click (5, 5);
    ASSERT_EQ (page().getDialog().getNumOptionButtons(), 2);
    EXPECT_EQ (page().getDialog().getOptionButton (0)->getLabel().getText(), "Save As");
    EXPECT_EQ (page().getDialog().getOptionButton (1)->getLabel().getText(), "Skip");
}

TEST_F (ModelFiles, TheBrowserOpensAndDeletesOnlyUserModelFiles)
{
    const auto first = writeModel (userModels().getChildFile ("First.vemodel"));
    const auto second = writeModel (userModels().getChildFile ("Second.vemodel"));
    ASSERT_TRUE (processor->loadModelFile (first, MarluneAudioProcessor::userModel));

    // another model while this one has changes: asked first, loaded on "Continue"
    processor->modelHasUnsavedChanges = true;
    editor->modelFileSelected (second.getFullPathName(), 1);
    EXPECT_EQ (dialogTitle (editor->getDialog()), "Warning");
    answer (editor->getDialog(), 1);   // "Cancel"
    EXPECT_EQ (processor->getModelPath(), "First.vemodel");
    editor->modelFileSelected (second.getFullPathName(), 1);
    answer (editor->getDialog(), 0);   // "Continue"
    EXPECT_EQ (processor->getModelPath(), "Second.vemodel");
    EXPECT_FALSE (processor->modelHasUnsavedChanges);

    const auto note = userModels().getChildFile ("readme.txt");
    note.replaceWithText ("x");
    const auto folder = userModels().getChildFile ("Folder.vemodel");
    folder.createDirectory();
    juce::TemporaryFile outside (".vemodel");
    outside.getFile().replaceWithText ("x");
    const struct { juce::File file; bool deleted; } cases[] = {
        { folder, false }, { outside.getFile(), false }, { note, false }, { first, true }, { second, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName().toStdString());
        editor->deleteModelFile (c.file.getFullPathName());
        EXPECT_EQ (dialogTitle (editor->getDialog()), "Delete file");
        answer (editor->getDialog(), 0);
        EXPECT_EQ (! c.file.exists(), c.deleted);
    }
    // the loaded model lost its file: it plays on, unnamed
    EXPECT_FALSE (processor->modelHasFile);
    EXPECT_EQ (page().getModelNameLabel().getText(), "Unnamed.vemodel");
}

TEST_F (ModelFiles, SaveAsWritesIntoTheFolderChosenInTheBrowser)
{
    const auto pads = userModels().getChildFile ("Pads");
    writeModel (pads.getChildFile ("Cello.vemodel"));

    // (rows clicked in the browser, one per column; the name typed; the file written)
    const struct { juce::StringArray clicked; const char* typed; const char* written; } cases[] = {
        { { "Pads" },                  "Strings",          "Pads/Strings.vemodel" },
        { { "Pads", "Cello.vemodel" }, "Violin",           "Pads/Violin.vemodel" },
        { { "Pads" },                  " Viola ",          "Pads/Viola.vemodel" },
        { {},                          " lead ",           "lead.vemodel" },
        { {},                          "Pads/Cello Pad 3", "Pads/Cello Pad 3.vemodel" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        processor->modelHasFile = false;   // the browser opens on the top folder with nothing chosen
        page().setModelSaved (false);
        MouseDriver (page().getSaveAsButton()).click (5, 5);
        auto& tree = page().getSaveAsBrowser().getFileBrowser().getTree();
        for (int column = 0; column < c.clicked.size(); ++column)
        {
            auto* list = tree.getColumn (column);
            ASSERT_NE (list, nullptr);
            for (int i = 0; i < list->getNumRows(); ++i)
                if (juce::File (list->getRow (i)->getPath()).getFileName() == c.clicked[column])
                {
                    MouseDriver (*list->getRow (i)).click (5, 5);
                    break;
                }
        }
        page().getSaveAsBrowser().getNameField().setText (c.typed, true);
        MouseDriver (page().getSaveAsBrowser().getSaveButton()).click (5, 5);

        const auto file = userModels().getChildFile (c.written);
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (processor->getModelLocationType(), (int) MarluneAudioProcessor::userModel);
        EXPECT_EQ (processor->getModelPath(), c.written);
        EXPECT_FALSE (page().getSaveAsBrowser().isShown());
    }
    EXPECT_EQ (userModels().findChildFiles (juce::File::findFiles, false).size(), 1);   // only "lead.vemodel" at the top
}

TEST_F (ModelFiles, SaveOnAModelWithoutAFileAsksForItsName)
{
    const auto file = writeModel (userModels().getChildFile ("Gone.vemodel"));
    ASSERT_TRUE (processor->loadModelFile (file, MarluneAudioProcessor::userModel));
    editor->deleteModelFile (file.getFullPathName());
    answer (editor->getDialog(), 0);
    ASSERT_FALSE (file.exists());
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    EXPECT_TRUE (stateblock::modelReference (state)->path.isEmpty()) << "the state no longer names the deleted file";

    for (const char* window : { "this window", "a window opened again" })
    {
        SCOPED_TRACE (window);
        EXPECT_TRUE (page().getSaveButton().isButtonEnabled());
        MouseDriver (page().getSaveButton()).click (5, 5);
        EXPECT_TRUE (page().getSaveAsBrowser().isShown());
        page().getSaveAsBrowser().close();
        reopenEditor();
    }

    // the name given is the model's file from then on
    MouseDriver (page().getSaveButton()).click (5, 5);
    page().getSaveAsBrowser().getNameField().setText ("Named", true);
    MouseDriver (page().getSaveAsBrowser().getSaveButton()).click (5, 5);
    EXPECT_TRUE (userModels().getChildFile ("Named.vemodel").existsAsFile());
    EXPECT_TRUE (processor->modelHasFile);
    EXPECT_FALSE (processor->modelHasUnsavedChanges);
    EXPECT_EQ (page().getModelNameLabel().getText(), "Named.vemodel");
    EXPECT_FALSE (page().getSaveButton().isButtonEnabled());
    state.reset();
    processor->getStateInformation (state);
    EXPECT_EQ (stateblock::modelReference (state)->path, juce::String ("Named.vemodel"));
}

// Deleting the file of the model that plays is neither a load, a locate nor a save: the model plays
// on unnamed, and the project's model that could not be found is still the one its state asks for.
TEST_F (ModelFiles, DeletingTheModelThatPlaysKeepsTheProjectsMissingModel)
{
    const auto old = writeModel (userModels().getChildFile ("Old.vemodel"));
    ASSERT_TRUE (processor->loadModelFile (old, MarluneAudioProcessor::userModel));
    const stateblock::ModelReference lost { MarluneAudioProcessor::userModel, "Lost/Choir.vemodel" };
    juce::MemoryBlock missingState;
    {
        MarluneAudioProcessor source;
        source.setModelReference (lost.type, lost.path);
        source.getStateInformation (missingState);
    }
    processor->setStateInformation (missingState.getData(), (int) missingState.getSize());
    deliverChangeMessage();
    ASSERT_EQ (dialogTitle (editor->getDialog()), "Missing File");
    answer (editor->getDialog(), 1);   // "Cancel"

    editor->deleteModelFile (old.getFullPathName());
    answer (editor->getDialog(), 0);   // "Delete"
    ASSERT_FALSE (old.exists());
    EXPECT_FALSE (processor->modelHasFile);
    EXPECT_EQ (editor->getModelNameLabel().getText(), "Unnamed.vemodel");
    EXPECT_EQ (page().getModelNameLabel().getText(), "Unnamed.vemodel");
    EXPECT_TRUE (processor->isModelMissing());

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    const auto reference = stateblock::modelReference (saved);
    ASSERT_TRUE (reference.has_value());
    EXPECT_EQ (*reference, lost);
    MarluneAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (reopened.isModelMissing()) << "the project still asks for its model";
    EXPECT_EQ (reopened.getMissingModelName(), juce::String ("Choir.vemodel"));
}

// The model that plays may be a copy, of the same name, of the file the project misses: the
// "Missing File" dialog then names the folders that tell the two apart.
TEST_F (ModelFiles, TheMissingFileDialogTellsTwoFilesOfOneNameApart)
{
    using P = MarluneAudioProcessor;
    const auto copy = writeModel (userModels().getChildFile ("MySaw.vemodel"));
    const auto padsCopy = writeModel (userModels().getChildFile ("Pads/MySaw.vemodel"));
    const auto desktop = productFolder().getSiblingFile ("Desktop").getChildFile ("MySaw.vemodel");
    const auto shown = [] (const char* path) { return juce::String (path).replaceCharacter ('/', juce::File::getSeparatorChar()); };
    // (the model that plays; the reference of the one missing; the names the dialog gives both)
    const struct { juce::File playing; stateblock::ModelReference missing; juce::String missingName, playingName; } cases[] = {
        { copy,     { P::absoluteModel, desktop.getFullPathName() }, shown ("Desktop/MySaw.vemodel"), shown ("User Models/MySaw.vemodel") },
        { padsCopy, { P::userModel, "Leads/MySaw.vemodel" },         shown ("Leads/MySaw.vemodel"),   shown ("Pads/MySaw.vemodel") },
        { padsCopy, { P::userModel, "Leads/mysaw.vemodel" },         shown ("Leads/mysaw.vemodel"),   shown ("Pads/MySaw.vemodel") },
        { copy,     { P::userModel, "Leads/Other.vemodel" },         "Other.vemodel",                 "MySaw.vemodel" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.missing.path);
        juce::MemoryBlock missingState;
        {
            P source;
            source.setModelReference (c.missing.type, c.missing.path);
            source.getStateInformation (missingState);
        }
        ASSERT_TRUE (processor->loadModelFile (c.playing, P::userModel));
        processor->setStateInformation (missingState.getData(), (int) missingState.getSize());
        deliverChangeMessage();
        ASSERT_EQ (dialogTitle (editor->getDialog()), "Missing File");
        EXPECT_EQ (editor->getDialog().getMessage().getText(),
                   "Can't find Audio Model file " + c.missingName + ". " + c.playingName + " plays in its place.");
        answer (editor->getDialog(), 1);   // "Cancel"
    }
}

// A host restores a project, or a preset is loaded, while the page asks something about the model:
// the question goes unanswered with the model it was about, only the window's own dialog for the
// new state shows, and every view names the model that now plays.
TEST_F (ModelFiles, QuestionsAboutAReplacedModelCloseWithIt)
{
    const auto old = writeModel (userModels().getChildFile ("Old.vemodel"));
    const auto next = writeModel (userModels().getChildFile ("Next.vemodel"));

    juce::MemoryBlock missingState, nextPatch;
    {
        MarluneAudioProcessor source;
        source.setModelReference (MarluneAudioProcessor::userModel, "Lost/Choir.vemodel");
        source.getStateInformation (missingState);
        ASSERT_TRUE (source.loadModelFile (next, MarluneAudioProcessor::userModel));
        source.saveState (nextPatch, true);
    }

    const struct { const char* name; std::function<void()> ask; } questions[] = {
        { "save before an import", [&] { MouseDriver (page().getDropTarget()).click (5, 5); } },
        { "save before leaving", [&] { MouseDriver (page().getSynthButton()).click (5, 5); } },
        { "a name to save under before an import", [&] {
              processor->modelHasFile = false;
              MouseDriver (page().getDropTarget()).click (5, 5);
              answer (page().getImportQuestion(), 0);   // "Save"
          } },
        { "overwrite a file", [&] { saveAs ("Old"); } },
    };
    const struct { const char* name; std::function<void()> replace; const char* dialog; const char* shownName; } replacements[] = {
        { "a project naming a missing model",
          [&] { processor->setStateInformation (missingState.getData(), (int) missingState.getSize()); },
          "Missing File", nullptr },   // the model that played plays on, under its own name
        { "a preset with a model of its own",
          [&] { processor->loadState (nextPatch.getData(), (int) nextPatch.getSize(), true); },
          "", "Next.vemodel" },
    };
    for (const auto& q : questions)
        for (const auto& r : replacements)
        {
            SCOPED_TRACE (juce::String (q.name) + ", then " + r.name);
            ASSERT_TRUE (processor->loadModelFile (old, MarluneAudioProcessor::userModel));
            page().setModelSaved (false);
            if (! page().isShown())
                MouseDriver (child ("model-editor button")).click (5, 5);
            q.ask();
            const bool asked = page().getDialog().isShown() || page().getImportQuestion().isShown()
                            || page().getSaveAsBrowser().isShown();
            ASSERT_TRUE (asked);
            const auto shownName = r.shownName != nullptr ? juce::String (r.shownName) : processor->getModelDisplayName();

            r.replace();
            deliverChangeMessage();

            EXPECT_FALSE (page().getDialog().isShown());
            EXPECT_FALSE (page().getImportQuestion().isShown());
            EXPECT_FALSE (page().getSaveAsBrowser().isShown());
            EXPECT_EQ (dialogTitle (editor->getDialog()), r.dialog);
            EXPECT_TRUE (page().isShown()) << "the page stays, only its question goes";
            EXPECT_EQ (editor->getModelNameLabel().getText(), shownName);
            EXPECT_EQ (page().getModelNameLabel().getText(), shownName);
            EXPECT_TRUE (old.existsAsFile());
            if (editor->getDialog().isShown())
                answer (editor->getDialog(), 1);   // "Cancel"
            // no import waits for a save that was never made: a save now opens no recording chooser
            dialogs->titles.clear();
            const auto later = userModels().getChildFile ("Later.vemodel");
            page().saveModelFile (later.getFullPathName());
            ASSERT_TRUE (later.existsAsFile());
            EXPECT_FALSE (dialogs->titles.contains ("Import Audiofile"));
            later.deleteFile();
        }
}

// "Locate" opens a chooser for the project's missing model. A state or model that replaces what
// plays meanwhile takes the chooser away, and a file picked in it as it closes replaces nothing.
TEST_F (ModelFiles, TheLocatorOfAMissingModelClosesWithAReplacedModel)
{
    const auto old = writeModel (userModels().getChildFile ("Old.vemodel"));
    const auto next = writeModel (userModels().getChildFile ("Next.vemodel"));
    const auto located = writeModel (userModels().getChildFile ("Located.vemodel"));
    juce::MemoryBlock missingState, nextState, nextPatch;
    {
        MarluneAudioProcessor source;
        source.setModelReference (MarluneAudioProcessor::userModel, "Lost/Choir.vemodel");
        source.getStateInformation (missingState);
        ASSERT_TRUE (source.loadModelFile (next, MarluneAudioProcessor::userModel));
        source.getStateInformation (nextState);
        source.saveState (nextPatch, true);
    }
    const struct { const char* name; std::function<void()> replace; } replacements[] = {
        { "a project naming another model", [&] { processor->setStateInformation (nextState.getData(), (int) nextState.getSize()); } },
        { "a preset with a model of its own", [&] { processor->loadState (nextPatch.getData(), (int) nextPatch.getSize(), true); } },
        { "a model loaded", [&] { ASSERT_TRUE (processor->loadModelFile (next, MarluneAudioProcessor::userModel)); } },
    };
    dialogs->holdChoosers = true;
    for (const auto& r : replacements)
    {
        SCOPED_TRACE (r.name);
        ASSERT_TRUE (processor->loadModelFile (old, MarluneAudioProcessor::userModel));
        processor->setStateInformation (missingState.getData(), (int) missingState.getSize());
        deliverChangeMessage();
        ASSERT_EQ (dialogTitle (editor->getDialog()), "Missing File");
        dialogs->closedDialogs.clear();
        answer (editor->getDialog(), 0);   // "Locate"
        ASSERT_EQ (dialogs->requests.size(), 1u);

        r.replace();
        deliverChangeMessage();
        EXPECT_EQ (dialogs->closedDialogs, juce::StringArray ("Locate Audio Model"));
        dialogs->answer (located);   // picked as it closed
        EXPECT_EQ (processor->getModelPath(), "Next.vemodel");
        EXPECT_EQ (editor->getModelNameLabel().getText(), "Next.vemodel");
        EXPECT_FALSE (processor->isModelMissing());
    }
}

// A host may restore its project on a thread of its own, where no dialog can be closed: the
// window's refresh after it closes a locator asked for before it, so "Locate" in the dialog it shows
// again opens the only chooser. A refresh that follows no new state or model leaves one open.
TEST_F (ModelFiles, ARestoreOnTheHostsThreadClosesTheLocatorAtTheWindowsRefresh)
{
    const auto old = writeModel (userModels().getChildFile ("Old.vemodel"));
    const auto located = writeModel (userModels().getChildFile ("Located.vemodel"));
    ASSERT_TRUE (processor->loadModelFile (old, MarluneAudioProcessor::userModel));
    juce::MemoryBlock missingState;
    {
        MarluneAudioProcessor source;
        source.setModelReference (MarluneAudioProcessor::userModel, "Lost/Choir.vemodel");
        source.getStateInformation (missingState);
    }
    dialogs->holdChoosers = true;
    processor->setStateInformation (missingState.getData(), (int) missingState.getSize());
    deliverChangeMessage();
    answer (editor->getDialog(), 0);   // "Locate"
    ASSERT_EQ (dialogs->requests.size(), 1u);

    // a refresh with nothing new behind it
    processor->sendChangeMessage();
    deliverChangeMessage();
    EXPECT_TRUE (dialogs->closedDialogs.isEmpty());
    answer (editor->getDialog(), 1);   // "Cancel"

    std::thread ([&] { processor->setStateInformation (missingState.getData(), (int) missingState.getSize()); }).join();
    deliverChangeMessage();
    EXPECT_EQ (dialogs->closedDialogs, juce::StringArray ("Locate Audio Model"));
    ASSERT_EQ (dialogTitle (editor->getDialog()), "Missing File");
    answer (editor->getDialog(), 0);   // "Locate" again
    const auto stillOpen = std::count_if (dialogs->requests.begin(), dialogs->requests.end(),
                                          [] (const auto& r) { return ! r.closed; });
    EXPECT_EQ (stillOpen, 1) << "one chooser for one missing model";
    dialogs->answer (located);
    EXPECT_FALSE (processor->isModelMissing());
    EXPECT_EQ (editor->getModelNameLabel().getText(), "Located.vemodel");
}

// A model that a project restored on the host's thread brings reaches the window at its refresh,
// never on the host's thread: the pad pictures the new model, every label names it.
TEST_F (ModelFiles, AModelRestoredOnTheHostsThreadReachesTheWindowAtItsRefresh)
{
    const auto old = writeModel (userModels().getChildFile ("Old.vemodel"));
    modeltest::fillBucket (processor->getAudioModel(), 30, 2, 20);
    processor->getAudioModel().updateZones();
    const auto next = writeModel (userModels().getChildFile ("Next.vemodel"));
    juce::MemoryBlock nextState;
    {
        MarluneAudioProcessor source;
        ASSERT_TRUE (source.loadModelFile (next, MarluneAudioProcessor::userModel));
        source.getStateInformation (nextState);
    }
    ASSERT_TRUE (processor->loadModelFile (old, MarluneAudioProcessor::userModel));
    auto& pad = dynamic_cast<SimpleXYPad&> (child ("sound-model pad"));
    const auto oldPicture = pad.getRenderedImage().createCopy();

    std::thread::id toldOn;
    processor->onSoundModelChanged = [&toldOn, tell = processor->onSoundModelChanged] {
        toldOn = std::this_thread::get_id();
        tell();
    };
    std::thread host ([&] { processor->setStateInformation (nextState.getData(), (int) nextState.getSize()); });
    const auto hostId = host.get_id();
    host.join();
    EXPECT_NE (toldOn, hostId) << "the window is not touched on the host's thread";
    ASSERT_EQ (processor->getModelPath(), "Next.vemodel");

    deliverChangeMessage();
    EXPECT_EQ (editor->getModelNameLabel().getText(), "Next.vemodel");
    EXPECT_EQ (page().getModelNameLabel().getText(), "Next.vemodel");
    const auto& picture = pad.getRenderedImage();
    bool pictured = false;
    for (int y = 0; y < picture.getHeight() && ! pictured; ++y)
        for (int x = 0; x < picture.getWidth() && ! pictured; ++x)
            pictured = picture.getPixelAt (x, y) != oldPicture.getPixelAt (x, y);
    EXPECT_TRUE (pictured) << "the pad pictures the model that came";
}

// The model browser chooses the file of the model that plays, and no other: not a file clicked
// whose load was cancelled, nor the file of a model that no longer plays.
TEST_F (ModelFiles, TheModelBrowserChoosesOnlyTheModelThatPlays)
{
    const auto old = writeModel (userModels().getChildFile ("Old.vemodel"));
    writeModel (userModels().getChildFile ("Next.vemodel"));
    ASSERT_TRUE (processor->loadModelFile (old, MarluneAudioProcessor::userModel));
    auto& browser = editor->getModelBrowser();
    const auto chosen = [&browser] { return browser.getFileBrowser().getChosenPath(); };
    page().openModelBrowser();
    ASSERT_TRUE (browser.isShown());
    EXPECT_EQ (chosen(), old.getFullPathName());

    // a click on another file of a model with changes asks first; "Cancel" keeps the model
    page().setModelSaved (false);
    auto* column = browser.getFileBrowser().getTree().getColumn (0);
    ASSERT_NE (column, nullptr);
    for (int i = 0; i < column->getNumRows(); ++i)
        if (juce::File (column->getRow (i)->getPath()).getFileName() == "Next.vemodel")
            MouseDriver (*column->getRow (i)).click (5, 5);
    ASSERT_EQ (dialogTitle (editor->getDialog()), "Warning");
    answer (editor->getDialog(), 1);   // "Cancel"
    EXPECT_EQ (processor->getModelPath(), "Old.vemodel");
    EXPECT_EQ (chosen(), old.getFullPathName());

    // a model that belongs to no file: none is chosen
    processor->markModelUnnamed();
    editor->showUnnamedModel();
    EXPECT_EQ (chosen(), "");
    page().openModelBrowser();
    EXPECT_EQ (chosen(), "");
}
