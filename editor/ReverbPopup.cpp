/*
 * Builds the reverb pop-up's controls and keeps them in step with the processor. The widgets
 * report edits to the pop-up as their delegate, and the pop-up writes them to the processor and to
 * the main page's linked switch. updateFromProcessor copies the processor's state back into the
 * widgets.
 */
#include "editor/ReverbPopup.h"

#include "editor/PopupControls.h"
#include "engine/processor/MarluneAudioProcessor.h"

void ReverbPopup::buildContents()
{
    titleImage = loadImage ("lbl_popup_reverb.png");

    powerSwitch.setup (loadImage ("btn_power_on_default.png"), loadImage ("btn_power_off_default.png"),
                       processor != nullptr && ! processor->isReverbOff(), this);
    addAndMakeVisible (powerSwitch);

    // The slider and knobs are bound to host parameters by index; decay shows its value as text,
    // and width moves its label down by 4.
    setupSlider (amountSlider, 59, "Amount");
    setupKnob (decayKnob, 57, "Decay", false, true, 0.0f, 0);
    setupKnob (widthKnob, 58, "Width", false, false, 4.0f, 0);
    addAndMakeVisible (amountSlider);
    addAndMakeVisible (decayKnob);
    addAndMakeVisible (widthKnob);

    characterButton.setup (loadImage ("bg_dropdown_reverb-type.png"), 104.0f, 24.0f);
    setupDropdownList (characterButton, characterList, this);
    addAndMakeVisible (characterButton);
}

void ReverbPopup::updateFromProcessor()
{
    if (processor == nullptr)
        return;
    powerSwitch.setOn (! processor->isReverbOff());
    powerSwitch.repaint();
    // a loaded state brings its own character
    characterList.selectItem (processor->getReverbCharacter());
}

void ReverbPopup::show()
{
    // Refreshed first, so the pop-up opens with the current switch state and list selection.
    updateFromProcessor();
    MarlunePopup::show();
}

void ReverbPopup::switchChanged (DMSwitchButton*, bool on)
{
    // The processor stores the off state, so the switch value is inverted.
    if (processor != nullptr)
        processor->setReverbOff (! on);
    setLinkedSwitch (on);
}

void ReverbPopup::itemSelected (DMList* list, DMListItem* item)
{
    if (processor != nullptr)
        processor->setReverbCharacter (item->getListIndex());
    list->close();
}

void ReverbPopup::paintBackground (juce::Graphics& g, float, float)
{
    g.drawImage (titleImage, { 40.0f, 13.0f, 53.0f, 13.0f }, juce::RectanglePlacement::stretchToFit);
}

void ReverbPopup::resized()
{
    PopupControls::place ({
        { &powerSwitch, 8, 8, 24, 24 },
        { &amountSlider, 29, 38, 32, 110 },
        { &decayKnob, 77, 72, 75, 75 },
        { &widthKnob, 171, 89, 56, 56 },
        { &characterButton, 104, 40, 105, 24 },
    });
    // The list is placed in the parent's coordinates, just under the button (the button ends at 64
    // and the list starts at 67), and is 144 high, which is six 24-pixel rows.
    characterList.setBounds (getX() + 104, getY() + 67, 105, 144);
    MarlunePopup::resized();
}
