/*
 * Implements the Save as form: a dimmed overlay with a centred panel holding a name field, a
 * status note and Cancel, Save and Overwrite buttons, where Save and Overwrite share one place.
 * Each text change reruns updateButtons, which checks the trimmed name with the library and asks
 * the delegate whether it exists; after that, exactly one of Save and Overwrite is visible.
 * Confirming hands the pending state to the delegate and frees it only when the save succeeds.
 * Cancelling frees it first and then tells the delegate.
 */
#include "presets/PMSaveAs.h"

#include "engine/presets/PresetLibrary.h"
#include "presets/PMImages.h"
#include "widgets/DMSharedFonts.h"

namespace
{
juce::Font overpassRegular (float height)
{
    // Falls back to the default font when the compiled typeface is missing.
    auto typeface = getCompiledTypeface ("OverpassRegular_ttf");
    return (typeface != nullptr ? juce::Font (typeface) : juce::Font()).withHeight (height);
}
} // namespace

PMSaveAs::PMSaveAs (Delegate* d) : delegate (d)
{
    captionImage = PMImages::load ("pm_lbl_preset-name.png");

    const auto cancel = PMImages::load ("pm_btn_cancel_default.png");
    cancelButton.setImages (cancel, PMImages::load ("pm_btn_cancel_click.png"), cancel, this, 48.0f, 24.0f);
    saveButton.setImages (PMImages::load ("pm_btn_form-save_default.png"), PMImages::load ("pm_btn_form-save_click.png"),
                          PMImages::load ("pm_btn_form-save_disabled.png"), this, 56.0f, 24.0f);
    const auto overwrite = PMImages::load ("pm_btn_overwrite_default.png");
    overwriteButton.setImages (overwrite, PMImages::load ("pm_btn_overwrite_click.png"), overwrite, this, 56.0f, 24.0f);
    for (auto* b : { &cancelButton, &saveButton, &overwriteButton })
        addAndMakeVisible (*b);

    // The transparent background, outline and shadow let the light rounded box painted underneath
    // serve as the field.
    nameField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0));
    nameField.setColour (juce::TextEditor::textColourId, juce::Colour (0xff3d3d3d));
    nameField.setColour (juce::TextEditor::outlineColourId, juce::Colour (0));
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0));
    nameField.setColour (juce::TextEditor::shadowColourId, juce::Colour (0));
    nameField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3d3d3d));
    nameField.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffeeeeee));
    nameField.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff3d3d3d));
    nameField.setFont (overpassRegular (18.0f));
    // The form listens to its own field; this is how typing, Return and Escape reach it.
    nameField.addListener (this);
    addAndMakeVisible (nameField);

    statusFont = overpassRegular (11.0f);
}

// Any state held before is released when the new one replaces it.
void PMSaveAs::setPendingState (std::unique_ptr<juce::MemoryBlock> state, int category)
{
    pendingState = std::move (state);
    targetCategory = category;
}

void PMSaveAs::updateButtons()
{
    const auto name = typedName();
    const bool wasEnabled = saveButton.enabled;
    juce::String status;

    // Names shorter than 2 characters disable Save without a note, so an empty or just-cleared
    // field shows no complaint; from 2 characters on, a name the library refuses also shows
    // refusedNameText.
    if (name.length() < 2 || ! PresetLibrary::isAcceptableFileName (name))
    {
        saveButton.setVisible (true);
        saveButton.enabled = false;
        overwriteButton.setVisible (false);
        if (name.length() >= 2)
            status = refusedNameText;
    }
    else if (delegate != nullptr && delegate->presetNameExists (targetCategory, name))
    {
        // An existing name swaps Save for Overwrite in the same spot, and Save is also disabled,
        // so Return cannot confirm it.
        overwriteButton.setVisible (true);
        saveButton.setVisible (false);
        saveButton.enabled = false;
    }
    else
    {
        saveButton.setVisible (true);
        saveButton.enabled = true;
        overwriteButton.setVisible (false);
    }

    // The button does not repaint itself when enabled is written, so the form repaints it here,
    // and only on a change.
    if (saveButton.enabled != wasEnabled)
        saveButton.repaint();
    // Any typing clears a save-failed note, since the computed status is either empty or the
    // refusal text.
    if (status != statusText)
    {
        statusText = status;
        repaint (statusArea());
    }
}

juce::String PMSaveAs::typedName() const
{
    // spaces around a name are not part of it, as a file manager takes them
    return nameField.getText().trim();
}

void PMSaveAs::showSaveFailed()
{
    // The note stays until the next text change runs updateButtons.
    statusText = saveFailedText;
    repaint (statusArea());
}

void PMSaveAs::confirm()
{
    if (delegate == nullptr)
        return;
    // a failed save keeps the state, so the user can try another name without losing it
    if (delegate->saveAsConfirmed (targetCategory, typedName(), pendingState.get()))
        pendingState.reset();
}

void PMSaveAs::cancel()
{
    // The state is freed before the delegate hears of the cancel, so getPendingState already
    // returns nullptr during saveAsCancelled.
    pendingState.reset();
    if (delegate != nullptr)
        delegate->saveAsCancelled();
}

void PMSaveAs::simpleButtonClicked (PMSimpleButton* b)
{
    // Save and Overwrite both go through confirm, and the delegate is not told which of them was
    // clicked.
    if (b == &saveButton || b == &overwriteButton)
        confirm();
    else if (b == &cancelButton)
        cancel();
}

void PMSaveAs::textEditorTextChanged (juce::TextEditor&)
{
    updateButtons();
}

void PMSaveAs::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Return never overwrites: replacing a preset takes a click on Overwrite
    if (saveButton.isVisible() && saveButton.enabled)
        confirm();
}

void PMSaveAs::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    cancel();
}

juce::Point<float> PMSaveAs::centre() const
{
    return { (float) getWidth() / 2.0f, (float) getHeight() / 2.0f };
}

juce::Rectangle<int> PMSaveAs::statusArea() const
{
    // left of Cancel on the button row
    const auto c = centre();
    // With the centre at (150, 100) this gives x 50 and y 119 (119.4 truncated), 84 by 24: the
    // button row's y, ending at 134, four pixels left of Cancel at 138.
    return { (int) (c.x - 100.0f), (int) (c.y - 9.6f + 29.0f), 84, 24 };
}

void PMSaveAs::paint (juce::Graphics& g)
{
    const auto c = centre();
    g.fillAll (juce::Colour (0xaa000000));
    g.setColour (juce::Colour (0xff333333));
    // The 214 by 78 panel is slightly wider than the 200-wide field and button row it holds.
    g.fillRoundedRectangle (c.x - 107.0f, c.y - 28.0f, 214.0f, 78.0f, 4.0f);
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRoundedRectangle (c.x - 100.0f, c.y - 9.6f, 200.0f, 24.0f, 4.0f);
    g.drawImage (captionImage, { c.x - 100.0f, c.y - 20.6f, 53.0f, 7.0f });

    if (statusText.isNotEmpty())
    {
        g.setColour (juce::Colour (0xffff7a66));
        g.setFont (statusFont);
        // Up to two lines, never squeezed horizontally.
        g.drawFittedText (statusText, statusArea(), juce::Justification::centredLeft, 2, 1.0f);
    }
}

void PMSaveAs::resized()
{
    const auto c = centre();
    const float left = c.x - 100.0f, right = left + 200.0f, top = c.y - 9.6f;
    const int y = (int) (top + 29.0f);
    saveButton.setBounds ((int) (right - 56.0f), y, 56, 24);
    // Save and Overwrite take identical bounds; updateButtons keeps one of them hidden.
    overwriteButton.setBounds ((int) (right - 56.0f), y, 56, 24);
    cancelButton.setBounds ((int) (right - 56.0f - 8.0f - 48.0f), y, 48, 24);
    // Rounding to the nearest pixel keeps the field over the box that paint draws at c.y - 9.6.
    nameField.setBounds (juce::Rectangle<float> (left, top, 200.0f, 24.0f).toNearestInt());
}
