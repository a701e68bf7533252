#pragma once

#include "editor/VUMeter.h"
#include "widgets/DMBackgroundElement.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DMAssetArchive;
class MarluneKnob;

/** The output section over "bg_output.png": the output-gain knob (the editor's) and the level meter. */
class MainVolume : public juce::Component,
                   public DMBackgroundElement
{
public:
    MainVolume() = default;

    /** `outputKnob` may be null; a given knob is added here but stays the caller's. */
    void setup (DMAssetArchive* archive, MarluneKnob* outputKnob);

    VUMeter& getMeter() noexcept { return meter; }

    void paintBackgroundImage (juce::Graphics&, juce::Rectangle<int> bounds, juce::Point<float> origin) override;
    void resized() override;

private:
    MarluneKnob* knob = nullptr;
    VUMeter meter;

    JUCE_DECLARE_NON_COPYABLE (MainVolume)
};
