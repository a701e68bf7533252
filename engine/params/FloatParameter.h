#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace veltora
{

/** A float host parameter that holds the normalised value it is given, bit for bit.

    The framework's float parameter stores the value in its own unit and maps it back to 0..1 on
    every read; for a power-law range the two mappings do not always return the value they were
    given, so a state loaded and saved again could move by a float step. The audio code and the host
    state work with the normalised value, so that is what is kept; the value in the parameter's unit
    is derived from it. */
class FloatParameter : public juce::RangedAudioParameter
{
public:
    FloatParameter (const juce::ParameterID& id, const juce::String& name, juce::NormalisableRange<float> range,
                    float defaultValue);

    /** The value in the parameter's own unit. */
    float get() const noexcept { return range.convertFrom0to1 (normalised.load (std::memory_order_relaxed)); }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    float getValue() const override { return normalised.load (std::memory_order_relaxed); }
    /** Values outside 0..1 are clamped; one that is not a number takes the default. */
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultNormalised; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    const juce::NormalisableRange<float> range;
    const float defaultNormalised;
    std::atomic<float> normalised;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatParameter)
};

} // namespace veltora
