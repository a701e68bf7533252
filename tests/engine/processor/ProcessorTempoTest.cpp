/*
 * Checks how the processor takes its tempo from a host play head, floors low host rates for the
 * effects, limits the bus layout to stereo output, and names its single program. FakePlayHead
 * always returns a position and adds a tempo only when bpm holds one; tempoAfterBlock renders a
 * single 32-sample block and then reads back the processor's tempo.
 */
#include "engine/processor/MarluneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace
{
    class FakePlayHead : public juce::AudioPlayHead
    {
    public:
        std::optional<double> bpm;
        // A position is always returned, so a missing bpm tests the case of a host position that
        // carries no tempo, not a host with no position at all.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            if (bpm)
                info.setBpm (*bpm);
            return info;
        }
    };

    float tempoAfterBlock (MarluneAudioProcessor& p)
    {
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        return p.getTempo();
    }
}

TEST (ProcessorTempo, PlayHeadTempoIsClampedAndBadValuesIgnored)
{
    struct Case
    {
        std::optional<double> hostBpm;
        float expected; // after a block that starts at 120
    };
    // Valid tempos are kept within 60..240 (300 becomes 240, 30 becomes 60); NaN, infinity, zero,
    // negative and absent values all keep the starting 120.
    const Case cases[] = {
        { 100.0, 100.0f },
        { 300.0, 240.0f },
        { 30.0, 60.0f },
        { std::nullopt, 120.0f },                                   // position without a tempo
        { std::numeric_limits<double>::quiet_NaN(), 120.0f },
        { std::numeric_limits<double>::infinity(), 120.0f },
        { 0.0, 120.0f },
        { -90.0, 120.0f },
    };

    for (const auto& c : cases)
    {
        MarluneAudioProcessor processor;
        processor.prepareToPlay (48000.0, 32);
        FakePlayHead head;
        head.bpm = c.hostBpm;
        processor.setPlayHead (&head);
        EXPECT_EQ (tempoAfterBlock (processor), c.expected);
        // The play head is a local destroyed at the end of each pass, so the processor is detached
        // from it first.
        processor.setPlayHead (nullptr);
    }
}

TEST (ProcessorTempo, WithoutPlayHeadTheLastTempoStays)
{
    MarluneAudioProcessor processor;
    processor.prepareToPlay (44100.0, 32);
    EXPECT_EQ (tempoAfterBlock (processor), 120.0f);

    FakePlayHead head;
    head.bpm = 90.0;
    processor.setPlayHead (&head);
    EXPECT_EQ (tempoAfterBlock (processor), 90.0f);
    processor.setPlayHead (nullptr);
    // With no play head at all the processor keeps the last tempo it received, 90, rather than
    // returning to 120.
    EXPECT_EQ (tempoAfterBlock (processor), 90.0f);
}

TEST (ProcessorRate, RatesBelow44100RunAt44100)
{
    MarluneAudioProcessor processor;
    for (const auto& [hostRate, expected] : { std::pair { 22050.0, 44100.0f }, { 8000.0, 44100.0f },
                                              { 48000.0, 48000.0f }, { 192000.0, 192000.0f } })
    {
        // The same processor is prepared again at each rate; rates below 44100 run at 44100 and
        // higher rates are used as given.
        processor.prepareToPlay (hostRate, 256);
        EXPECT_EQ (processor.getEffectSampleRate(), expected);
    }
}

TEST (ProcessorLayout, OnlyStereoOutputIsSupported)
{
    MarluneAudioProcessor processor;
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), juce::String ("Output"));

    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // Stereo output is the only accepted layout; a mono output bus is refused.
    EXPECT_TRUE (processor.isBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout));
}

TEST (ProcessorLayout, TheOneProgramHasAName)
{
    // hosts list programs by name; a blank entry fails their program checks
    MarluneAudioProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), juce::String ("Default"));
}
