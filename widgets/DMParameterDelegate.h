#pragma once

#include <juce_core/juce_core.h>

class DMParameterComponent;

/** What a parameter widget reports to its owner and asks of it. Every operation has a harmless
    default so that small owners override only what they use. */
class DMParameterDelegate
{
public:
    virtual ~DMParameterDelegate() = default;

    virtual void parameterChanged (DMParameterComponent*, int /*index*/, float /*value*/) {}
    virtual void parameterMouseEntered (DMParameterComponent*, int /*index*/) {}
    virtual void parameterMouseExited (DMParameterComponent*, int /*index*/) {}
    virtual void parameterGestureBegan (DMParameterComponent*, int /*index*/) {}
    virtual void parameterGestureEnded (DMParameterComponent*, int /*index*/) {}
    virtual juce::String getParameterValueText (int /*index*/) { return "strVal"; }
    virtual juce::String getParameterName (int index) { return "PAR" + juce::String (index); }
    virtual float getDefaultValue (int /*index*/) { return 0.0f; }
    virtual float getParameterValue (int /*index*/) { return 0.0f; }
};
