/*
 * Converts one strip's controls to and from a voice layer record, which holds left and right gains
 * and a pitch ratio. getLayer turns the pan, level, semitone and fine positions into the record.
 * showLayer runs the inverse so that a stored layer lands on control positions. A control move
 * tells the owner, through layerChanged, which layer index to rewrite; the power switch calls
 * layersChanged instead.
 */
#include "editor/VoiceStrip.h"

#include "editor/PopupControls.h"
#include "widgets/DMAssetArchive.h"
#include "widgets/ValueFormatters.h"

#include <cmath>

namespace
{
// a stored layer may hold values no control position stands for
float unitValue (double v, float fallback)
{
    // Non-finite values take the fallback and all others are clamped to 0..1.
    return std::isfinite (v) ? (float) juce::jlimit (0.0, 1.0, v) : fallback;
}
} // namespace

void VoiceStrip::setup (int layer, DMAssetArchive* assets, Delegate* owner, bool withLabels, int number)
{
    stripNumber = number;
    showLabels = withLabels;
    layerIndex = layer;
    delegate = owner;
    numberFont = PopupControls::font (assets, 24.0f);
    applyTooltipStyle (tooltip, assets);

    // Every dial is bipolar, and a dial gets a label only when the strip was set up with labels.
    const auto dial = [this, assets] (MarluneKnob& knob, int index, int steps, const char* label, float labelOffsetX)
    {
        PopupControls::KnobOptions options;
        options.bipolar = true;
        options.steps = steps;
        PopupControls::setupKnob (knob, index, this, assets, options);
        if (showLabels)
        {
            knob.setLabelStyle (PopupControls::labelStyle (assets, 3, labelOffsetX, 0.0f));
            knob.setLabelText (label);
        }
        addAndMakeVisible (knob);
    };
    dial (panKnob, pan, 0, "Pan", -10.0f);

    levelSlider.setup (level, this, DMAssetArchive::loadImage (assets, "fader_handle_default.png"), 20, {}, 0.0f);
    levelSlider.setActive (true);
    if (showLabels)
    {
        levelSlider.setLabelStyle (PopupControls::labelStyle (assets, 3, -14.0f, 0.0f));
        levelSlider.setLabelText ("Level");
    }
    addAndMakeVisible (levelSlider);

    dial (pitchKnob, pitch, 24, "Pitch", -10.0f);
    dial (fineKnob, fine, 0, "Fine", -20.0f);

    powerSwitch.setup (DMAssetArchive::loadImage (assets, "btn_power_on_default.png"),
                       DMAssetArchive::loadImage (assets, "btn_power_off_default.png"), false, this);
    addAndMakeVisible (powerSwitch);
}

veltora::VoiceLayer VoiceStrip::getLayer() const
{
    const float p = panKnob.getValue(), v = levelSlider.getValue();
    const float s = pitchKnob.getValue(), f = fineKnob.getValue();

    // The level never reaches zero: v = 0 gives 0.00001. This keeps the louder gain above zero, so
    // showLayer always has a divisor.
    const float l = v * 0.99999f + 0.00001f;
    // The louder side keeps the full level and the other side falls linearly. Example: p = 0.75
    // gives left 0.5·l and right l; p = 0.25 gives left l and right 0.5·l; p = 0.5 gives both l.
    const float gainLeft = p < 0.5f ? l : l * (1.0f - (p - 0.5f) * 2.0f);
    const float gainRight = p < 0.5f ? l * (1.0f - (1.0f - 2.0f * p)) : l;
    // Positions 0..1 map to whole semitones from -12 to +12, with 0.5 at 0.
    const float semitones = std::round (s * 24.0f - 12.0f);
    // Fine tune spans -0.5 to +0.4999 of a semitone, so f = 0.5 is almost exactly zero.
    const float cents = f * 0.9999f - 0.5f;
    // Example: s = 1 and f = 0.5 give 12 semitones and a ratio of about 2.
    return { gainLeft, gainRight, std::pow (2.0f, (semitones + cents) / 12.0f) };
}

void VoiceStrip::showLayer (const veltora::VoiceLayer& layer, bool on)
{
    const double gL = layer.gainLeft, gR = layer.gainRight;
    const double g = gL < 0.00001 ? 0.00001 : gL;
    // The level is the louder gain. gL is floored at 0.00001 so the divisor is never zero, even
    // when both gains are zero.
    const double l = std::max (gR, g);
    const double h = gL / l, r = gR / l;
    // Both gains are divided by the louder one, and the quieter side sets the pan. Example: gL =
    // 0.5 and gR = 1 give h = 0.5, r = 1 and p = 0.75, the same pan getLayer turns into these
    // gains.
    const double p = h > r ? 0.5 - (1.0 - r) * 0.5 : (1.0 - h) * 0.5 + 0.5;

    // semitones, cleared of the float ratio's noise: a ratio stored from -12.5 semitones must split
    // back into -12 and -0.5, not into -13 and +0.4999
    const double t = std::round (12.0 * std::log2 ((double) layer.pitchRatio) * 1.0e5) / 1.0e5;
    panKnob.setValue (unitValue (p, 0.5f));
    levelSlider.setValue (unitValue (l, 1.0f));
    pitchKnob.setValue (unitValue (std::round (t + 12.0) / 24.0, 0.5f));
    // Rounding picks the whole semitone and fmod keeps the rest as fine tune. Example: t = 0 gives
    // pitch 0.5 and fine 0.5; t = 0.5 rounds to 13/24, which is +1 semitone, with fine 0, which is
    // -0.5 semitone.
    fineKnob.setValue (unitValue (std::fmod (t + 23.5, 1.0), 0.5f));
    powerSwitch.setOn (on);
    powerSwitch.repaint();
}

juce::String VoiceStrip::getValueText (int index, float v)
{
    switch (index)
    {
        case pan: return formatPan (v);
        case level: return formatDecibels (v <= 0.00001f ? -100.0f : 20.0f * std::log10 (v));
        case pitch: return juce::String ((int) std::round (v * 24.0f - 12.0f)) + " semis";
        // The cents are truncated toward zero, so v = 0 reads -50 cents and v = 1 reads 50.
        case fine: return juce::String ((int) ((v - 0.5f) * 100.0f)) + " cents";
        default: return "WAT?";
    }
}

DMParameterComponent* VoiceStrip::control (int index)
{
    switch (index)
    {
        case pan: return &panKnob;
        case level: return &levelSlider;
        case pitch: return &pitchKnob;
        case fine: return &fineKnob;
        default: return nullptr;
    }
}

void VoiceStrip::parameterChanged (DMParameterComponent*, int index, float value)
{
    if (delegate != nullptr)
        delegate->layerChanged (layerIndex);
    tooltip.setText (getValueText (index, value));
}

void VoiceStrip::parameterGestureBegan (DMParameterComponent* c, int index)
{
    // The pan tooltip is 5 px wider than the others.
    tooltip.showFor (c, index == pan ? 65 : 60, 18, 0, 10.0f, {}, juce::Justification::centred);
    tooltip.setText (getValueText (index, getParameterValue (index)));
}

void VoiceStrip::parameterGestureEnded (DMParameterComponent*, int)
{
    tooltip.showing = false;
}

float VoiceStrip::getDefaultValue (int index)
{
    if (index == level)
        return 1.0f;
    // Level defaults to full and the other three controls to centre. Any unknown index gives 0.
    return index == pan || index == pitch || index == fine ? 0.5f : 0.0f;
}

float VoiceStrip::getParameterValue (int index)
{
    auto* c = control (index);
    return c != nullptr ? c->getValue() : 0.0f;
}

void VoiceStrip::switchChanged (DMSwitchButton*, bool)
{
    if (delegate != nullptr)
        delegate->layersChanged();
}

void VoiceStrip::paintBackgroundImage (juce::Graphics& g, juce::Rectangle<int>, juce::Point<float> origin)
{
    // canvas pixels: twice the strip's own units, so the band from 226 to 256
    g.setFont (numberFont.withHeight (28.0f));
    g.setColour (juce::Colour (PopupControls::textColour));
    g.drawText (juce::String (stripNumber + 1), juce::Rectangle<float> (origin.x + 1.0f, origin.y + 452.0f, 2.0f * (float) getWidth(), 60.0f),
                juce::Justification::centred, false);
}

void VoiceStrip::resized()
{
    PopupControls::place ({
        { &pitchKnob, 0, 0, 40, 40 },
        { &fineKnob, 5, 41, 30, 30 },
        { &panKnob, 0, 90, 40, 40 },
        { &levelSlider, 3, 136, 34, 100 },
        { &powerSwitch, 8, 257, 24, 24 },
    });
}
