#pragma once

#include "editor/FilterResponseView.h"
#include "editor/MarlunePopup.h"
#include "widgets/DMSwitchButton.h"
#include "widgets/MarluneKnob.h"

/** The four-band equaliser: power, and frequency, gain and Q of each band under a large curve. */
class EQPopup : public MarlunePopup,
                public DMSwitchButton::Delegate
{
public:
    static constexpr int numBands = 4;
    static constexpr int firstBandParameter = 67;

    void show() override;
    void buildContents() override;
    void updateFromProcessor() override;
    juce::Point<int> getContentSize() const override { return { 560, 320 }; }
    void resized() override;
    void paintBackground (juce::Graphics&, float width, float height) override;

    void switchChanged (DMSwitchButton*, bool on) override;

    DMSwitchButton powerSwitch;
    FilterResponseView responseView;
    /** Per band: frequency, gain, Q. */
    MarluneKnob frequencyKnobs[numBands], gainKnobs[numBands], qKnobs[numBands];

private:
    juce::Image titleImage, bandLabelImages[numBands];
};
