/*
 * Checks the parameter table a host sees: eighty rows with names, kinds and identifiers, the
 * normalised default of each mapping law, round trips between plain values and 0..1, the eight-way
 * delay sync choice, and float rows that keep the exact normalised value they are given.
 * ParameterTable::get returns a row's metadata (index, name, kind, minimum, maximum), and
 * createParameter builds the JUCE parameter object for that row. normalisedFromValue and
 * valueFromNormalised are the table's own mapping; the tests compare them with the object's
 * convertTo0to1 and convertFrom0to1. expectedRows is in index order, and its length must equal
 * numParameters.
 */
#include "engine/params/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    using veltora::ParameterKind;
    namespace PT = veltora::ParameterTable;

    // One row as the host must see it, compared field by field with the table and the created
    // parameter.
    struct Row
    {
        int index;
        const char* name;
        ParameterKind kind;
    };

    // Short aliases keep each expected row within a line.
    constexpr auto F = ParameterKind::floatValue;
    constexpr auto B = ParameterKind::boolValue;
    constexpr auto C = ParameterKind::choice;

    // What a host must see, row by row.
    const Row expectedRows[] = {
        { 0, "ADLR Gain Attack", F }, { 1, "ADLR Gain Decay", F }, { 2, "ADLR Gain Loop Time", F },
        { 3, "ADLR Gain Release", F }, { 4, "ADLR Gain Vel Attack", F }, { 5, "ADLR Gain Vel Decay", F },
        { 6, "ADLR Gain Vel Loop", F }, { 7, "ADLR Gain Vel Release", F }, { 8, "ADLR Gain Strength", F },
        { 9, "ADLR Pitch Attack", F }, { 10, "ADLR Pitch Decay", F }, { 11, "ADLR Pitch Loop", F },
        { 12, "ADLR Pitch Release", F }, { 13, "ADLR Pitch Vel Attack", F }, { 14, "ADLR Pitch Vel Decay", F },
        { 15, "ADLR Pitch Vel Loop", F }, { 16, "ADLR Pitch Vel Release", F }, { 17, "ADLR Pitch Strength", F },
        { 18, "ADLR Filter Attack", F }, { 19, "ADLR Filter Decay", F }, { 20, "ADLR Filter Loop", F },
        { 21, "ADLR Filter Release", F }, { 22, "ADLR Filter Vel Attack", F }, { 23, "ADLR Filter Vel Decay", F },
        { 24, "ADLR Filter Vel Loop", F }, { 25, "ADLR Filter Vel Release", F }, { 26, "ADLR Depth Attack", F },
        { 27, "ADLR Depth Decay", F }, { 28, "ADLR Depth Loop", F }, { 29, "ADLR Depth Release", F },
        { 30, "ADLR Depth Vel Attack", F }, { 31, "ADLR Depth Vel Decay", F }, { 32, "ADLR Depth Vel Loop", F },
        { 33, "ADLR Depth Vel Release", F }, { 34, "ADLR Depth Strength", F }, { 35, "Depth SnH Enabled", B },
        { 36, "Depth SnH Frequency", F }, { 37, "Depth SnH Amount", F }, { 38, "Depth SnH Time Random", F },
        { 39, "Depth SnH Smoothing", F }, { 40, "LFO Pitch Attack", F }, { 41, "LFO Depth Attack", F },
        { 42, "LFO Pitch Amount", F }, { 43, "LFO Pitch Frequency", F }, { 44, "LFO Depth Amount", F },
        { 45, "LFO Depth Frequency", F }, { 46, "Filter Enabled", B }, { 47, "Filter Drive", F },
        { 48, "Filter Frequency", F }, { 49, "Filter Resonance", F }, { 50, "Humanize", F },
        { 51, "Wave normalize", F }, { 52, "Pitch Bend Range", F }, { 53, "Legato Pitch Glide", F },
        { 54, "Legato Velocity Glide", F }, { 55, "Legato Keymap Glide", F }, { 56, "Poly Legato Attack", F },
        { 57, "Reverb Decay", F }, { 58, "Reverb Width", F }, { 59, "Reverb Send", F }, { 60, "Delay Time", F },
        { 61, "Delay Sync", C }, { 62, "Delay Feedback", F }, { 63, "Delay Width", F }, { 64, "Delay Send", F },
        { 65, "Delay Filter Frequency", F }, { 66, "Delay Filter Resonance", F },
        { 67, "EQ Low Shelf Frequency", F }, { 68, "EQ Low Shelf Gain", F }, { 69, "EQ Low Shelf Q", F },
        { 70, "EQ Parametric 1 Frequency", F }, { 71, "EQ Parametric 1 Gain", F }, { 72, "EQ Parametric 1 Q", F },
        { 73, "EQ Parametric 2 Frequency", F }, { 74, "EQ Parametric 2 Gain", F }, { 75, "EQ Parametric 2 Q", F },
        { 76, "EQ High Shelf Frequency", F }, { 77, "EQ High Shelf Gain", F }, { 78, "EQ High Shelf Q", F },
        { 79, "Output Gain", F },
    };

    // Normalised defaults, one or more rows for every mapping law and the rows whose default is special.
    struct DefaultCase
    {
        int index;
        float normalised;
    };
    // For the power-law rows the default normalises as ((default - minimum) / (maximum -
    // minimum))^(1/p). For row 0 that is (0.095 / 2.995)^0.5 = 0.0317^0.5 ≈ 0.1781; row 48 takes
    // the fourth root instead.
    const DefaultCase defaultCases[] = {
        { 0, 0.178107f },  // "s": ((0.1 - 0.005) / 2.995)^0.5
        { 2, 0.406541f },  // "s"
        { 4, 0.5f },       // "%"
        { 35, 0.0f },      // bool off
        { 36, 0.368421f }, // "HzLin": (4 - 0.5) / 9.5
        { 42, 0.0f },      // "pa" default at its minimum 1
        { 43, 0.0f },      // "pf" default at its minimum
        { 45, 0.0f },      // "df" default 0 lies below the minimum 0.1: clamped
        { 46, 1.0f },      // bool on
        { 48, 0.879658f }, // "HzP4": ((12000 - 60) / 19940)^0.25
        { 52, 0.166667f }, // "pbr", linear by its index
        { 57, 0.020408f }, // "ls"
        { 61, 0.0f },      // choice "Off"
        { 63, 0.85f },     // the one negative minimum
        { 65, 0.253745f }, // "Hz": ((700 - 60) / 9940)^0.5
        { 68, 0.5f },      // "dBLin"
        { 71, 0.5f },      // "dbLin"
        { 69, 0.273861f }, // "q": ((0.5 - 0.2) / 4)^0.5
        { 79, 0.5f },      // "dB"
    };
}

TEST (ParameterTable, HostSeesEightyRowsWithIdentifiersNamesAndKinds)
{
    // Asserted first, so the loop never asks the table for an index it lacks.
    ASSERT_EQ (std::size (expectedRows), (size_t) PT::numParameters);
    for (const auto& row : expectedRows)
    {
        SCOPED_TRACE (row.name);
        const auto parameter = PT::createParameter (row.index);
        EXPECT_EQ (parameter->getName (100), juce::String (row.name));
        // The identifier is the decimal index followed directly by the name, with no separator:
        // row 0 is "0ADLR Gain Attack".
        EXPECT_EQ (parameter->getParameterID(), juce::String (row.index) + row.name);
        EXPECT_EQ (parameter->paramID.substring (0, 1), juce::String (row.index).substring (0, 1));
        EXPECT_EQ (PT::get (row.index).kind, row.kind);
        EXPECT_EQ (PT::get (row.index).index, row.index);

        // The object's dynamic type must follow the kind: bool rows build AudioParameterBool,
        // choice rows AudioParameterChoice, and float rows neither.
        const bool isBool = dynamic_cast<juce::AudioParameterBool*> (parameter.get()) != nullptr;
        const bool isChoice = dynamic_cast<juce::AudioParameterChoice*> (parameter.get()) != nullptr;
        EXPECT_EQ (isBool, row.kind == B);
        EXPECT_EQ (isChoice, row.kind == C);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_TRUE (parameter->getLabel().isEmpty());
    }
}

TEST (ParameterTable, NormalisedDefaults)
{
    for (const auto& c : defaultCases)
    {
        SCOPED_TRACE (c.index);
        const auto parameter = PT::createParameter (c.index);
        // Straight after creation the current value equals the default. The 2e-5 tolerance covers
        // the six-digit figures in defaultCases.
        EXPECT_NEAR (parameter->getDefaultValue(), c.normalised, 2e-5f);
        EXPECT_NEAR (parameter->getValue(), c.normalised, 2e-5f);
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
    }
}

TEST (ParameterTable, ValueToNormalisedToValueRoundTripsOnEveryFloatRow)
{
    for (int i = 0; i < PT::numParameters; ++i)
    {
        const auto& row = PT::get (i);
        // Bool and choice rows are skipped: the power-law round trip applies only to float rows.
        if (row.kind != ParameterKind::floatValue)
            continue;
        SCOPED_TRACE (row.name);
        const auto parameter = PT::createParameter (i);
        for (float t : { 0.0f, 0.1f, 0.37f, 0.5f, 0.93f, 1.0f })
        {
            // Evenly placed test points across the range. For row 0 at t = 0.5 this gives 0.005 +
            // 0.5·2.995 = 1.5025.
            const float x = row.minimum + t * (row.maximum - row.minimum);
            const float v = PT::normalisedFromValue (i, x);
            EXPECT_GE (v, 0.0f);
            EXPECT_LE (v, 1.0f);
            // Errors are scaled by the row's span, so wide frequency ranges and narrow ranges are
            // held to the same relative precision.
            EXPECT_NEAR (PT::valueFromNormalised (i, v), x, 1e-4f * (row.maximum - row.minimum));
            // the host's range object agrees with the table's mapping
            EXPECT_NEAR (parameter->convertFrom0to1 (v), x, 1e-4f * (row.maximum - row.minimum));
            EXPECT_NEAR (parameter->convertTo0to1 (x), v, 1e-5f);
        }
        // values outside the range clamp before the power law, never NaN
        EXPECT_EQ (PT::normalisedFromValue (i, row.minimum - 1000.0f), 0.0f);
        EXPECT_EQ (PT::normalisedFromValue (i, row.maximum + 1000.0f), 1.0f);
        // The host object clamps too: one unit below the minimum reads exactly 0.
        EXPECT_EQ (parameter->convertTo0to1 (row.minimum - 1.0f), 0.0f);
    }
}

TEST (ParameterTable, MappingLawsAtHalfWay)
{
    // a + (b - a)·shape(0.5): square, 1.5 power, fourth power and linear
    EXPECT_NEAR (PT::valueFromNormalised (0, 0.5f), 0.005f + 2.995f * 0.25f, 1e-6f);
    EXPECT_NEAR (PT::valueFromNormalised (43, 0.5f), 0.1f + 9.9f * std::pow (0.5f, 1.5f), 1e-5f);
    EXPECT_NEAR (PT::valueFromNormalised (48, 0.5f), 60.0f + 19940.0f * 0.0625f, 1e-3f);
    EXPECT_NEAR (PT::valueFromNormalised (52, 0.5f), 6.0f, 1e-6f);
    // Halfway on row 63 is 0, so its minimum is the negative of its maximum.
    EXPECT_NEAR (PT::valueFromNormalised (63, 0.5f), 0.0f, 1e-6f);
}

TEST (ParameterTable, DelaySyncHasEightChoicesAndMapsByRounding)
{
    const char* const names[] = { "Off", "1/2", "1/4.", "1/4", "1/8.", "1/8", "1/12", "1/16" };
    const auto parameter = PT::createParameter (61);
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter.get());
    ASSERT_NE (choice, nullptr);
    ASSERT_EQ (choice->choices.size(), 8);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (choice->choices[k], juce::String (names[k]));
        // Eight choices span 0..1 in sevenths. Writing k/7 selects index k, and rounding 7·value
        // recovers it: 3/7 gives 3.
        choice->setValueNotifyingHost ((float) k / 7.0f);
        EXPECT_EQ (choice->getIndex(), k);
        EXPECT_EQ (juce::roundToInt (7.0f * parameter->getValue()), k);
        EXPECT_NEAR (PT::normalisedFromValue (61, (float) k), (float) k / 7.0f, 1e-6f);
    }
    // The last value written, 7/7 = 1, leaves the final choice selected.
    EXPECT_EQ (choice->getIndex(), 7);
    EXPECT_EQ (PT::createParameter (61)->getDefaultValue(), 0.0f);
}

TEST (ParameterTable, FloatRowsHoldTheNormalisedValueTheyAreGivenBitForBit)
{
    // a state saved, loaded and saved again must give the same bytes, so no float row may move a
    // value through its range mapping on the way in or out (row 69 "EQ Low Shelf Q" once did)
    juce::Random random (69);
    for (int i = 0; i < PT::numParameters; ++i)
    {
        if (PT::get (i).kind != ParameterKind::floatValue)
            continue;
        SCOPED_TRACE (PT::get (i).name);
        const auto parameter = PT::createParameter (i);
        for (int k = 0; k < 200; ++k)
        {
            const float v = random.nextFloat();
            parameter->setValueNotifyingHost (v);
            // ASSERT_EQ, not NEAR: any pass through the range mapping would change some bits and
            // make a saved, reloaded and resaved state differ.
            ASSERT_EQ (parameter->getValue(), v);
        }

        // outside input: clamped into 0..1, not a number takes the default
        parameter->setValue (1.5f);
        EXPECT_EQ (parameter->getValue(), 1.0f);
        parameter->setValue (-0.5f);
        EXPECT_EQ (parameter->getValue(), 0.0f);
        parameter->setValue (std::numeric_limits<float>::quiet_NaN());
        // A NaN input falls back to the row's default rather than to either end.
        EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue());
    }

    // the host's text is the value in the parameter's own unit
    const auto q = PT::createParameter (PT::eqLowShelfQ);
    // Normalised 1 shows as 4.2, the Q maximum (0.2 + 4), and the text "0.2", its minimum, maps
    // back to 0.
    EXPECT_NEAR (q->getText (1.0f, 0).getFloatValue(), 4.2f, 1e-5f);
    EXPECT_NEAR (q->getValueForText ("0.2"), 0.0f, 1e-6f);
}
