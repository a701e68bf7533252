#pragma once

#include "editor/TripolarSwitch.h"
#include "widgets/DMBackgroundElement.h"
#include "widgets/MarluneKnob.h"

class DMAssetArchive;
class DMParameterDelegate;
class MarluneSynth;

/** The glide times of legato playing (host parameters) and the voice-mode switch: poly at the
    top, mono legato in the middle, poly legato at the bottom. */
class LegatoPanel : public juce::Component,
                    public DMBackgroundElement
{
public:
    void setup (DMAssetArchive* assets, MarluneSynth* synth, DMParameterDelegate* parameterDelegate);
    void updateFromSynth();

    void resized() override;
    void paintBackgroundImage (juce::Graphics&, juce::Rectangle<int> bounds, juce::Point<float> origin) override;

    TripolarSwitch modeSwitch;
    MarluneKnob velocityKnob, pitchKnob, keymapKnob, attackKnob;

private:
    void setupKnob (MarluneKnob& knob, int parameterIndex, const juce::String& label, float labelOffsetY);
    void voiceModeChosen (int mode);

    juce::Image glideTitleImage, legatoTitleImage, attackLineImage, legatoLineImage;
    DMAssetArchive* assets = nullptr;
    DMParameterDelegate* parameterDelegate = nullptr;
    MarluneSynth* synth = nullptr;
};
