#include "editor/MainVolume.h"

#include "widgets/DMAssetArchive.h"
#include "widgets/MarluneKnob.h"

void MainVolume::setup (DMAssetArchive* archive, MarluneKnob* outputKnob)
{
    knob = outputKnob;
    if (knob != nullptr)
        addAndMakeVisible (*knob);
    addAndMakeVisible (meter);
    setBackgroundImage (DMAssetArchive::loadImage (archive, "bg_output.png"));
}

void MainVolume::paintBackgroundImage (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Point<float> origin)
{
    // one canvas pixel (half a screen pixel) right of centre, where the artwork lines up with the knob and meter
    DMBackgroundElement::paintBackgroundImage (g, bounds, origin.translated (1.0f, 0.0f));
}

void MainVolume::resized()
{
    if (knob != nullptr)
        knob->setBounds (18, 10, 60, 60);
    meter.setBounds (88, 4, 11, 58);
}
