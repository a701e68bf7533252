#include "tests/support/PresetBrowserFixture.h"

// The window's preset delegates: the browser's Load and Export are the plug-in state files, through
// the processor's choosers, which may still be open when the window closes.

TEST_F (PresetBrowserFixture, ExportAndImportRoundTripTheStateAndModelPair)
{
    writeLibrary();
    openWindow();
    const auto exports = root.getChildFile ("exports");
    exports.createDirectory();

    setMarker (0.62f);
    reveal();
    click (view().getPanel().exportButton);
    ASSERT_EQ (dialogs->requests.size(), 1u);
    EXPECT_EQ (dialogs->requests.back().title, "Save Plugin State");
    dialogs->answer (exports.getChildFile ("Pair.vepatch"));
    EXPECT_TRUE (view().isOpen()) << "export leaves the browser open";
    EXPECT_TRUE (exports.getChildFile ("Pair.vepatch").existsAsFile());
    EXPECT_TRUE (exports.getChildFile ("Pair.vemodel").existsAsFile());

    setMarker (0.0f);
    click (view().getPanel().loadButton);
    EXPECT_EQ (dialogs->requests.back().title, "Load Plugin State");
    dialogs->answer (exports.getChildFile ("Pair.vepatch"));
    EXPECT_NEAR (marker(), 0.62f, 1e-6f);
    EXPECT_FALSE (view().isOpen());
    EXPECT_EQ (view().getPresetBar().shownPreset.name, "Pair");
    EXPECT_FALSE (view().getPresetBar().shownPreset.valid);
    EXPECT_EQ (selectedRowIndex (view().getPresetList()), -1);

    // the model of the pair: no state is applied, and the window shows the model's name again
    int modelNameUpdates = 0;
    window->presets.onModelNameChanged = [&] { ++modelNameUpdates; };
    reveal();
    click (view().getPanel().loadButton);
    dialogs->answer (exports.getChildFile ("Pair.vemodel"));
    EXPECT_EQ (modelNameUpdates, 1);
    EXPECT_EQ (processor->getModelLocationType(), (int) MarluneAudioProcessor::absoluteModel);
    EXPECT_EQ (processor->getModelPath(), exports.getChildFile ("Pair.vemodel").getFullPathName());
    EXPECT_FALSE (view().isOpen()) << "a finished import closes the browser, whatever it loaded";

    // a file that is not a patch is refused and said so
    const auto junk = exports.getChildFile ("Junk.vepatch");
    junk.replaceWithText ("no");
    reveal();
    click (view().getPanel().loadButton);
    dialogs->answer (junk);
    EXPECT_NEAR (marker(), 0.62f, 1e-6f);
    EXPECT_EQ (dialogs->errors.size(), 1);

    // cancelling closes the browser too and changes nothing
    reveal();
    click (view().getPanel().loadButton);
    dialogs->answer ({});
    EXPECT_FALSE (view().isOpen());
    EXPECT_EQ (view().getPresetBar().shownPreset.name, "Pair");
}

TEST_F (PresetBrowserFixture, ProvidesAndAppliesPatchStates)
{
    writeLibrary();
    openWindow();
    auto& presets = window->presets;
    EXPECT_EQ (presets.getParentComponent(), window.get());

    setMarker (0.44f);
    const auto state = presets.getState();
    ASSERT_NE (state, nullptr);
    juce::MemoryBlock hostForm;
    processor->saveState (hostForm, false);
    EXPECT_EQ (state->getSize() + 8, hostForm.getSize()) << "a patch carries no preset hashes";

    setMarker (0.0f);
    presets.setState (state->getData(), (int) state->getSize());
    EXPECT_NEAR (marker(), 0.44f, 1e-6f);
    EXPECT_TRUE (library().getCurrentPreset().valid) << "applying a patch leaves the library's record alone";
}

// Run once under AddressSanitizer (build with -DVELTORA_ASAN=ON): the answers arrive after the
// window and its browser are gone, and reach nothing: the window closed its choosers.
TEST_F (PresetBrowserFixture, ChooserAnsweredAfterTheWindowClosed)
{
    writeLibrary();
    openWindow();
    const auto exports = root.getChildFile ("exports");
    exports.createDirectory();

    setMarker (0.55f);
    reveal();
    click (view().getPanel().exportButton);
    dialogs->answer (exports.getChildFile ("Late.vepatch"));
    setMarker (0.0f);
    const auto modelPath = processor->getModelPath();
    const auto shown = view().getPresetBar().shownPreset;

    // one import answered with a patch, one with the model file, and an export
    reveal();
    click (view().getPanel().loadButton);
    click (view().getPanel().loadButton);
    click (view().getPanel().exportButton);
    ASSERT_EQ (dialogs->requests.size(), 3u);

    window.reset();

    dialogs->answer (exports.getChildFile ("After.vepatch")); // the export
    dialogs->answer (exports.getChildFile ("Late.vemodel"));  // an import
    dialogs->answer (exports.getChildFile ("Late.vepatch"));  // the other import
    EXPECT_FALSE (exports.getChildFile ("After.vepatch").exists());
    EXPECT_NEAR (marker(), 0.0f, 1e-6f) << "no patch is applied behind the user's back";
    EXPECT_EQ (processor->getModelPath(), modelPath);

    window = std::make_unique<PresetWindowStandIn> (*processor); // a new window works as before
    EXPECT_EQ (view().getPresetBar().shownPreset.name, shown.name);
    EXPECT_EQ (view().getPresetBar().shownPreset.valid, shown.valid);
    reveal();
    EXPECT_TRUE (view().isOpen());
}
