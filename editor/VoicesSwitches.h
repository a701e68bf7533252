#pragma once

#include "widgets/DMBackgroundElement.h"
#include "widgets/DMSwitchButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class DMAssetArchive;
class MarluneSynth;

/** The main page's four voice-layer power switches over "bg_voices.png". They show and write the
    synthesiser's layer enable mask; the voice settings pop-up keeps its own layer switches in step
    with these. */
class VoicesSwitches : public juce::Component,
                       public DMSwitchButton::Delegate,
                       public DMBackgroundElement
{
public:
    static constexpr int numSwitches = 4;

    VoicesSwitches() = default;

    void setup (DMAssetArchive* archive, MarluneSynth* synthToSwitch);
    /** Each switch on exactly when its layer's bit is set in the synthesiser's mask. */
    void updateFromSynth();
    /** The first of the four switches, which follow one another in memory. */
    DMSwitchButton* getSwitches() noexcept { return switches; }

    /** Called after a switch wrote the mask. */
    std::function<void()> onChange;

    void switchChanged (DMSwitchButton*, bool on) override;
    void resized() override;

private:
    DMSwitchButton switches[numSwitches];
    MarluneSynth* synth = nullptr;

    JUCE_DECLARE_NON_COPYABLE (VoicesSwitches)
};
