/*
 * Checks the processor's output stage: output gain scaling what is heard by its decibels, level
 * meters that hold their running peak until read, and an audition preview that is heard in the
 * very first block after it starts. The helpers set the output gain as a plain value converted
 * through the parameter table, and read one channel's peak magnitude over a whole buffer. Every
 * test renders stereo blocks of 512 samples with an empty MIDI buffer unless a note is added.
 */
#include "engine/processor/MarluneAudioProcessor.h"
#include "tests/support/EffectsOnProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using Index = veltora::ParameterTable::Index;
    constexpr int blockSize = 512;

    void setOutputGain (MarluneAudioProcessor& p, float value)
    {
        // normalisedFromValue maps the plain gain, where 1 is unity, onto the 0..1 range the
        // parameter object takes.
        p.getParameterObject (Index::outputGain)
            ->setValueNotifyingHost (veltora::ParameterTable::normalisedFromValue (Index::outputGain, value));
    }

    float peakOf (const juce::AudioBuffer<float>& b, int channel) { return b.getMagnitude (channel, 0, b.getNumSamples()); }
}

TEST (ProcessorOutput, OutputGainScalesWhatIsHeardByItsDecibels)
{
    // the audition is the steadiest signal through the output stage; 1 is unity
    const auto levelAt = [] (float gain) {
        // A fresh processor for each gain keeps any fade or meter state from one level out of the
        // next.
        MarluneAudioProcessor p;
        p.prepareToPlay (48000.0, blockSize);
        setOutputGain (p, gain);
        p.getPreviewOscillator().startPreview (&p.getAudioModel().buckets[31]);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double sum = 0.0;
        for (int block = 0; block < 20; ++block)
        {
            p.processBlock (buffer, midi);
            // The first four blocks are skipped so the audition's start has settled; the sum over
            // the remaining 16 blocks is used only as a ratio, so summing instead of averaging
            // changes nothing.
            if (block >= 4)
                sum += buffer.getRMSLevel (0, 0, blockSize);
        }
        return sum;
    };

    const double unity = levelAt (1.0f);
    ASSERT_GT (unity, 0.0);
    struct Case { float gain; double decibels; };
    // Each expected value is 20·log10 of the gain: 0.5 gives -6.0206 dB and 0.1 gives -20 dB,
    // within 0.01 dB.
    for (const auto& c : { Case { 2.0f, 6.0206 }, Case { 0.5f, -6.0206 }, Case { 0.25f, -12.0412 }, Case { 0.1f, -20.0 } })
        EXPECT_NEAR (20.0 * std::log10 (levelAt (c.gain) / unity), c.decibels, 0.01) << c.gain;
    // A gain of 0 must give exactly zero, not merely a very small level.
    EXPECT_EQ (levelAt (0.0f), 0.0);
}

TEST (ProcessorOutput, MetersHoldTheRunningPeakUntilTheyAreRead)
{
    using P = MarluneAudioProcessor;
    EffectsOnProcessor p;
    p.getParameterObject (Index::reverbSend)->setValueNotifyingHost (1.0f);
    p.getParameterObject (Index::delaySend)->setValueNotifyingHost (1.0f);
    p.prepareToPlay (48000.0, blockSize);
    for (auto m : { P::outputLeft, P::outputRight, P::delayReturn, P::reverbReturn })
        EXPECT_EQ (p.getMeter (m), 0.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // The note starts in a block before the loop, and clearing the MIDI buffer afterwards leaves
    // the later blocks with no events.
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);
    p.processBlock (buffer, midi);
    midi.clear();

    // a loud stretch, then a quiet one: the output meters keep the loud peak
    float peaks[2] = { 0.0f, 0.0f };
    float held[P::numMeters] {};
    for (int block = 0; block < 30; ++block)
    {
        // Dropping the output gain to 0.1 at block 10 makes the late blocks about 20 dB quieter,
        // which is why the last block's peak must stay below half of the loud peak.
        if (block == 10)
            setOutputGain (p, 0.1f);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            peaks[ch] = std::max (peaks[ch], peakOf (buffer, ch));
        for (int m = 0; m < P::numMeters; ++m)
        {
            // No meter may fall between reads: each block's value must be at least the one held
            // before it.
            EXPECT_GE (p.getMeter ((P::Meter) m), held[m]) << "meter " << m << " fell in block " << block;
            held[m] = p.getMeter ((P::Meter) m);
        }
    }
    EXPECT_LT (peakOf (buffer, 0), 0.5f * peaks[0]);
    EXPECT_GT (held[P::delayReturn], 0.0f);
    EXPECT_GT (held[P::reverbReturn], 0.0f);
    // The output meters must equal exactly the largest per-block buffer peak, so they measure the
    // same samples the host receives.
    EXPECT_EQ (p.readAndClearMeter (P::outputLeft), peaks[0]);
    EXPECT_EQ (p.readAndClearMeter (P::outputRight), peaks[1]);

    // reading clears: the next value is the peak of what came after the read
    for (int m = 0; m < P::numMeters; ++m)
    {
        p.readAndClearMeter ((P::Meter) m);
        EXPECT_EQ (p.getMeter ((P::Meter) m), 0.0f);
    }
    // After one further block the output meters hold just that block's peak, while the delay and
    // reverb returns are still ringing and so stay above zero.
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.getMeter (P::outputLeft), peakOf (buffer, 0));
    EXPECT_EQ (p.getMeter (P::outputRight), peakOf (buffer, 1));
    EXPECT_GT (p.getMeter (P::delayReturn), 0.0f);
    EXPECT_GT (p.getMeter (P::reverbReturn), 0.0f);
}

TEST (ProcessorOutput, AnAuditionStartedAfterSilenceIsHeardFromTheNextBlock)
{
    // a silent audition is asked once per block, so a start must still reach the very next block
    MarluneAudioProcessor p;
    p.prepareToPlay (48000.0, blockSize);
    auto& audition = p.getPreviewOscillator();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto render = [&] { p.processBlock (buffer, midi); return peakOf (buffer, 0); };

    EXPECT_EQ (render(), 0.0f);
    for (int round = 0; round < 2; ++round)
    {
        // Each round starts the audition after silence; the next render must be audible even
        // within its first 64 samples.
        audition.startPreview (&p.getAudioModel().buckets[31]);
        EXPECT_GT (render(), 0.0f) << round;
        EXPECT_GT (buffer.getMagnitude (0, 0, 64), 0.0f) << "heard from the block's start, round " << round;

        // After stopping, four blocks are allowed for the fade, and the two blocks after them must
        // be exactly silent; the second round shows that a restart after silence is heard as well.
        audition.stopPreview();
        for (int block = 0; block < 4; ++block)
            render();   // the fade-out
        EXPECT_EQ (render(), 0.0f) << round;
        EXPECT_EQ (render(), 0.0f) << round;
    }
}
