/*
 * Lets the user set the response exponent of each of the four modulation sources with a knob, and
 * plots the resulting x^e curve above each knob. Knob positions from 0 to 1 map piecewise-linearly
 * to exponents from 0.5 to 2 through exponentForValue, and valueForExponent maps them back for
 * updateFromSynth. Knob moves arrive through the parameter-delegate callbacks, which write the
 * exponent into the synthesiser's sourceCurves slot and update the tooltip. paint reads the knobs
 * rather than the synthesiser. setup must run first, since it stores the archive and synthesiser
 * that every other method uses.
 */
#include "editor/ControllerCurveView.h"

#include "editor/PopupControls.h"
#include "engine/synth/MarluneSynth.h"
#include "widgets/DMAssetArchive.h"

#include <cmath>

void ControllerCurveView::setup (DMAssetArchive* archive, MarluneSynth* synthesiser)
{
    titleImage = DMAssetArchive::loadImage (archive, "lbl_popup_controller-curves.png");
    assets = archive;
    synth = synthesiser;

    // The label order matches the sourceCurves indices, because a knob's index is the slot that
    // parameterChanged writes.
    static const char* const labels[numCurves] = { "Ctrl 1", "Ctrl 2", "Vel", "Keymap" };
    for (int i = 0; i < numCurves; ++i)
        setupKnob (knobs[i], i, labels[i], 8.0f);
    applyTooltipStyle (tooltip, assets);
}

void ControllerCurveView::setupKnob (MarluneKnob& knob, int index, const juce::String& label, float labelOffsetY)
{
    PopupControls::KnobOptions options;
    options.label = label;
    options.bipolar = true;
    options.labelOffsetY = labelOffsetY;
    PopupControls::setupKnob (knob, index, this, assets, options);
    addAndMakeVisible (knob);
}

// Two linear pieces meet at 0.5. Below it, e = v + 0.5, so 0 gives 0.5 and 0.25 gives 0.75. Above
// it, e = 2(v − 0.5) + 1, so 0.75 gives 1.5 and 1 gives 2.
float ControllerCurveView::exponentForValue (float v) noexcept
{
    if (v == 0.5f)
        return 1.0f;
    return v < 0.5f ? v + 0.5f : (v - 0.5f) * 2.0f + 1.0f;
}

float ControllerCurveView::valueForExponent (float e) noexcept
{
    // A NaN or infinite exponent shows as the centre (linear) position. Otherwise each piece of
    // exponentForValue is inverted: e = 1.5 gives 0.75, and e = 3 gives 1.5, which is clamped to
    // 1.
    if (! std::isfinite (e) || e == 1.0f)
        return 0.5f;
    // curves steeper or flatter than a knob reaches show at its end
    return juce::jlimit (0.0f, 1.0f, e > 1.0f ? (e - 1.0f) * 0.5f + 0.5f : e - 0.5f);
}

juce::String ControllerCurveView::getValueText (float v)
{
    if (v == 0.5f)
        return "Linear";
    return juce::String ((int) std::round ((v - 0.5f) * 200.0f)) + "%";
}

void ControllerCurveView::updateFromSynth()
{
    // Without a synthesiser the knobs keep their current positions.
    if (synth == nullptr)
        return;
    for (int i = 0; i < numCurves; ++i)
        knobs[i].setValue (valueForExponent (synth->sourceCurves[i].load()));
    repaint();
}

void ControllerCurveView::parameterChanged (DMParameterComponent*, int index, float value)
{
    // only the touched source changes: the others keep what the synthesiser holds, even
    // exponents that no knob position stands for
    if (synth != nullptr && index >= 0 && index < numCurves)
        synth->sourceCurves[index].store (exponentForValue (value));
    repaint();
    tooltip.setText (getValueText (value));
}

void ControllerCurveView::parameterGestureBegan (DMParameterComponent* knob, int index)
{
    // The text is set at once from the current value, so the tooltip reads correctly before the
    // first move.
    tooltip.showFor (knob, 50, 18, 0, 50.0f, {}, juce::Justification::centred);
    tooltip.setText (getValueText (getParameterValue (index)));
}

void ControllerCurveView::parameterGestureEnded (DMParameterComponent*, int)
{
    tooltip.showing = false;
}

float ControllerCurveView::getParameterValue (int index)
{
    // An out-of-range index reads as 0.
    return index >= 0 && index < numCurves ? knobs[index].getValue() : 0.0f;
}

// Samples y = (i/w)^e once per pixel column, with 0 at the bottom of the box. For example, with w
// = 38 and e = 2, column 19 gives 0.25, drawn a quarter of h above the bottom. The last column is
// i = w − 1, so the curve ends just short of x = 1.
void ControllerCurveView::drawCurve (juce::Graphics& g, float e, float x, float y, float w, float h)
{
    g.setColour (juce::Colour (0xff2d3032));
    g.fillRect (x, y, w, h);

    juce::Path curve;
    for (int i = 0; (float) i < w; ++i)
    {
        const juce::Point<float> p (x + (float) i, y + h - std::pow ((float) i / w, e) * h);
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }
    g.setColour (juce::Colour (0xff3171b3));
    g.strokePath (curve, juce::PathStrokeType (2.0f));
}

void ControllerCurveView::paint (juce::Graphics& g)
{
    for (int i = 0; i < numCurves; ++i)
        drawCurve (g, exponentForValue (knobs[i].getValue()), 12.0f + 48.0f * (float) i, 31.0f, 38.0f, 32.0f);
}

void ControllerCurveView::resized()
{
    for (int i = 0; i < numCurves; ++i)
        knobs[i].setBounds (12 + 48 * i, 74, 36, 36);
}

void ControllerCurveView::paintBackgroundImage (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Point<float> origin)
{
    // canvas pixels: twice the view's own units
    g.setColour (juce::Colour (0xff171a1a));
    // The fill covers the whole bounds, starting at the given origin, before the title is drawn
    // over it.
    g.fillRect (juce::Rectangle<float> (origin.x, origin.y, (float) bounds.getWidth(), (float) bounds.getHeight()));
    g.drawImage (titleImage, { origin.x + 16.0f, origin.y + 16.0f, 206.0f, 20.0f }, juce::RectanglePlacement::stretchToFit);
}
