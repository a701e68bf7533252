/*
 * Stores a host float parameter as its normalised value in a relaxed atomic and derives the unit
 * value and text from the range on every call.
 */
#include "engine/params/FloatParameter.h"

#include <cmath>

namespace veltora
{

FloatParameter::FloatParameter (const juce::ParameterID& id, const juce::String& name,
                                juce::NormalisableRange<float> r, float defaultValue)
    : juce::RangedAudioParameter (id, name),
      range (std::move (r)),
      defaultNormalised (range.convertTo0to1 (defaultValue)),
      normalised (defaultNormalised)
{
}

void FloatParameter::setValue (float newValue)
{
    // The NaN test comes first because comparisons with NaN are false, so clamping alone would
    // store it; any other value is limited to 0..1.
    normalised.store (std::isnan (newValue) ? defaultNormalised : juce::jlimit (0.0f, 1.0f, newValue),
                      std::memory_order_relaxed);
}

juce::String FloatParameter::getText (float normalisedValue, int maximumLength) const
{
    // the framework's plain text for a float without a step: seven decimals
    const juce::String text (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue)), 7);
    // A maximumLength of zero or less returns the whole text.
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

float FloatParameter::getValueForText (const juce::String& text) const
{
    return range.convertTo0to1 (text.getFloatValue());
}

} // namespace veltora
