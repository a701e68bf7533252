#pragma once

#include "engine/processor/MarluneAudioProcessor.h"
#include "presets/PresetManagerController.h"

#include <functional>

class DMAssetArchive;

/** The editor's side of the preset browser. It builds the browser's controller with the window's
    preset-bar look, gives it the processor's state and applies presets, and imports and exports
    plug-in state files (a patch beside its sound model) through the processor's choosers.

    The window holds one for its lifetime, adds the controller's preset bar and places the bar and
    the browser. The window closes the choosers still open when it closes: none answers afterwards. */
class MarluneEditorPresets : public PresetManagerController::PresetDataProvider,
                             public PresetManagerController::PresetExportDelegate
{
public:
    /** `editor` is the window the browser opens over; `assets` may be null (coded pictures). */
    MarluneEditorPresets (MarluneAudioProcessor& processor, juce::Component& editor, DMAssetArchive* assets);
    ~MarluneEditorPresets() override;

    /** The preset bar's look in the window: Roboto Mono Medium 13 in slate on the bar's plate, with
        32-pixel arrows. */
    static PresetManagerStyle makeStyle (DMAssetArchive* assets);

    PresetManagerController& getController() noexcept { return controller; }

    /** Called when an import applied no state (a sound-model file was chosen, or nothing): the
        window shows the model's name again. */
    std::function<void()> onModelNameChanged;

    // the state provider
    std::unique_ptr<juce::MemoryBlock> getState() override;
    bool setState (const void* data, int size) override;
    juce::Component* getEditorComponent() override { return &editor; }
    juce::Component* getParentComponent() override { return &editor; }

    // import and export of plug-in state files
    void exportPreset() override;
    void importPreset (std::function<void (bool loaded, const juce::String& name)> done) override;

private:
    MarluneAudioProcessor& processor;
    juce::Component& editor;
    PresetManagerController controller;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MarluneEditorPresets)
    JUCE_DECLARE_NON_COPYABLE (MarluneEditorPresets)
};
