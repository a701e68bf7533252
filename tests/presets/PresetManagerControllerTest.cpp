#include "presets/PresetManagerController.h"
#include "tests/support/PresetBrowserFixture.h"

// The controller without the window's export delegate: its own choosers import and export single
// patch files, and it reports applied library presets by their hashes.

namespace
{
struct RecordingProvider : public PresetManagerController::PresetDataProvider
{
    MarluneAudioProcessor& processor;
    juce::Component parent;
    juce::Array<int> loadedHashes;

    explicit RecordingProvider (MarluneAudioProcessor& p) : processor (p) { parent.setSize (1024, 464); }

    std::unique_ptr<juce::MemoryBlock> getState() override
    {
        auto block = std::make_unique<juce::MemoryBlock>();
        processor.saveState (*block, true);
        return block;
    }
    bool setState (const void* data, int size) override { return processor.loadCompleteState (data, size, true); }
    juce::Component* getEditorComponent() override { return &parent; }
    juce::Component* getParentComponent() override { return &parent; }
    void presetLoaded (int categoryHash, int presetHash) override { loadedHashes.addArray ({ categoryHash, presetHash }); }
};
} // namespace

TEST_F (PresetBrowserFixture, BuiltInImportAndExportUsePatchFiles)
{
    writeLibrary();
    openWindow();
    RecordingProvider provider (*processor);
    PendingDialogs choosers;
    PresetManagerController own (library(), provider, MarluneEditorPresets::makeStyle (nullptr));
    own.setFileDialogs (&choosers);
    auto& ownView = own.getView();
    ownView.setBounds (300, 20, 470, 355);
    const auto exports = root.getChildFile ("exports");
    exports.createDirectory();

    ASSERT_TRUE (own.loadPreset (1, 0));
    EXPECT_EQ (provider.loadedHashes, juce::Array<int> ({ PresetLibrary::textHash ("Keys"), PresetLibrary::textHash ("Glass") }));

    // export: a patch with its header; the browser stays open
    ownView.revealClicked();
    own.exportPreset();
    EXPECT_EQ (choosers.requests.back().title, "Export Preset");
    choosers.answer (exports.getChildFile ("Mine Out.vepatch"));
    EXPECT_TRUE (ownView.isOpen());
    juce::MemoryBlock written;
    ASSERT_TRUE (exports.getChildFile ("Mine Out.vepatch").loadFileAsData (written));
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (written.getData()), PresetLibrary::magic);

    // a cancelled import keeps the browser open; a chosen file is applied and named after the file
    setMarker (0.0f);
    own.importPreset();
    EXPECT_EQ (choosers.requests.back().title, "Import Preset");
    choosers.answer ({});
    EXPECT_TRUE (ownView.isOpen());

    own.importPreset();
    choosers.answer (exports.getChildFile ("Mine Out.vepatch"));
    EXPECT_NEAR (marker(), 0.3f, 1e-6f);
    EXPECT_FALSE (ownView.isOpen());
    EXPECT_EQ (ownView.getPresetBar().shownPreset.name, "Mine Out");
    EXPECT_FALSE (library().getCurrentPreset().valid);

    // a block without the header is a patch too
    juce::MemoryBlock headerless;
    setMarker (0.25f);
    processor->saveState (headerless, true);
    exports.getChildFile ("Bare.vepatch").replaceWithData (headerless.getData(), headerless.getSize());
    setMarker (0.0f);
    ownView.revealClicked();
    own.importPreset();
    choosers.answer (exports.getChildFile ("Bare.vepatch"));
    EXPECT_NEAR (marker(), 0.25f, 1e-6f);

    // a watcher's "r" relists the user presets
    writePreset ("User Presets/Zed.vepatch", 0.9f);
    own.presetFileChanged ("r");
    EXPECT_EQ (rowTexts (ownView.getPresetList()), juce::StringArray ({ "Mine", "MyPad", "Pad", "Zed" }));
}
