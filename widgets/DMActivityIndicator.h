#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A spinning ring with a quarter gap whose colour fades along the arc; the picture is made once
    per size and only rotated while spinning. */
class DMActivityIndicator : public juce::Component,
                            public juce::Timer
{
public:
    static constexpr int ringThickness = 9;

    DMActivityIndicator() = default;
    ~DMActivityIndicator() override;

    using juce::Component::setColour;

    virtual juce::Colour getColour() const { return colour; }
    virtual void setColour (juce::Colour newColour);
    virtual void start();
    virtual void stop();
    virtual juce::Rectangle<int> getSpinnerArea() const;

    /** Radius of the ring's centre line for a spinner square of side `s`; 0 or less draws nothing. */
    static float ringRadiusFor (int s) noexcept { return (float) (s - ringThickness) / 2.0f; }

    float getAngle() const noexcept { return angle; }
    const juce::Image& getSpinnerImage() const noexcept { return spinner; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

private:
    void makeSpinner();

    float angle = 0.0f;
    juce::Image spinner;
    juce::Colour colour { 0xff39464d };
};
