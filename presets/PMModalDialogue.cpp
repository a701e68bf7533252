/*
 * Builds the delete confirmation box: a dimmed overlay over the whole component with a 250 by 120
 * panel centred in it, holding the title, the message and two image buttons. A button click
 * reports 1 for Delete or 0 for Cancel, together with the pendingCategory and pendingIndex set by
 * the owner. It then removes the dialogue from its parent.
 */
#include "presets/PMModalDialogue.h"

#include "presets/PMImages.h"
#include "widgets/DMSharedFonts.h"

PMModalDialogue::PMModalDialogue (juce::Component* p, Delegate* d) : parent (p), delegate (d)
{
    // Without the compiled typeface the labels keep the default font.
    if (auto typeface = getCompiledTypeface ("OverpassRegular_ttf"))
        font = juce::Font (typeface);

    titleLabel.setFont (font.withHeight (22.0f));
    messageLabel.setFont (font.withHeight (16.0f));
    for (auto* label : { &titleLabel, &messageLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*label);
    }

    deleteButton.setImages (PMImages::load ("pm_btn_delete_default.png"), PMImages::load ("pm_btn_delete_click.png"),
                            PMImages::load ("pm_btn_delete_default.png"), this, 48.0f, 24.0f);
    const auto cancel = PMImages::load ("pm_btn_cancel_default.png");
    cancelButton.setImages (cancel, PMImages::load ("pm_btn_cancel_click.png"), cancel, this, 48.0f, 24.0f);
    addAndMakeVisible (deleteButton);
    addAndMakeVisible (cancelButton);
}

void PMModalDialogue::simpleButtonClicked (PMSimpleButton* b)
{
    // The delegate is called while the dialogue is still a child of its parent; removal comes
    // after.
    if (delegate != nullptr)
        delegate->dialogueAnswered (b == &deleteButton ? 1 : 0, pendingCategory, pendingIndex);
    if (parent != nullptr)
        parent->removeChildComponent (this);
}

void PMModalDialogue::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    g.fillAll (juce::Colour (0xaa000000));
    g.setColour (juce::Colour (0xff333333));
    g.fillRoundedRectangle (cx - 125.0f, cy - 60.0f, 250.0f, 120.0f, 4.0f);
}

void PMModalDialogue::resized()
{
    const float left = (float) getWidth() / 2.0f - 125.0f, top = (float) getHeight() / 2.0f - 60.0f;
    // Buttons sit 86 units below the panel top, so their 24-pixel height ends 10 short of the
    // 120-high panel's bottom. Delete (192 to 240) and Cancel (134 to 182) leave an 8-pixel gap
    // between them and a 10-pixel right margin.
    const int l = (int) left, t = (int) top, y = (int) (top + 86.0f);
    deleteButton.setBounds (l + 192, y, 48, 24);
    cancelButton.setBounds (l + 134, y, 48, 24);
    titleLabel.setBounds (l + 5, t + 10, 240, 20);
    messageLabel.setBounds (l + 5, t + 45, 240, 15);
}
