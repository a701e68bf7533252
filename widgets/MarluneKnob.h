#pragma once

#include "widgets/DMImageKnob.h"

/** The instrument's dial: a scale rendered into the panel's background cache, and a pointer,
    a value arc and an optional value read-out drawn live. An inactive knob ignores the mouse
    and shows "SYNC". */
class MarluneKnob : public DMImageKnob
{
public:
    MarluneKnob() = default;

    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }
    void setFont (const juce::Font& f) { font = f; }
    void setShowValueText (bool show) noexcept { showValueText = show; }
    void setStepCount (int steps) noexcept { stepCount = steps; }
    void setBipolar (bool b) noexcept { bipolar = b; }
    void setKnobColour (juce::Colour c) noexcept { knobColour = c; }
    void setArcColour (juce::Colour c) noexcept { arcColour = c; }

    int getStepCount() const noexcept { return stepCount; }
    float getLineWidth() const noexcept { return lineWidth; }
    float getPointerLength() const noexcept { return pointerLength; }
    juce::Rectangle<float> getDialBounds() const noexcept { return dial; }

    /** The value the pointer and arc show: snapped to the nearest step when there are steps. */
    float getDisplayedValue() const noexcept;

    void paintBackgroundImage (juce::Graphics&, juce::Rectangle<int> bounds, juce::Point<float> origin) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool active = true;
    juce::Font font;
    bool showValueText = false;
    float lineWidth = 1.0f;
    float pointerLength = 1.0f;
    juce::Rectangle<float> dial;
    int stepCount = 0;
    bool bipolar = false;
    juce::Colour knobColour { 0xffcce2f4 };
    juce::Colour arcColour { 0xff5269a6 };
};
