/*
 * Declares a parameter component that shows a label over a slider and maps the normalised value
 * linearly onto a chosen range. It listens to its own slider to report edits and drag gestures.
 */
#pragma once

#include "widgets/DMParameterComponent.h"

/** A plain labelled slider for one parameter, mapping 0..1 linearly onto [minimum, maximum]. */
class DMGenericParameter : public DMParameterComponent,
                           private juce::Slider::Listener
{
public:
    DMGenericParameter();
    ~DMGenericParameter() override;

    void setup (int index, DMParameterDelegate* newDelegate, double minimum, double maximum);

    using DMParameterComponent::setValue;
    void setValue (float newValue, bool shouldRepaint) override;

    void resized() override;
    void paint (juce::Graphics&) override;

    juce::Slider& getSlider() noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Label label;
    juce::Slider slider;
    /* The range ends as passed to setup, unsorted; the mapping in both directions uses them in
       this order. */
    double minimum = 0.0, maximum = 1.0;
};
