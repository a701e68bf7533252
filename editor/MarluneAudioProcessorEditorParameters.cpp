// The window as the delegate of every host-parameter widget: value changes become host-visible
// parameter changes inside one gesture, the held widget shows its value in the tooltip, and every
// value reads as text by its unit code.

#include "editor/MarluneAudioProcessorEditor.h"

#include "engine/params/ParameterTable.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "widgets/ValueFormatters.h"

#include <cmath>

namespace
{
    namespace P = veltora::ParameterTable;

    juce::String seconds (float x) { return formatSeconds (x, 3); }
    juce::String cents (float x) { return juce::String (juce::roundToInt (1200.0f * std::log2 (x))) + " CENT"; }
    juce::String twoDecimals (float x) { return juce::String (x, 2); }
    juce::String semitones (float x) { return juce::String (juce::roundToInt (x)) + " semis"; }
    juce::String oneDecimal (float x) { return juce::String (x, 1); }

    /** The value text of each unit code, matched exactly and in this order. Codes not listed (the
        equaliser band gains' "dbLin") read as a bare number with one decimal. */
    const struct
    {
        const char* code;
        juce::String (*format) (float x);
    } unitTexts[] = {
        { "dB", formatGainAsDecibels },
        { "dBLin", formatDecibels },
        { "%", formatPercent },
        { "HzP4", formatFrequencyRounded },
        { "s", seconds },
        { "ls", seconds },
        { "HzLin", formatFrequency },
        { "Hz", formatFrequencyRounded },
        { "pf", formatFrequency },
        { "df", formatFrequency },
        { "pa", cents },
        { "q", twoDecimals },
        { "pbr", semitones },
    };

    bool isParameter (int index) noexcept { return juce::isPositiveAndBelow (index, P::numParameters); }
} // namespace

void MarluneAudioProcessorEditor::parameterChanged (DMParameterComponent*, int index, float value)
{
    if (! isParameter (index))
        return;
    marluneProcessor.getParameterObject (index)->setValueNotifyingHost (value);
    tooltip.setText (getParameterValueText (index));
}

void MarluneAudioProcessorEditor::parameterGestureBegan (DMParameterComponent* component, int index)
{
    if (! isParameter (index))
        return;
    marluneProcessor.getParameterObject (index)->beginChangeGesture();

    // the delay's time and feedback knobs show their values themselves
    if (index == P::delayTime || index == P::delayFeedback || component == nullptr)
        return;
    tooltip.showFor (component, tooltipWidthFor (index), 18, 0, 10.0f, {}, juce::Justification::centred);
    tooltip.setText (getParameterValueText (index));
}

void MarluneAudioProcessorEditor::parameterGestureEnded (DMParameterComponent*, int index)
{
    if (! isParameter (index))
        return;
    marluneProcessor.getParameterObject (index)->endChangeGesture();
    tooltip.showing = false; // it fades out
}

int MarluneAudioProcessorEditor::tooltipWidthFor (int index)
{
    if (index == P::delayWidth)
        return 50;
    const juce::String code (P::get (index).unitCode);
    if (code == "%")
        return 40;
    if (code == "q")
        return 30;
    return 60;
}

juce::String MarluneAudioProcessorEditor::getParameterValueText (int index)
{
    if (! isParameter (index))
        return {};

    const auto* parameter = marluneProcessor.getParameterObject (index);
    const float v = parameter->getValue();

    if (index == P::delayTime)
        return v == 1.0f ? "1000 ms" : formatSeconds (v * 0.95f + 0.05f, 3);
    if (index == P::reverbDecay)
        return formatSeconds (v * 4.9f + 0.1f, 2);

    const auto& row = P::get (index);
    if (row.kind != veltora::ParameterKind::floatValue)
        return {};

    const float x = parameter->convertFrom0to1 (v);
    const juce::String code (row.unitCode);
    for (const auto& unit : unitTexts)
        if (code == unit.code)
            return unit.format (x);
    return oneDecimal (x);
}

juce::String MarluneAudioProcessorEditor::getParameterName (int index)
{
    return isParameter (index) ? juce::String (P::get (index).name) : juce::String();
}

float MarluneAudioProcessorEditor::getDefaultValue (int index)
{
    return isParameter (index) ? marluneProcessor.getParameterObject (index)->getDefaultValue() : 0.0f;
}

float MarluneAudioProcessorEditor::getParameterValue (int index)
{
    return isParameter (index) ? marluneProcessor.getParameterObject (index)->getValue() : 0.0f;
}

void MarluneAudioProcessorEditor::setupKnob (MarluneKnob& knob, int index, const juce::String& label,
                                             juce::Colour colour, juce::Colour arcColour, float labelOffset)
{
    knob.setup (index, {}, this);
    knob.setStepCount (0);
    knob.setBipolar (false);
    knob.setKnobColour (colour);
    knob.setArcColour (arcColour);

    // the label is drawn into the 2x background, so its sizes are doubled
    DMTextStyle style (juce::Colour (0xffcce2f4), 23.0f,
                       DMAssetArchive::makeArchiveFont (&assets, "Sofia-Pro-Regular.ttf", 23.0f, 0.06f));
    style.positionCode = 2;
    style.offsetX = 0.0f;
    style.offsetY = labelOffset;
    knob.setLabelStyle (style);
    knob.setLabelText (label);
}
