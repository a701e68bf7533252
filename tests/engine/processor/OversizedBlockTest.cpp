#include "engine/processor/MarluneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

// Hosts may hand the processor more samples than prepareToPlay announced; the block is processed in
// parts and every sample comes out finite. (Through VST3 the host itself must keep to its maximum.)
TEST (OversizedBlock, BlocksBeyondTheAnnouncedSizeAndTheInternalChunkAreProcessed)
{
    MarluneAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    for (const int n : { 513, 16000, 16001, 40000 })
    {
        juce::AudioBuffer<float> buffer (2, n);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), n - 1);
        processor.processBlock (buffer, midi);

        int nonFinite = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                nonFinite += std::isfinite (buffer.getSample (c, i)) ? 0 : 1;
        EXPECT_EQ (nonFinite, 0) << n;
    }
}
