#include "engine/dsp/RandomSource.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "support/EffectsOnProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using veltora::ParameterTable::Index;

namespace
{
void setParameter (MarluneAudioProcessor& p, int index, float normalised)
{
    p.getParameterObject (index)->setValueNotifyingHost (normalised);
}

/** White noise at full scale through the effect chain; returns the largest output sample. */
float runNoise (MarluneAudioProcessor& p, veltora::RandomSource& random, int blocks, int blockSize, bool silence = false)
{
    std::vector<float> l ((size_t) blockSize), r ((size_t) blockSize);
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            l[(size_t) i] = silence ? 0.0f : random.randomBipolar();
            r[(size_t) i] = silence ? 0.0f : random.randomBipolar();
        }
        p.processEffects (l.data(), r.data(), blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            if (! std::isfinite (l[(size_t) i]) || ! std::isfinite (r[(size_t) i]))
                return INFINITY;
            peak = std::max ({ peak, std::abs (l[(size_t) i]), std::abs (r[(size_t) i]) });
        }
    }
    return peak;
}

const int effectParameters[] = {
    Index::reverbDecay, Index::reverbWidth, Index::reverbSend,
    Index::delayTime, Index::delaySync, Index::delayFeedback, Index::delayWidth, Index::delaySend,
    Index::delayFilterFrequency, Index::delayFilterResonance,
    Index::eqLowShelfFrequency, Index::eqLowShelfGain, Index::eqLowShelfQ,
    Index::eqPeak1Frequency, Index::eqPeak1Gain, Index::eqPeak1Q,
    Index::eqPeak2Frequency, Index::eqPeak2Gain, Index::eqPeak2Q,
    Index::eqHighShelfFrequency, Index::eqHighShelfGain, Index::eqHighShelfQ,
};
} // namespace

TEST (ProcessorEffects, EqualiserDelayAndReverbStayBoundedForEveryParameterExtreme)
{
    // Full-scale noise through equaliser, delay and reverb for 300 blocks, every effect parameter
    // at 0, at 1, or at fresh random values every 20 blocks. The bounds: with the equaliser flat,
    // 24 (the delay's echoes and the reverb's return reach about 12 at their extremes); with the equaliser
    // free, its four bands can stack to +96 dB (x 63096) at one frequency, so 63096 x 24.
    enum Values { zero, one, randomValues };
    struct Case
    {
        Values values;
        bool flatEqualiser;
        float bound;
    };
    const Case cases[] = {
        { zero, false, 24.0f * 63096.0f }, { one, false, 24.0f * 63096.0f }, { randomValues, false, 24.0f * 63096.0f },
        { zero, true, 24.0f }, { one, true, 24.0f }, { randomValues, true, 24.0f },
    };
    const int eqGains[] = { Index::eqLowShelfGain, Index::eqPeak1Gain, Index::eqPeak2Gain, Index::eqHighShelfGain };

    veltora::RandomSource random;
    int caseIndex = 0;
    for (const auto& c : cases)
    {
        EffectsOnProcessor p;
        p.prepareToPlay (48000.0, 512);
        setParameter (p, Index::outputGain, 0.5f); // unity
        p.setReverbCharacter (caseIndex++ % 6);
        float peak = 0.0f;
        for (int round = 0; round < 15; ++round)
        {
            for (int index : effectParameters)
                setParameter (p, index, c.values == zero ? 0.0f : c.values == one ? 1.0f : 0.5f + 0.5f * random.randomBipolar());
            if (c.flatEqualiser)
                for (int index : eqGains)
                    setParameter (p, index, 0.5f);
            p.setDelayFilterLowPass (round & 1);
            peak = std::max (peak, runNoise (p, random, 20, 512));
        }
        EXPECT_TRUE (std::isfinite (peak)) << caseIndex;
        EXPECT_LT (peak, c.bound) << caseIndex;
    }
}

TEST (ProcessorEffects, BlocksLongerThanTheSendBuffersAreProcessedInParts)
{
    veltora::RandomSource random;
    EffectsOnProcessor p;
    p.prepareToPlay (44100.0, 50000);
    setParameter (p, Index::reverbSend, 1.0f);
    EXPECT_LT (runNoise (p, random, 2, 50000), 400.0f);
    EXPECT_GT (p.getMeter (MarluneAudioProcessor::reverbReturn), 0.0f);
}

TEST (ProcessorEffects, ReverbOffStopsTheTailAtOnceAndLeavesTheMeter)
{
    veltora::RandomSource random;
    EffectsOnProcessor p;
    p.prepareToPlay (44100.0, 512);
    p.setDelayOff (true);
    setParameter (p, Index::reverbSend, 1.0f);
    runNoise (p, random, 20, 512);
    p.readAndClearMeter (MarluneAudioProcessor::reverbReturn);

    p.setReverbOff (true);
    runNoise (p, random, 10, 512, true); // lets the high-pass and the equaliser's pipe run empty
    EXPECT_LT (runNoise (p, random, 10, 512, true), 1e-4f);
    EXPECT_EQ (p.getMeter (MarluneAudioProcessor::reverbReturn), 0.0f);

    // back on: a cleared reverb, so silence in gives (almost) silence out
    p.setReverbOff (false);
    EXPECT_LT (runNoise (p, random, 4, 512, true), 1e-4f);
}

TEST (ProcessorEffects, PreparingAgainAtTheSameRateClearsEveryEffect)
{
    // a host may prepare again between blocks without changing the rate: nothing of the sound
    // before may come out after it
    veltora::RandomSource random;
    EffectsOnProcessor p;
    p.prepareToPlay (48000.0, 512);
    setParameter (p, Index::reverbSend, 1.0f);
    setParameter (p, Index::reverbDecay, 1.0f);
    setParameter (p, Index::delaySend, 1.0f);
    runNoise (p, random, 20, 512);
    ASSERT_GT (runNoise (p, random, 1, 512, true), 0.01f);   // the tails ring on

    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (runNoise (p, random, 4, 512, true), 0.0f);
}

TEST (ProcessorEffects, DelayOffThenOnStartsFromSilentLines)
{
    veltora::RandomSource random;
    for (bool cycleSwitch : { false, true })
    {
        EffectsOnProcessor p;
        p.prepareToPlay (44100.0, 512);
        p.setReverbOff (true);
        setParameter (p, Index::delaySync, 0.0f);
        setParameter (p, Index::delayTime, 0.0f); // 0.05 s
        setParameter (p, Index::delayFeedback, 1.0f);
        setParameter (p, Index::delaySend, 1.0f);
        runNoise (p, random, 10, 512);
        runNoise (p, random, 10, 512, true); // the echoes go on; the equaliser's pipe runs empty
        if (cycleSwitch)
        {
            // off and on again between two blocks: the audio thread still clears the lines
            p.setDelayOff (true);
            p.setDelayOff (false);
        }
        p.readAndClearMeter (MarluneAudioProcessor::delayReturn);
        runNoise (p, random, 10, 512, true);
        const float meter = p.getMeter (MarluneAudioProcessor::delayReturn);
        if (cycleSwitch)
            EXPECT_LT (meter, 1e-4f);
        else
            EXPECT_GT (meter, 0.01f);
    }
}

TEST (ProcessorEffects, ReverbCharacterIndexOutsideTheListSelectsTheFirst)
{
    EffectsOnProcessor p;
    EXPECT_EQ (p.getReverbCharacter(), 0);
    for (int index : { 3, 7, -1, 5 })
    {
        p.setReverbCharacter (index);
        EXPECT_EQ (p.getReverbCharacter(), index >= 0 && index < 6 ? index : 0);
    }
    // a hostile character (short, out of range) is clamped and the chain stays sound
    const float hostile[] = { 1e30f, -5.0f, NAN };
    p.loadReverbCharacter (hostile, (int) sizeof (hostile));
    p.prepareToPlay (96000.0, 256);
    veltora::RandomSource random;
    EXPECT_LT (runNoise (p, random, 50, 256), 400.0f);
}
