#include "engine/processor/MarluneAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorModel, LoadsTheDefaultModelAndMixesTheAuditionAfterTheEffects)
{
    MarluneAudioProcessor processor;
    auto& model = processor.getAudioModel();
    ASSERT_EQ (model.zoneCount, 1);
    EXPECT_EQ (model.zones[0].numWaves, 1754);
    EXPECT_EQ (model.zones[0].bucketIndex, 31);

    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    processor.getPreviewOscillator().startPreview (&model.buckets[31]);
    processor.processBlock (buffer, midi);
    processor.processBlock (buffer, midi);
    const float peak = buffer.getMagnitude (0, 0, 512);
    EXPECT_GT (peak, 0.01f);
    EXPECT_LT (peak, 1.0f);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));

    processor.stopAllSound();
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 0, 512), 0.0f);
}
