#include "engine/processor/MarluneAudioProcessor.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/engine/processor/HeldNotePeak.h"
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

// A model file sets each wave's level through its gain; no gain in a file, however small, plays a
// wave louder than the smallest gain a recording can give.
TEST (ProcessorModel, NoModelFilePlaysLouderThanItsGainsAllow)
{
    juce::TemporaryFile root;
    root.getFile().createDirectory();
    {
        MarluneAudioProcessor p (root.getFile());
        // without the saturating filter the voices are linear in the wave's level
        p.getParameterObject (veltora::ParameterTable::filterEnabled)->setValueNotifyingHost (0.0f);
        const auto file = root.getFile().getChildFile ("crafted.vemodel");

        // full-scale sine cycles at 440 Hz, every one with the given gain; the peak of a held A
        const auto peakWithGain = [&] (float gain)
        {
            AudioModel crafted;
            modeltest::fillBucket (crafted, 31, 4, 100, gain);
            crafted.updateZones();
            file.deleteFile();
            {
                juce::FileOutputStream out (file);
                EXPECT_TRUE (crafted.writeToStream (out));
            }
            EXPECT_TRUE (p.loadModelFile (file, MarluneAudioProcessor::absoluteModel));
            return heldNotePeak (p, 69, 127, 16);
        };

        const float fullScale = peakWithGain (1.0f);
        ASSERT_GT (fullScale, 0.01f);
        for (float gain : { 1.0e-38f, 1.0e-6f, 0.1f, Wave::lowestGain, 0.5f, 2.0f })
        {
            const float allowed = fullScale / std::max (gain, Wave::lowestGain);
            EXPECT_NEAR (peakWithGain (gain), allowed, allowed * 0.02f) << "gain " << gain;
        }
    }
    root.getFile().deleteRecursively();
}
