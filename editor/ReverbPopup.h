/*
 * Declares the reverb pop-up, which acts as the delegate of its own power switch and character
 * list, so their changes come back to switchChanged and itemSelected. Its controls are public, and
 * its content size is a fixed 250 by 184.
 */
#pragma once

#include "editor/MarlunePopup.h"
#include "widgets/DMListButton.h"
#include "widgets/DMSwitchButton.h"
#include "widgets/MarluneKnob.h"
#include "widgets/MarluneSlider.h"

/** The reverb's settings: power, send, decay, width and the character list. */
class ReverbPopup : public MarlunePopup,
                    public DMSwitchButton::Delegate,
                    public DMList::Delegate
{
public:
    void show() override;
    void buildContents() override;
    void updateFromProcessor() override;
    juce::Point<int> getContentSize() const override { return { 250, 184 }; }
    void resized() override;
    void paintBackground (juce::Graphics&, float width, float height) override;

    void switchChanged (DMSwitchButton*, bool on) override;
    void itemSelected (DMList*, DMListItem*) override;

    DMSwitchButton powerSwitch;
    MarluneSlider amountSlider;
    MarluneKnob decayKnob, widthKnob;
    DMList characterList;
    DMListButton characterButton;

private:
    /* Drawn over the panel by paintBackground. */
    juce::Image titleImage;
};
