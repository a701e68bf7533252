#pragma once

#include "widgets/DMBackgroundElement.h"
#include "widgets/FrequencyGainAxis.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MarluneAudioProcessor;

/** The four-band equaliser's magnitude response as one-pixel bars from the 0 dB line, on a
    logarithmic 20 Hz to 20 kHz axis and a ±13 dB scale. Small over "bg_eq.png" on the main page,
    full-size (with `paintGrid` behind it) in the equaliser pop-up.

    The curve comes from the processor's `getEqMagnitude`, which designs its own coefficients from
    the knobs: painting never touches the filters the audio thread runs, and the curve follows the
    knobs while the equaliser is switched off. */
class FilterResponseView : public juce::Component,
                           public DMBackgroundElement
{
public:
    FilterResponseView();

    /** A valid `background` makes this the small main-page curve drawn over that picture. */
    void setup (MarluneAudioProcessor* processorToShow, const juce::Image& background);

    /** The pop-up's frequency and gain grid with its labels, in `area`. */
    void paintGrid (juce::Graphics&, juce::Colour lineColour, juce::Rectangle<float> area);

    /** Where the curve goes: left edge, width, top, height and the 0 dB line. */
    struct CurveArea
    {
        float x0, width, top, height, centre;
    };
    CurveArea getCurveArea() const noexcept;

    /** The drawn level at `frequency`: the square root of the cascade's magnitude, so a band's
        gain parameter reads at its own value on the scale. */
    float getDisplayLevel (float frequency) const noexcept;

    const FrequencyGainAxis& getAxis() const noexcept { return axis; }

    std::function<void()> onClick;

    void paint (juce::Graphics&) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override;

private:
    void paintCentreLine (juce::Graphics&, const CurveArea&);
    void paintCurve (juce::Graphics&, const CurveArea&);

    MarluneAudioProcessor* processor = nullptr;
    FrequencyGainAxis axis;

    JUCE_DECLARE_NON_COPYABLE (FilterResponseView)
};
