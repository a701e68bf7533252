#pragma once

#include "widgets/DMParameterDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A widget holding one normalised value (0..1) for the parameter of its index (-1: none). It
    reports user edits to its delegate and is refreshed from the delegate by `updateTree`. */
class DMParameterComponent : public juce::Component
{
public:
    DMParameterComponent() = default;

    virtual void setDelegate (DMParameterDelegate* newDelegate) { delegate = newDelegate; }
    virtual void setValue (float newValue, bool shouldRepaint)
    {
        value = newValue;
        if (shouldRepaint)
            repaint();
    }
    virtual void setValue (float newValue) { setValue (newValue, true); }
    virtual float getValue() const { return value; }
    virtual void setParameterIndex (int index) { parameterIndex = index; }
    virtual int getParameterIndex() const { return parameterIndex; }
    virtual float getNormalisedValue() { return getValue(); }
    virtual void setNormalisedValue (float newValue) { setValue (newValue); }

    /** Takes the delegate's current value; true when it differed. Reports it back only when
        `notify` is set. A widget without a delegate has nothing to ask and stays as it is. */
    virtual bool updateFromDelegate (bool notify);

    DMParameterDelegate* getDelegate() const noexcept { return delegate; }

    /** Refreshes every bound parameter widget below `root`, hidden ones included. A parameter
        widget is refreshed as one and its children are not visited. */
    static void updateTree (juce::Component& root);

protected:
    DMParameterDelegate* delegate = nullptr;
    float value = 0.0f;
    int parameterIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DMParameterComponent)
};
