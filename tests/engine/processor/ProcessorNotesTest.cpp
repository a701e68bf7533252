#include "engine/processor/MarluneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Plays one note for `blocks` blocks (plus two blocks of release) and returns the peak, or -1 when a
// sample is not finite.
float playNote (MarluneAudioProcessor& p, int note, juce::uint8 velocity, int blocks, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    float peak = 0.0f;
    for (int b = 0; b < blocks + 2; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), 3);
        if (b == blocks)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = buffer.getSample (ch, i);
                if (! std::isfinite (x))
                    return -1.0f;
                peak = std::max (peak, std::abs (x));
            }
    }
    return peak;
}
} // namespace

TEST (ProcessorNotes, DefaultModelPlaysAudibleNotes)
{
    MarluneAudioProcessor p;
    ASSERT_GT (p.getAudioModel().zoneCount, 0);
    p.prepareToPlay (48000.0, 512);
    EXPECT_GT (playNote (p, 60, 100, 20, 512), 0.01f);
    p.stopAllSound();
}

TEST (ProcessorNotes, EveryNoteAtSeveralVelocitiesIsFiniteAndBounded)
{
    MarluneAudioProcessor p;
    p.prepareToPlay (44100.0, 256);
    for (juce::uint8 velocity : { 1, 64, 127 })
        for (int note = 0; note < 128; ++note)
        {
            const float peak = playNote (p, note, velocity, 4, 256);
            ASSERT_GE (peak, 0.0f) << "note " << note << " velocity " << (int) velocity;
            ASSERT_LT (peak, 4.0f) << "note " << note << " velocity " << (int) velocity;
        }
}
