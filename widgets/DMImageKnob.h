#pragma once

#include "widgets/DMBackgroundElement.h"
#include "widgets/DMDraggableParameter.h"

/** A rotary control: vertical drags and the wheel change its value, a double-click resets it
    to the delegate's default. Alt gives a tenth of the speed for fine adjustment. */
class DMImageKnob : public DMDraggableParameter,
                    public DMBackgroundElement
{
public:
    DMImageKnob() = default;

    void setup (int index, const juce::Image& knobImage, DMParameterDelegate* newDelegate);

    using DMParameterComponent::setValue;
    void setValue (float newValue, bool shouldRepaint) override;
    void setValue (float newValue) override;
    void setNormalisedValue (float newValue) override { setValue (newValue); }

    /** Radians from the centre: 0 -> -range, 0.5 -> 0 (up), 1 -> +range. */
    virtual float toAngle (float v) { return range * (2.0f * v - 1.0f); }
    virtual void paintDefaultKnob (juce::Graphics&, float angle);
    virtual float getRange() { return range; }
    virtual void setRange (float newRange) { range = newRange; }

    void setSensitivity (float s) noexcept { sensitivity = s; }
    float getSensitivity() const noexcept { return sensitivity; }

    void paint (juce::Graphics&) override;
    void mouseDrag (const juce::MouseEvent&) override;

protected:

    juce::Image knobImage;
    float range = juce::MathConstants<float>::pi * 0.75f;
    float sensitivity = 0.45f;
};
