#pragma once

#include "editor/MarlunePopup.h"
#include "editor/VoiceStrip.h"

/** The four oscillator layers, their makeup gain and the two wave-shaping host parameters. The
    synthesiser holds the layers; the strips show them after each refresh and rewrite them on
    every change. */
class VoiceSettingsPopup : public MarlunePopup,
                           public VoiceStrip::Delegate,
                           public DMParameterDelegate
{
public:
    static constexpr int numStrips = 4;
    /** Makeup gain spans 0 to +18 dB. */
    static constexpr float makeupRange = 6.943282f;

    void show() override;
    void buildContents() override;
    void updateFromProcessor() override;
    juce::Point<int> getContentSize() const override { return { 358, 352 }; }
    void resized() override;
    void paintBackground (juce::Graphics&, float width, float height) override;

    void layerChanged (int layerIndex) override;
    void layersChanged() override;

    // the makeup knob's delegate
    void parameterChanged (DMParameterComponent*, int index, float value) override;
    void parameterGestureBegan (DMParameterComponent*, int index) override;
    void parameterGestureEnded (DMParameterComponent*, int index) override;
    juce::String getParameterValueText (int index) override;
    float getParameterValue (int index) override;

    VoiceStrip strips[numStrips];
    MarluneKnob humanizeKnob, waveNormalizeKnob, makeupKnob;
    DMTooltip tooltip;

private:
    juce::Image titleImage;
};
