#pragma once

#include "engine/processor/MarluneAudioProcessor.h"
#include "widgets/DMParameterDelegate.h"

/** Stands in for the editor's parameter delegate: widget edits set the processor's parameters
    (with gestures), and widgets read them back. Value texts are the parameters' own. */
class ProcessorParameterDelegate : public DMParameterDelegate
{
public:
    explicit ProcessorParameterDelegate (MarluneAudioProcessor& p) : processor (p) {}

    void parameterChanged (DMParameterComponent*, int index, float value) override
    {
        processor.getParameterObject (index)->setValueNotifyingHost (value);
    }
    void parameterGestureBegan (DMParameterComponent*, int index) override
    {
        processor.getParameterObject (index)->beginChangeGesture();
    }
    void parameterGestureEnded (DMParameterComponent*, int index) override
    {
        processor.getParameterObject (index)->endChangeGesture();
    }
    juce::String getParameterValueText (int index) override
    {
        return processor.getParameterObject (index)->getCurrentValueAsText();
    }
    float getDefaultValue (int index) override { return processor.getParameterObject (index)->getDefaultValue(); }
    float getParameterValue (int index) override { return processor.getNormalised (index); }

private:
    MarluneAudioProcessor& processor;
};
