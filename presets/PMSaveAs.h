#pragma once

#include "engine/presets/PresetInfo.h"
#include "presets/PMSimpleButton.h"
#include "presets/PMTextInput.h"

#include <memory>

/** The form that asks for a preset name. It holds the state captured when it opened and offers Save
    for a new name, Overwrite for a name that exists, and Cancel. A name the library cannot store
    and a failed save are told in the form, which then stays open with its state. */
class PMSaveAs : public juce::Component,
                 public PMSimpleButton::Delegate,
                 public juce::TextEditor::Listener
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** True when saving `name` into `category` would replace a preset file. */
        virtual bool presetNameExists (int category, const juce::String& name) = 0;
        virtual void saveAsCancelled() = 0;
        /** Saves `state`; false keeps the form open (the form keeps the state for another try). */
        virtual bool saveAsConfirmed (int category, const juce::String& name, juce::MemoryBlock* state) = 0;
    };

    explicit PMSaveAs (Delegate* delegate);

    /** Hands over the state to save (the form owns it) and the category it goes to. */
    void setPendingState (std::unique_ptr<juce::MemoryBlock> state, int category);
    void freePendingState() noexcept { pendingState.reset(); }
    juce::MemoryBlock* getPendingState() const noexcept { return pendingState.get(); }
    int getTargetCategory() const noexcept { return targetCategory; }

    /** Re-evaluates Save and Overwrite (and the refusal note) for the current text. */
    void updateButtons();
    /** Tells the user the last save did not reach the disk. */
    void showSaveFailed();
    const juce::String& getStatusText() const noexcept { return statusText; }

    /** The preset that was current when the form opened (kept for the owner; the form ignores it). */
    PresetInfo currentPreset;

    PMTextInput nameField;
    PMSimpleButton cancelButton, saveButton, overwriteButton;

    void simpleButtonClicked (PMSimpleButton*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr const char* refusedNameText = "Name not allowed";
    static constexpr const char* saveFailedText = "Could not save";

private:
    juce::Point<float> centre() const;
    juce::Rectangle<int> statusArea() const;
    /** The field's text without the spaces around it: the name that is checked and saved. */
    juce::String typedName() const;
    void confirm();
    void cancel();

    juce::Image captionImage;
    Delegate* delegate = nullptr;
    std::unique_ptr<juce::MemoryBlock> pendingState;
    int targetCategory = -1;
    juce::String statusText;
    juce::Font statusFont;
};
