/*
 * Builds the voice settings pop-up and keeps it in step with the synthesiser. show refreshes the
 * four strips and the makeup knob from the synth before the pop-up appears. A strip control writes
 * only its own layer back, and a power switch writes all four layers together with a new enable
 * mask. The makeup knob writes the synth's makeupGain directly and asks it to update its active
 * layers.
 */
#include "editor/VoiceSettingsPopup.h"

#include "editor/PopupControls.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "widgets/ValueFormatters.h"

#include <cmath>

void VoiceSettingsPopup::buildContents()
{
    titleImage = loadImage ("lbl_popup_voice-settings.png");

    for (int i = 0; i < numStrips; ++i)
    {
        // The layer index and the shown number are both i, and only the first strip draws control
        // labels.
        strips[i].setup (i, assets, this, i == 0, i);
        addAndMakeVisible (strips[i]);
    }

    setupKnob (humanizeKnob, 50, "Humanize", false, false, 6.0f, 0);
    setupKnob (waveNormalizeKnob, 51, "Wave Normalize", false, false, 6.0f, 0);
    addAndMakeVisible (humanizeKnob);
    addAndMakeVisible (waveNormalizeKnob);

    PopupControls::KnobOptions makeup;
    makeup.label = "Makeup Gain";
    makeup.labelOffsetY = 6.0f;
    PopupControls::setupKnob (makeupKnob, 0, this, assets, makeup);
    addAndMakeVisible (makeupKnob);

    applyTooltipStyle (tooltip, assets);
}

void VoiceSettingsPopup::updateFromProcessor()
{
    if (processor == nullptr)
        return;
    auto& synth = processor->getSynth();
    const int mask = synth.getLayerEnableMask();
    for (int i = 0; i < numStrips; ++i)
        strips[i].showLayer (synth.getVoiceLayer (i), (mask & (1 << i)) != 0);
    makeupKnob.setValue (getParameterValue (0));
}

void VoiceSettingsPopup::show()
{
    // The refresh comes first so the pop-up opens on the synth's current values, not on stale
    // ones.
    updateFromProcessor();
    MarlunePopup::show();
}

void VoiceSettingsPopup::layerChanged (int layerIndex)
{
    // the whole layer goes over at once, so a voice never plays half of an edit
    if (processor != nullptr && layerIndex >= 0 && layerIndex < numStrips)
        processor->getSynth().setVoiceLayer (layerIndex, strips[layerIndex].getLayer());
}

void VoiceSettingsPopup::layersChanged()
{
    // All four layers are gathered first so they reach the synth in one call together with the
    // mask.
    veltora::VoiceLayer layers[numStrips];
    int mask = 0;
    for (int i = 0; i < numStrips; ++i)
    {
        layers[i] = strips[i].getLayer();
        const bool on = strips[i].powerSwitch.isOn();
        if (on)
            mask |= 1 << i;
        setLinkedSwitch (on, i);
    }
    if (processor != nullptr)
        processor->getSynth().setVoiceLayers (layers, mask);
}

void VoiceSettingsPopup::parameterChanged (DMParameterComponent*, int, float m)
{
    if (processor != nullptr)
    {
        // Maps the knob's 0..1 onto a linear gain from 1 to 1 + makeupRange. Example: m = 0 gives
        // 1 (0 dB) and m = 1 gives 7.943282 (+18 dB).
        processor->getSynth().makeupGain.store (m * makeupRange + 1.0f);
        processor->getSynth().updateActiveLayers();
    }
    tooltip.setText (getParameterValueText (0));
}

void VoiceSettingsPopup::parameterGestureBegan (DMParameterComponent* knob, int)
{
    tooltip.showFor (knob, 50, 18, 0, 10.0f, {}, juce::Justification::centred);
    tooltip.setText (getParameterValueText (0));
}

void VoiceSettingsPopup::parameterGestureEnded (DMParameterComponent*, int)
{
    tooltip.showing = false;
}

juce::String VoiceSettingsPopup::getParameterValueText (int)
{
    const float g = makeupKnob.getValue() * makeupRange + 1.0f;
    // Gains at or below 0.00001 show as -100 dB so log10 never gets zero. Within the knob's range
    // g is at least 1.
    return formatDecibels (g <= 0.00001f ? -100.0f : 20.0f * std::log10 (g));
}

float VoiceSettingsPopup::getParameterValue (int)
{
    if (processor == nullptr)
        return 0.0f;
    const float v = (processor->getSynth().makeupGain.load() - 1.0f) / makeupRange;
    // Inverse of the mapping in parameterChanged, clamped to 0..1. A stored gain that gives a
    // non-finite position falls back to 0, which is 0 dB.
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
}

void VoiceSettingsPopup::paintBackground (juce::Graphics& g, float, float)
{
    g.drawImage (titleImage, { 13.0f, 13.0f, 110.0f, 16.0f }, juce::RectanglePlacement::stretchToFit);
}

void VoiceSettingsPopup::resized()
{
    for (int i = 0; i < numStrips; ++i)
        strips[i].setBounds (48 + 48 * i, 44, 40, 290);
    PopupControls::place ({
        { &makeupKnob, 265, 68, 56, 56 },
        { &humanizeKnob, 265, 156, 56, 56 },
        { &waveNormalizeKnob, 265, 244, 56, 56 },
    });
    MarlunePopup::resized();
}
