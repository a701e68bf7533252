#include "engine/processor/MarluneAudioProcessor.h"
#include "tests/support/EffectsOnProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorModel, LoadsTheDefaultModelAndMixesTheAuditionAfterTheEffects)
{
    // the same audition through a processor whose effects are all on and turned up, and through
    // one whose effects are off: the equaliser, delay and reverb never see it
    EffectsOnProcessor wet;
    MarluneAudioProcessor dry;
    ASSERT_TRUE (dry.isEqOff() && dry.isDelayOff() && dry.isReverbOff());
    auto& model = wet.getAudioModel();
    ASSERT_EQ (model.zoneCount, 1);
    EXPECT_EQ (model.zones[0].numWaves, 1754);
    EXPECT_EQ (model.zones[0].bucketIndex, 31);

    using Index = veltora::ParameterTable::Index;
    for (int i : { Index::reverbSend, Index::delaySend, Index::eqLowShelfGain, Index::eqPeak1Gain, Index::eqPeak2Gain,
                   Index::eqHighShelfGain })
        wet.getParameterObject (i)->setValueNotifyingHost (1.0f);

    const int n = 512;
    juce::AudioBuffer<float> wetBuffer (2, n), dryBuffer (2, n);
    juce::MidiBuffer midi;
    for (auto* p : { (MarluneAudioProcessor*) &wet, &dry })
    {
        p->prepareToPlay (48000.0, n);
        p->getPreviewOscillator().startPreview (&p->getAudioModel().buckets[31]);
    }
    for (int block = 0; block < 8; ++block)
    {
        wet.processBlock (wetBuffer, midi);
        dry.processBlock (dryBuffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (wetBuffer.getSample (ch, i), dryBuffer.getSample (ch, i)) << block << " " << ch << " " << i;
    }
    const float peak = wetBuffer.getMagnitude (0, 0, n);
    EXPECT_GT (peak, 0.01f);
    EXPECT_LT (peak, 1.0f);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ (wetBuffer.getSample (0, i), wetBuffer.getSample (1, i));

    // and so leaves no tail in them
    wet.stopAllSound();
    wet.processBlock (wetBuffer, midi);
    EXPECT_EQ (wetBuffer.getMagnitude (0, 0, n), 0.0f);
    EXPECT_EQ (wetBuffer.getMagnitude (1, 0, n), 0.0f);
}
