/*
 * Defines the fixed table of 80 parameter rows and builds each host parameter from its row. Float
 * rows map between 0..1 and their unit through a power law that lawFor picks from the row's unit
 * code; the host's NormalisableRange and the direct conversions valueFromNormalised and
 * normalisedFromValue share shapeFromNormalised and normalisedFromShape, so audio code and host
 * agree. Bool rows become an AudioParameterBool and the choice row an AudioParameterChoice. Every
 * public lookup clamps the index, so an index outside 0..79 reads the first or last row.
 */
#include "engine/params/ParameterTable.h"

#include "engine/dsp/PortableMaths.h"
#include "engine/params/FloatParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

namespace veltora
{
namespace
{
    constexpr auto F = ParameterKind::floatValue;
    constexpr auto B = ParameterKind::boolValue;
    constexpr auto C = ParameterKind::choice;

    // Eight labels; row 61's maximum of 8 is also the number of entries createParameter reads from
    // here.
    const char* const delaySyncChoices[] = { "Off", "1/2", "1/4.", "1/4", "1/8.", "1/8", "1/12", "1/16" };

// A ROW row repeats its name as secondName, leaves reserved at 0 and has no choices; only the
// choice row 61 is written out in full.
#define ROW(i, kind, lo, hi, def, name, unit) { i, kind, lo, hi, def, 0, name, unit, name, nullptr }
    // Each row's index must equal its position: lawFor reads rows[index] by position, while
    // valueFromNormalised passes row.index and identifier prints row.index, and these agree only
    // while the two match.
    const ParameterDefinition rows[ParameterTable::numParameters] = {
        ROW (0, F, 0.005f, 3.0f, 0.1f, "ADLR Gain Attack", "s"),
        ROW (1, F, 0.005f, 3.0f, 0.1f, "ADLR Gain Decay", "s"),
        ROW (2, F, 0.005f, 3.0f, 0.5f, "ADLR Gain Loop Time", "s"),
        ROW (3, F, 0.005f, 3.0f, 0.1f, "ADLR Gain Release", "s"),
        ROW (4, F, 0.0f, 2.0f, 1.0f, "ADLR Gain Vel Attack", "%"),
        ROW (5, F, 0.0f, 2.0f, 1.0f, "ADLR Gain Vel Decay", "%"),
        ROW (6, F, 0.0f, 2.0f, 1.0f, "ADLR Gain Vel Loop", "%"),
        ROW (7, F, 0.0f, 2.0f, 1.0f, "ADLR Gain Vel Release", "%"),
        ROW (8, F, 0.0f, 1.0f, 0.5f, "ADLR Gain Strength", "%"),
        ROW (9, F, 0.005f, 3.0f, 0.02f, "ADLR Pitch Attack", "s"),
        ROW (10, F, 0.005f, 3.0f, 0.1f, "ADLR Pitch Decay", "s"),
        ROW (11, F, 0.005f, 3.0f, 0.5f, "ADLR Pitch Loop", "s"),
        ROW (12, F, 0.0f, 2.0f, 1.0f, "ADLR Pitch Release", "%"),
        ROW (13, F, 0.0f, 2.0f, 1.0f, "ADLR Pitch Vel Attack", "%"),
        ROW (14, F, 0.0f, 2.0f, 1.0f, "ADLR Pitch Vel Decay", "%"),
        ROW (15, F, 0.0f, 2.0f, 1.0f, "ADLR Pitch Vel Loop", "%"),
        ROW (16, F, 0.0f, 2.0f, 1.0f, "ADLR Pitch Vel Release", "%"),
        ROW (17, F, 0.0f, 1.0f, 0.5f, "ADLR Pitch Strength", "%"),
        ROW (18, F, 0.005f, 3.0f, 0.02f, "ADLR Filter Attack", "s"),
        ROW (19, F, 0.005f, 3.0f, 0.1f, "ADLR Filter Decay", "s"),
        ROW (20, F, 0.005f, 3.0f, 0.5f, "ADLR Filter Loop", "s"),
        ROW (21, F, 0.0f, 2.0f, 1.0f, "ADLR Filter Release", "%"),
        ROW (22, F, 0.0f, 2.0f, 1.0f, "ADLR Filter Vel Attack", "%"),
        ROW (23, F, 0.0f, 2.0f, 1.0f, "ADLR Filter Vel Decay", "%"),
        ROW (24, F, 0.0f, 2.0f, 1.0f, "ADLR Filter Vel Loop", "%"),
        ROW (25, F, 0.0f, 2.0f, 1.0f, "ADLR Filter Vel Release", "%"),
        ROW (26, F, 0.005f, 3.0f, 0.02f, "ADLR Depth Attack", "s"),
        ROW (27, F, 0.005f, 3.0f, 0.1f, "ADLR Depth Decay", "s"),
        ROW (28, F, 0.005f, 3.0f, 0.5f, "ADLR Depth Loop", "s"),
        ROW (29, F, 0.0f, 2.0f, 1.0f, "ADLR Depth Release", "%"),
        ROW (30, F, 0.0f, 2.0f, 1.0f, "ADLR Depth Vel Attack", "%"),
        ROW (31, F, 0.0f, 2.0f, 1.0f, "ADLR Depth Vel Decay", "%"),
        ROW (32, F, 0.0f, 2.0f, 1.0f, "ADLR Depth Vel Loop", "%"),
        ROW (33, F, 0.0f, 2.0f, 1.0f, "ADLR Depth Vel Release", "%"),
        ROW (34, F, 0.0f, 1.0f, 0.5f, "ADLR Depth Strength", "%"),
        ROW (35, B, 0.0f, 1.0f, 0.0f, "Depth SnH Enabled", "%"),
        ROW (36, F, 0.5f, 10.0f, 4.0f, "Depth SnH Frequency", "HzLin"),
        ROW (37, F, 0.0f, 0.5f, 0.25f, "Depth SnH Amount", "%"),
        ROW (38, F, 0.0f, 1.0f, 0.5f, "Depth SnH Time Random", "%"),
        ROW (39, F, 0.0f, 1.0f, 0.5f, "Depth SnH Smoothing", "%"),
        ROW (40, F, 0.0f, 2.0f, 0.0f, "LFO Pitch Attack", "ls"),
        ROW (41, F, 0.0f, 2.0f, 0.0f, "LFO Depth Attack", "ls"),
        ROW (42, F, 1.0f, 1.15f, 1.0f, "LFO Pitch Amount", "pa"),
        ROW (43, F, 0.1f, 10.0f, 0.1f, "LFO Pitch Frequency", "pf"),
        ROW (44, F, 0.0f, 1.0f, 0.0f, "LFO Depth Amount", "%"),
        ROW (45, F, 0.1f, 16.0f, 0.0f, "LFO Depth Frequency", "df"),
        ROW (46, B, 0.0f, 1.0f, 1.0f, "Filter Enabled", "%"),
        ROW (47, F, 0.0f, 1.0f, 0.0f, "Filter Drive", "%"),
        ROW (48, F, 60.0f, 20000.0f, 12000.0f, "Filter Frequency", "HzP4"),
        ROW (49, F, 0.0f, 1.0f, 0.0f, "Filter Resonance", "%"),
        ROW (50, F, 0.0f, 1.0f, 0.1f, "Humanize", "%"),
        ROW (51, F, 0.0f, 1.0f, 0.0f, "Wave normalize", "%"),
        ROW (52, F, 0.0f, 12.0f, 2.0f, "Pitch Bend Range", "pbr"),
        ROW (53, F, 0.005f, 1.0f, 0.1f, "Legato Pitch Glide", "ls"),
        ROW (54, F, 0.005f, 1.0f, 0.1f, "Legato Velocity Glide", "ls"),
        ROW (55, F, 0.005f, 1.0f, 0.1f, "Legato Keymap Glide", "ls"),
        ROW (56, F, 0.0f, 1.0f, 0.1f, "Poly Legato Attack", "ls"),
        ROW (57, F, 0.1f, 5.0f, 0.2f, "Reverb Decay", "ls"),
        ROW (58, F, 0.0f, 1.0f, 0.2f, "Reverb Width", "%"),
        ROW (59, F, 0.0f, 1.0f, 0.3f, "Reverb Send", "dB"),
        ROW (60, F, 0.1f, 1.0f, 0.25f, "Delay Time", "ls"),
        { 61, C, 0.0f, 8.0f, 0.0f, 0, "Delay Sync", "%", "Delay Sync", delaySyncChoices },
        ROW (62, F, 0.0f, 1.0f, 0.3f, "Delay Feedback", "%"),
        ROW (63, F, -1.0f, 1.0f, 0.7f, "Delay Width", "%"),
        ROW (64, F, 0.0f, 1.0f, 0.3f, "Delay Send", "dB"),
        ROW (65, F, 60.0f, 10000.0f, 700.0f, "Delay Filter Frequency", "Hz"),
        ROW (66, F, 0.0f, 1.0f, 0.2f, "Delay Filter Resonance", "%"),
        ROW (67, F, 40.0f, 15000.0f, 100.0f, "EQ Low Shelf Frequency", "HzP4"),
        ROW (68, F, -12.0f, 12.0f, 0.0f, "EQ Low Shelf Gain", "dBLin"),
        ROW (69, F, 0.2f, 4.2f, 0.5f, "EQ Low Shelf Q", "q"),
        ROW (70, F, 40.0f, 15000.0f, 500.0f, "EQ Parametric 1 Frequency", "HzP4"),
        ROW (71, F, -12.0f, 12.0f, 0.0f, "EQ Parametric 1 Gain", "dbLin"),
        ROW (72, F, 0.2f, 4.2f, 1.5f, "EQ Parametric 1 Q", "q"),
        ROW (73, F, 40.0f, 15000.0f, 2500.0f, "EQ Parametric 2 Frequency", "HzP4"),
        ROW (74, F, -12.0f, 12.0f, 0.0f, "EQ Parametric 2 Gain", "dbLin"),
        ROW (75, F, 0.2f, 4.2f, 1.5f, "EQ Parametric 2 Q", "q"),
        ROW (76, F, 40.0f, 15000.0f, 7500.0f, "EQ High Shelf Frequency", "HzP4"),
        ROW (77, F, -12.0f, 12.0f, 0.0f, "EQ High Shelf Gain", "dbLin"),
        ROW (78, F, 0.2f, 4.2f, 0.5f, "EQ High Shelf Q", "q"),
        ROW (79, F, 0.0f, 2.0f, 1.0f, "Output Gain", "dB"),
    };
#undef ROW

    // The power law each unit code selects; row 52 is linear by its index whatever its code.
    enum class Law { linear, square, power15, fourth };

    // Codes not listed below, such as "%", "ls", "dB", "dBLin" or "HzLin", fall through to linear.
    Law lawFor (int index) noexcept
    {
        if (index == ParameterTable::pitchBendRange)
            return Law::linear;
        // Wrapping the code in juce::String makes == compare characters; comparing the raw const
        // char* with a literal would compare pointers.
        const juce::String code (rows[index].unitCode);
        if (code == "s" || code == "pa" || code == "df" || code == "q" || code == "Hz")
            return Law::square;
        if (code == "pf")
            return Law::power15;
        if (code == "HzP4")
            return Law::fourth;
        return Law::linear;
    }

    // Maps normalised 0..1 to the fraction of the range. Example: Filter Frequency (fourth law,
    // 60..20000) at 0.5 gives 0.5^4 = 0.0625, so 60 + 19940 * 0.0625 = 1306.25 Hz.
    float shapeFromNormalised (Law law, float v) noexcept
    {
        switch (law)
        {
            case Law::square:  return v * v;
            case Law::power15: return portablePow (v, 1.5f);
            case Law::fourth:  return (v * v) * (v * v);
            case Law::linear:  break;
        }
        return v;
    }

    // Inverse of shapeFromNormalised for a fraction p of the range. Example: Gain Attack (square
    // law, 0.005..3) at 0.1 s gives p = 0.095 / 2.995 ≈ 0.0317 and √p ≈ 0.178; after float
    // rounding the round trip need not return the exact input.
    float normalisedFromShape (Law law, float p) noexcept
    {
        switch (law)
        {
            case Law::square:  return portablePow (p, 0.5f);
            case Law::power15: return portablePow (p, 2.0f / 3.0f);
            case Law::fourth:  return portablePow (p, 0.25f);
            case Law::linear:  break;
        }
        return p;
    }

    // Shared per law, as the host's range objects hold them.
    juce::NormalisableRange<float> makeRange (int index)
    {
        const auto& row = rows[index];
        const Law law = lawFor (index);
        // Both lambdas capture the law by value; the range passes its own start and end, the row's
        // minimum and maximum, as a and b.
        return juce::NormalisableRange<float> (
            row.minimum, row.maximum,
            [law] (float a, float b, float v) { return a + (b - a) * shapeFromNormalised (law, v); },
            [law] (float a, float b, float x)
            {
                // Clamping first keeps the fraction in 0..1, so the root laws never see a negative
                // base; the division needs maximum > minimum, which holds for every float row.
                x = juce::jlimit (a, b, x);
                return normalisedFromShape (law, (x - a) / (b - a));
            });
    }
}

namespace ParameterTable
{
    // Out-of-range indices are clamped: -5 reads row 0 and 200 reads row 79.
    const ParameterDefinition& get (int index) noexcept
    {
        return rows[juce::jlimit (0, numParameters - 1, index)];
    }

    float valueFromNormalised (int index, float normalised) noexcept
    {
        const auto& row = get (index);
        // The input is clamped before any mapping, so a value just outside 0..1 lands on an end of
        // the range.
        const float v = juce::jlimit (0.0f, 1.0f, normalised);
        // Choice rows round to an index: Delay Sync, maximum 8, at 0.5 gives 0.5 * 7 = 3.5,
        // rounded to 4; bool rows switch on at 0.5 and above.
        if (row.kind != ParameterKind::floatValue)
            return row.kind == ParameterKind::choice ? (float) juce::roundToInt (v * (row.maximum - 1.0f))
                                                     : (v >= 0.5f ? 1.0f : 0.0f);
        // Float rows take the minimum plus the span times the shaped fraction, the same formula as
        // the range's first lambda.
        return row.minimum + (row.maximum - row.minimum) * shapeFromNormalised (lawFor (row.index), v);
    }

    float normalisedFromValue (int index, float value) noexcept
    {
        const auto& row = get (index);
        // A choice value is clamped to 0..count-1 and divided by count-1: Delay Sync value 3 gives
        // 3 / 7 ≈ 0.429, which valueFromNormalised rounds back to 3.
        if (row.kind == ParameterKind::choice)
            return juce::jlimit (0.0f, row.maximum - 1.0f, value) / (row.maximum - 1.0f);
        if (row.kind == ParameterKind::boolValue)
            return value >= 0.5f ? 1.0f : 0.0f;
        // The value is clamped into the range first, so anything beyond the maximum normalises to
        // 1.
        const float x = juce::jlimit (row.minimum, row.maximum, value);
        return normalisedFromShape (lawFor (row.index), (x - row.minimum) / (row.maximum - row.minimum));
    }

    std::string identifier (int index)
    {
        // The index and name with nothing between, e.g. "48Filter Frequency"; the name's spaces
        // stay, and renaming a row changes its host ID.
        return std::to_string (get (index).index) + get (index).name;
    }

    std::unique_ptr<juce::RangedAudioParameter> createParameter (int index)
    {
        const auto& row = get (index);
        // The second argument is JUCE's parameter version hint.
        const juce::ParameterID id (identifier (index), 2);

        switch (row.kind)
        {
            case ParameterKind::boolValue:
                // The default switches at 0.5: Filter Enabled starts on, Depth SnH Enabled off.
                return std::make_unique<juce::AudioParameterBool> (id, row.name, row.defaultValue >= 0.5f);

            case ParameterKind::choice:
            {
                juce::StringArray names;
                // Reads the first maximum entries of the row's choices, so the array must hold at
                // least that many; the default index 0 is passed directly, matching row 61's
                // default.
                for (int i = 0; i < (int) row.maximum; ++i)
                    names.add (row.choices[i]);
                return std::make_unique<juce::AudioParameterChoice> (id, row.name, names, 0);
            }

            case ParameterKind::floatValue:
                break;
        }

        const auto range = makeRange (index);
        // The default is limited to the row's range before FloatParameter derives its normalised
        // default: row 45's 0 becomes its minimum 0.1.
        const float defaultValue = juce::jlimit (row.minimum, row.maximum, row.defaultValue);
        return std::make_unique<FloatParameter> (id, row.name, range, defaultValue);
    }
}

} // namespace veltora
