#pragma once

#include "engine/presets/PresetLibrary.h"
#include "presets/BackgroundPlateDelegate.h"
#include "presets/PMList.h"
#include "presets/PMModalDialogue.h"
#include "presets/PMPanel.h"
#include "presets/PMRevealButton.h"
#include "presets/PMSaveAs.h"
#include "presets/PMScrollableList.h"

#include <memory>
#include <optional>

/** The preset browser: a framed panel that opens over the window when the preset bar is clicked,
    with a dimmed backdrop, the categories on the left, the presets of the shown category on the
    right, the action row on top, the save-as form and the delete question. It also owns the preset
    bar, which the window shows all the time.

    It reads, selects and saves through the preset library and asks its delegate (the controller)
    to load, capture, import, export and delete. Message thread only. */
class PresetManagerView : public juce::Component,
                          public PMRevealButton::Delegate,
                          public BackgroundPlateDelegate,
                          public PMList::Delegate,
                          public PMPanel::Delegate,
                          public PMSaveAs::Delegate,
                          public PMModalDialogue::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** Applies a library preset; false (and nothing changed) when it cannot be read. */
        virtual bool loadPreset (int category, int index) = 0;
        /** The instrument's present state, as a patch file holds it. */
        virtual std::unique_ptr<juce::MemoryBlock> getState() = 0;
        virtual void importPreset() = 0;
        virtual void exportPreset() = 0;
        virtual void deletePreset (int category, int index) = 0;
    };

    /** The dimmed backdrop over the whole window; a click on it closes the browser. */
    class Background : public juce::Component
    {
    public:
        explicit Background (BackgroundPlateDelegate* d) : delegate (d) {}
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0x99000000)); }
        void mouseDown (const juce::MouseEvent&) override
        {
            if (delegate != nullptr)
                delegate->plateClicked();
        }

    private:
        BackgroundPlateDelegate* delegate = nullptr;
    };

    PresetManagerView (PresetLibrary& library, juce::Component* parent, Delegate* delegate, PresetManagerStyle style);

    /** Shows category `category` in the preset list; an index that names no category shows none. */
    void showCategory (int category);
    /** Shows a preset in the bar and enables previous, next and Save for it. */
    void setCurrentPreset (const PresetInfo& info);
    /** Shows the library's current preset (a state from a file) with no row selected. */
    void showExternalPreset();
    bool isOpen() const noexcept { return parent != nullptr && getParentComponent() == parent; }

    PMRevealButton& getPresetBar() noexcept { return presetBar; }
    PMList& getCategoryList() noexcept { return categoryList; }
    PMList& getPresetList() noexcept { return presetList; }
    PMScrollableList& getCategoryScroller() noexcept { return categoryScroller; }
    PMScrollableList& getPresetScroller() noexcept { return presetScroller; }
    PMPanel& getPanel() noexcept { return panel; }
    PMSaveAs& getSaveAsForm() noexcept { return saveAs; }
    PMModalDialogue& getDialogue() noexcept { return dialogue; }
    Background& getBackground() noexcept { return background; }
    int getCurrentCategory() const noexcept { return currentCategory; }

    // preset bar
    void revealClicked() override;
    void nextClicked() override;
    void previousClicked() override;
    bool hasNext() override;
    bool hasPrevious() override;
    // backdrop: the only way the browser closes
    void plateClicked() override;
    // lists
    void listItemSelected (int listId, int index) override;
    void listItemDeleteClicked (int listId, int index) override;
    // action row
    void saveAsClicked() override;
    void saveClicked() override;
    void importClicked() override;
    void exportClicked() override;
    // save-as form
    bool presetNameExists (int category, const juce::String& name) override;
    void saveAsCancelled() override;
    bool saveAsConfirmed (int category, const juce::String& name, juce::MemoryBlock* state) override;
    // delete question
    void dialogueAnswered (int answer, int category, int index) override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct PresetPosition
    {
        int category, index;
    };
    /** The preset after (+1) or before (-1) the current one across categories, passing over empty
        categories; none at either end or when no library preset is current. */
    std::optional<PresetPosition> neighbour (int direction) const;
    void stepTo (std::optional<PresetPosition> target);
    void openSaveAsForm (std::unique_ptr<juce::MemoryBlock> state, const juce::String& name, const juce::String& status);
    void paintFrame (juce::Graphics&);
    void paintHeader (juce::Graphics&);
    void paintCaptions (juce::Graphics&);
    void paintListBackgrounds (juce::Graphics&);

    PMModalDialogue dialogue;
    PMSaveAs saveAs;
    Delegate* delegate = nullptr;
    PMRevealButton presetBar;
    Background background;
    PMScrollableList categoryScroller, presetScroller;
    PMList categoryList, presetList;
    PMPanel panel;
    int currentCategory = -1;
    PresetLibrary* library = nullptr;
    juce::Component* parent = nullptr;

    enum Picture { categoryCaption, presetCaption, topLeft, top, topRight, left, centre, right, bottomLeft, bottom,
                   bottomRight, numPictures };
    juce::Image images[numPictures];

    JUCE_DECLARE_NON_COPYABLE (PresetManagerView)
};
