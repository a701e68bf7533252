#include "tests/editor/EditorTestFixture.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/ToneFile.h"

// A host may close the window at any moment, also while one of its file choosers or questions is
// open. The window takes them all with it: an answer that still arrives afterwards changes nothing,
// and the next window shows the processor as it is. The answers here come after the window and all
// its views are freed: this is the test to run under the address and thread sanitizers.

namespace
{
struct WindowChoosers : EditorFixture
{
    static constexpr int markerParameter = 5;
    juce::TemporaryFile tempFolder;
    juce::File files;

    void SetUp() override
    {
        EditorFixture::SetUp();
        dialogs->holdChoosers = true;
        files = tempFolder.getFile();
        files.createDirectory();
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        files.deleteRecursively();
    }

    /** A new processor with choosers that wait for the test's answer, and its window. */
    void freshWindow()
    {
        editor.reset();
        processor = std::make_unique<MarluneAudioProcessor>();
        auto scripted = std::make_unique<ScriptedFileDialogs>();
        scripted->holdChoosers = true;
        dialogs = scripted.get();
        processor->setFileDialogs (std::move (scripted));
        openEditor();
    }

    float marker() { return parameter (markerParameter).getValue(); }
    void setMarker (float v) { parameter (markerParameter).setValueNotifyingHost (v); }

    PresetManagerView& presetView() { return editor->getPresetController().getView(); }

    /** Opens the preset browser from its bar and clicks one of its panel's buttons. */
    void clickInPresetBrowser (PMSimpleButton PMPanel::*button)
    {
        auto& bar = presetView().getPresetBar();
        MouseDriver (bar).click ((float) bar.getWidth() / 2.0f, 20.0f);
        ASSERT_TRUE (presetView().isOpen());
        auto& b = presetView().getPanel().*button;
        MouseDriver (b).click ((float) b.getWidth() / 2.0f, (float) b.getHeight() / 2.0f);
    }

    /** Opens the model page and clicks its drop area, which browses for a recording. */
    void browseForRecording()
    {
        MouseDriver (child ("model-editor button")).click (5, 5);
        MouseDriver (editor->getModelEditorPage().getDropTarget()).click (10, 10);
    }

    /** A patch file whose state has the marker parameter at `value`; the marker is then put back. */
    juce::File writePatch (const juce::String& name, float value)
    {
        const float before = marker();
        setMarker (value);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        setMarker (before);
        const auto file = files.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (state.getData(), state.getSize()));
        return file;
    }

    juce::File writeModel (const juce::String& name)
    {
        const auto file = files.getChildFile (name);
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && processor->getAudioModel().writeToStream (out));
        return file;
    }

    juce::String lastTitle() const { return dialogs->titles.isEmpty() ? juce::String() : dialogs->titles[dialogs->titles.size() - 1]; }
};
} // namespace

TEST_F (WindowChoosers, ClosingTheWindowDropsTheAnswersOfEveryChooserItOpened)
{
    struct Row
    {
        const char* name;
        const char* dialog;             // the dialog left open, which the window's closing closes
        std::function<void()> open;     // opens the dialog in the window
        std::function<void()> answer;   // the user's answer, on its way as the window closed
        std::function<void()> expect;   // the processor, and the window opened next
    };

    float markerBefore = 0.0f;
    PresetInfo shownBefore;
    const Row rows[] = {
        { "preset load", "Load Plugin State",
          [&] {
              markerBefore = marker();
              shownBefore = presetView().getPresetBar().shownPreset;
              writePatch ("Late.vepatch", 0.77f);
              clickInPresetBrowser (&PMPanel::loadButton);
              EXPECT_EQ (lastTitle(), "Load Plugin State");
          },
          [&] { dialogs->answer (files.getChildFile ("Late.vepatch")); },
          [&] {
              EXPECT_FLOAT_EQ (marker(), markerBefore) << "no patch is applied without its window";
              const auto& shown = presetView().getPresetBar().shownPreset;
              EXPECT_EQ (shown.name, shownBefore.name);
              EXPECT_EQ (shown.valid, shownBefore.valid);
              EXPECT_EQ (processor->getPresetLibrary().getCurrentPreset().name, shownBefore.name);
          } },
        { "preset export", "Save Plugin State",
          [&] {
              clickInPresetBrowser (&PMPanel::exportButton);
              EXPECT_EQ (lastTitle(), "Save Plugin State");
          },
          [&] { dialogs->answer (files.getChildFile ("After.vepatch")); },
          [&] {
              EXPECT_FALSE (files.getChildFile ("After.vepatch").exists());
              EXPECT_FALSE (files.getChildFile ("After.vemodel").exists());
          } },
        { "export's replace question", ScriptedFileDialogs::replaceQuestion,
          [&] {
              dialogs->holdReplaceQuestions = true;
              files.getChildFile ("Old.vepatch").replaceWithText ("old");
              clickInPresetBrowser (&PMPanel::exportButton);
              dialogs->answer (files.getChildFile ("Old.vepatch"));
              EXPECT_EQ (dialogs->openReplaceQuestions.size(), 1u);
          },
          [&] { dialogs->answerReplace (true); },
          [&] {
              EXPECT_EQ (files.getChildFile ("Old.vepatch").loadFileAsString(), "old");
              EXPECT_FALSE (files.getChildFile ("Old.vemodel").exists());
          } },
        { "import audio", "Import Audiofile",
          [&] {
              browseForRecording();
              EXPECT_EQ (lastTitle(), "Import Audiofile");
          },
          [&] { dialogs->answer (toneFile()); },
          [&] {
              EXPECT_FALSE (processor->isAnalysing());
              EXPECT_FALSE (editor->getModelEditorPage().getActivityDialog().isShown());
          } },
        { "import after the model's save-as", "Import Audiofile",
          [&] {
              // an unsaved model without a file is saved under a name before the chooser opens
              processor->modelHasFile = false;
              processor->modelHasUnsavedChanges = true;
              browseForRecording();
              productFolder().getChildFile ("User Models/Before Import.vemodel").deleteFile();
              auto& page = editor->getModelEditorPage();
              auto& question = page.getImportQuestion();
              ASSERT_TRUE (question.isShown());
              MouseDriver (*question.getOptionButton (0)).click (5, 5);   // "Save"
              ASSERT_TRUE (page.getSaveAsBrowser().isShown());
              page.getSaveAsBrowser().getNameField().setText ("Before Import", true);
              MouseDriver (page.getSaveAsBrowser().getSaveButton()).click (5, 5);
              EXPECT_FALSE (processor->modelHasUnsavedChanges);
              EXPECT_EQ (lastTitle(), "Import Audiofile");
          },
          [&] { dialogs->answer (toneFile()); },
          [&] {
              EXPECT_TRUE (productFolder().getChildFile ("User Models/Before Import.vemodel").existsAsFile());
              EXPECT_FALSE (processor->modelHasUnsavedChanges) << "the save stands";
              EXPECT_FALSE (processor->isAnalysing());
              EXPECT_FALSE (editor->getModelEditorPage().getActivityDialog().isShown());
          } },
        { "locate", "Locate Audio Model",
          [&] {
              MarluneAudioProcessor source;
              source.setModelReference (MarluneAudioProcessor::userModel, "Lost/Choir.vemodel");
              juce::MemoryBlock state;
              source.getStateInformation (state);
              writeModel ("Found.vemodel");
              processor->setStateInformation (state.getData(), (int) state.getSize());
              deliverChangeMessage();
              ASSERT_TRUE (editor->getDialog().isShown());
              MouseDriver (*editor->getDialog().getOptionButton (0)).click (5, 5);   // "Locate"
              EXPECT_EQ (lastTitle(), "Locate Audio Model");
          },
          [&] { dialogs->answer (files.getChildFile ("Found.vemodel")); },
          [&] {
              EXPECT_TRUE (processor->isModelMissing());
              ASSERT_TRUE (editor->getDialog().isShown()) << "the next window asks again";
              EXPECT_EQ (editor->getDialog().getTitle().getText(), "Missing File");
          } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        freshWindow();
        row.open();
        editor.reset();
        EXPECT_EQ (dialogs->closedDialogs, juce::StringArray (row.dialog)) << "closed with the window";
        row.answer();
        openEditor();
        row.expect();
    }
}

TEST_F (WindowChoosers, TheNextWindowsChoosersAnswerAsBefore)
{
    const auto patch = writePatch ("Next.vepatch", 0.66f);
    clickInPresetBrowser (&PMPanel::loadButton);
    editor.reset();
    dialogs->answer (patch);

    openEditor();
    clickInPresetBrowser (&PMPanel::loadButton);
    dialogs->answer (patch);
    EXPECT_FLOAT_EQ (marker(), 0.66f);
    EXPECT_EQ (presetView().getPresetBar().shownPreset.name, "Next");
    EXPECT_EQ (processor->getPresetLibrary().getCurrentPreset().name, "Next");
}
