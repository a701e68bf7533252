#pragma once

#include "engine/synth/VoiceLayer.h"
#include "widgets/DMBackgroundElement.h"
#include "widgets/DMParameterDelegate.h"
#include "widgets/DMSwitchButton.h"
#include "widgets/DMTooltip.h"
#include "widgets/MarluneKnob.h"
#include "widgets/MarluneSlider.h"

class DMAssetArchive;

/** The controls of one oscillator layer: balance, level, pitch in semitones, fine tune and on/off.
    The controls report to the strip under local indices 0..3; the strip tells its owner which
    layer changed and turns its control values into a layer record. */
class VoiceStrip : public juce::Component,
                   public DMParameterDelegate,
                   public DMSwitchButton::Delegate,
                   public DMBackgroundElement
{
public:
    enum Control { pan = 0, level, pitch, fine };

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void layerChanged (int layerIndex) = 0;
        virtual void layersChanged() = 0;
    };

    void setup (int layerIndex, DMAssetArchive* assets, Delegate* delegate, bool showLabels, int stripNumber);

    /** The layer the controls stand for. */
    veltora::VoiceLayer getLayer() const;
    /** Sets the controls from a layer record, each within 0..1. */
    void showLayer (const veltora::VoiceLayer& layer, bool on);
    static juce::String getValueText (int index, float value);

    void parameterChanged (DMParameterComponent*, int index, float value) override;
    void parameterGestureBegan (DMParameterComponent*, int index) override;
    void parameterGestureEnded (DMParameterComponent*, int index) override;
    float getDefaultValue (int index) override;
    float getParameterValue (int index) override;

    void switchChanged (DMSwitchButton*, bool on) override;

    void paintBackgroundImage (juce::Graphics&, juce::Rectangle<int> bounds, juce::Point<float> origin) override;
    void resized() override;

    DMTooltip tooltip;
    MarluneKnob panKnob;
    MarluneSlider levelSlider;
    MarluneKnob pitchKnob, fineKnob;
    DMSwitchButton powerSwitch;

private:
    DMParameterComponent* control (int index);

    int stripNumber = 0;
    juce::Font numberFont;
    bool showLabels = false;
    Delegate* delegate = nullptr;
    int layerIndex = 0;
};
