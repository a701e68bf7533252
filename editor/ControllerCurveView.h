#pragma once

#include "widgets/DMBackgroundElement.h"
#include "widgets/DMParameterDelegate.h"
#include "widgets/DMTooltip.h"
#include "widgets/MarluneKnob.h"

class DMAssetArchive;
class MarluneSynth;

/** The response curves of the four modulation sources (Ctrl 1, Ctrl 2, velocity, key position):
    one knob per source sets the exponent e of x^e, with a small plot of the curve above it.
    The exponents live in the synthesiser; the knobs report to this view. */
class ControllerCurveView : public juce::Component,
                            public DMParameterDelegate,
                            public DMBackgroundElement
{
public:
    static constexpr int numCurves = 4;

    void setup (DMAssetArchive* assets, MarluneSynth* synth);
    /** Shows the synthesiser's exponents on the knobs. */
    void updateFromSynth();

    /** Knob value to exponent: 0 -> 0.5, 0.5 -> 1 (linear), 1 -> 2. */
    static float exponentForValue (float v) noexcept;
    /** The inverse, limited to what a knob can show. */
    static float valueForExponent (float e) noexcept;
    static juce::String getValueText (float v);
    static void drawCurve (juce::Graphics&, float exponent, float x, float y, float width, float height);

    void parameterChanged (DMParameterComponent*, int index, float value) override;
    void parameterGestureBegan (DMParameterComponent*, int index) override;
    void parameterGestureEnded (DMParameterComponent*, int index) override;
    float getDefaultValue (int) override { return 0.5f; }
    float getParameterValue (int index) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void paintBackgroundImage (juce::Graphics&, juce::Rectangle<int> bounds, juce::Point<float> origin) override;

    MarluneKnob knobs[numCurves];
    DMTooltip tooltip;

private:
    void setupKnob (MarluneKnob& knob, int index, const juce::String& label, float labelOffsetY);

    juce::Image titleImage;
    DMAssetArchive* assets = nullptr;
    MarluneSynth* synth = nullptr;
};
