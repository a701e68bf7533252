#pragma once

#include "editor/DelayRadioButtons.h"
#include "editor/DelaySyncPopup.h"
#include "editor/MarlunePopup.h"
#include "widgets/DMSwitchButton.h"
#include "widgets/MarluneKnob.h"
#include "widgets/MarluneSlider.h"

/** The stereo delay's settings: power, send, time or tempo sync, feedback, the feedback filter
    (frequency, resonance, low- or high-pass) and width. The sync button opens the eight
    tempo-sync choices. */
class DelayPopup : public MarlunePopup,
                   public DMSwitchButton::Delegate
{
public:
    static constexpr int numSyncValues = 8;
    static constexpr int syncParameter = 61;

    void show() override;
    void buildContents() override;
    void updateFromProcessor() override;
    juce::Point<int> getContentSize() const override { return { 250, 299 }; }
    void resized() override;
    void paintBackground (juce::Graphics&, float width, float height) override;

    void switchChanged (DMSwitchButton*, bool on) override;

    /** Shows the current tempo-sync value on the sync button; true when it changed since the
        last call (always on the first). */
    bool updateSyncButton();
    void loadSyncImages();
    int getCurrentSyncIndex() const noexcept { return currentSyncIndex; }
    /** The sync choice the processor's parameter stands for. */
    int readSyncIndex();

    DMSwitchButton powerSwitch;
    MarluneSlider amountSlider;
    MarluneKnob timeKnob, feedbackKnob, freqKnob, resKnob, widthKnob;
    DMSwitchButton filterModeSwitch;
    DelayRadioButtons syncButtons;
    DelaySyncPopup syncPopup;
    DMButton syncButton;

private:
    juce::Image titleImage, filterTitleImage;
    int currentSyncIndex = -1;
    juce::Image syncDefaultImages[numSyncValues], syncActiveImages[numSyncValues], syncClickImages[numSyncValues];
};
