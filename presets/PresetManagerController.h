#pragma once

#include "engine/presets/PresetLibrary.h"
#include "engine/processor/StateFileDialogs.h"
#include "presets/PresetChangeObserver.h"
#include "presets/PresetManagerView.h"

#include <functional>
#include <memory>

/** Joins the preset browser's views, the preset library and the plug-in's state. It owns the
    browser, answers its requests and reaches the plug-in only through the two interfaces its owner
    implements: the state provider and, optionally, the export delegate that imports and exports
    whole plug-in states. Message thread only. */
class PresetManagerController : public PresetManagerView::Delegate,
                                public PresetChangeObserver::Delegate
{
public:
    class PresetDataProvider
    {
    public:
        virtual ~PresetDataProvider() = default;
        /** The plug-in's present state block, as a patch file holds it. */
        virtual std::unique_ptr<juce::MemoryBlock> getState() = 0;
        /** Applies a patch's state block whole; false, with nothing changed, when it is refused
            (a state cut short or otherwise damaged). */
        virtual bool setState (const void* data, int size) = 0;
        virtual juce::Component* getEditorComponent() = 0;
        /** The component the browser opens over. */
        virtual juce::Component* getParentComponent() = 0;
        /** Told after a library preset was applied, with the hashes the host state stores. */
        virtual void presetLoaded (int categoryNameHash, int presetNameHash) { juce::ignoreUnused (categoryNameHash, presetNameHash); }
        virtual bool isProviderReady() { return true; }
    };

    class PresetExportDelegate
    {
    public:
        virtual ~PresetExportDelegate() = default;
        /** Writes the plug-in's state to files the user chooses. */
        virtual void exportPreset() = 0;
        /** Lets the user choose a file and applies it. `done` runs once, on the message thread, with
            whether a state was applied and the name to show, unless the delegate has gone by then. */
        virtual void importPreset (std::function<void (bool loaded, const juce::String& name)> done) = 0;
    };

    PresetManagerController (PresetLibrary& library, PresetDataProvider& provider, PresetManagerStyle style);
    ~PresetManagerController() override;

    /** From then on import and export go to the delegate, which must outlive the controller. */
    void setExportDelegate (PresetExportDelegate* delegate) noexcept { exportDelegate = delegate; }
    /** The choosers of the built-in import and export (without an export delegate); without them the
        controller opens the framework's own. Not owned. */
    void setFileDialogs (StateFileDialogs* dialogs) noexcept { fileDialogs = dialogs; }

    /** Shows the category of the library's current preset, or none when there is no such category. */
    void showCurrentPreset();
    /** Puts the library's current preset's name in the bar (shown at its next repaint). */
    void updatePresetName();

    PMRevealButton& getPresetBar() noexcept { return view.getPresetBar(); }
    PresetManagerView& getView() noexcept { return view; }
    void setNameJustification (juce::Justification justification, int left, int top, int right, int bottom);
    void setPreviousButtonOffset (juce::Point<int> offset);
    void setNextButtonOffset (juce::Point<int> offset);

    // the browser's requests
    bool loadPreset (int category, int index) override;
    std::unique_ptr<juce::MemoryBlock> getState() override;
    void importPreset() override;
    void exportPreset() override;
    void deletePreset (int category, int index) override;

    void presetFileChanged (const char* pathOrCommand) override;

    static constexpr const char* importedPresetName = "** Imported **";

private:
    void importFinished (bool loaded, const juce::String& name);
    /** The whole file, validated and without its header; none when it is not a patch of ours. */
    std::unique_ptr<juce::MemoryBlock> readPatchFile (const juce::File& file) const;
    void importPatchFile (const juce::File& file);
    void exportPatchFile (const juce::File& file, const juce::MemoryBlock& patch);
    void chooseFile (bool forSaving, const juce::String& title, std::function<void (const juce::File&)> done);

    PresetDataProvider* provider = nullptr;
    PresetLibrary* library = nullptr;
    PresetExportDelegate* exportDelegate = nullptr;
    PresetManagerView view;
    StateFileDialogs* fileDialogs = nullptr;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetManagerController)
    JUCE_DECLARE_NON_COPYABLE (PresetManagerController)
};
