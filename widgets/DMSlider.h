#pragma once

#include "widgets/DMBackgroundElement.h"
#include "widgets/DMDraggableParameter.h"

/** A fader: drags along its axis and the wheel change its value, a double-click resets it to
    the delegate's default. Alt gives a tenth of the speed for fine adjustment. */
class DMSlider : public DMDraggableParameter,
                 public DMBackgroundElement
{
public:
    DMSlider();

    void setup (int index, DMParameterDelegate* newDelegate, const juce::Image& thumbImage, int thumbHeight,
                const juce::Image& trackImage, float trackSize);

    using DMParameterComponent::setValue;
    void setValue (float newValue) override;
    void setNormalisedValue (float newValue) override { setValue (newValue); }

    virtual void paintDefaultSlider (juce::Graphics&);

    void setHorizontal (bool shouldBeHorizontal) noexcept { horizontal = shouldBeHorizontal; }
    using juce::Component::setColour;
    void setColour (juce::Colour c) noexcept { colour = c; }
    void setAccentColour (juce::Colour c) noexcept { accentColour = c; }

    void paint (juce::Graphics&) override;
    void mouseDrag (const juce::MouseEvent&) override;

protected:
    juce::Rectangle<float> getThumbBounds() const;

    bool horizontal = false;
    juce::Image thumbImage;
    float thumbWidth = 32.0f, thumbHeight = 0.0f;
    juce::Image trackImage;
    bool hasTrack = false;
    float trackSize = 0.0f;
    juce::Colour colour { 0xff333333 };
    juce::Colour accentColour { 0 };
};
