#include "engine/processor/MarluneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

namespace
{
// A processor on a product folder of its own, so nothing installed changes its sound.
struct OwnFolderProcessor
{
    juce::TemporaryFile folder;
    std::unique_ptr<MarluneAudioProcessor> processor;

    OwnFolderProcessor()
    {
        folder.getFile().createDirectory();
        processor = std::make_unique<MarluneAudioProcessor> (folder.getFile());
        processor->prepareToPlay (44100.0, 256);
    }
    ~OwnFolderProcessor()
    {
        processor.reset();
        folder.getFile().deleteRecursively();
    }
};

int activeVoices (MarluneAudioProcessor& p)
{
    int n = 0;
    for (int i = 0; i < p.getSynth().getNumVoices(); ++i)
        n += p.getSynth().getVoice (i)->isVoiceActive() ? 1 : 0;
    return n;
}

/** Renders stereo blocks until every voice has ended (at most `seconds`); returns the voices left. */
int renderUntilSilent (MarluneAudioProcessor& p, double seconds)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer none;
    for (int b = 0; b < (int) (seconds * 44100.0 / 256.0) && activeVoices (p) > 0; ++b)
        p.processBlock (buffer, none);
    return activeVoices (p);
}
} // namespace

TEST (ProcessorNotes, NoteOffsInBlocksWithoutAudioStillReleaseTheirNotes)
{
    // hosts flush events in blocks of no samples, and some hand a block of fewer channels
    struct Case { const char* what; int channels, samples; };
    const Case cases[] = { { "no samples", 2, 0 }, { "one channel", 1, 256 }, { "no channels", 0, 256 } };

    OwnFolderProcessor own;
    auto& p = *own.processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::AudioBuffer<float> stereo (2, 256);
        juce::MidiBuffer on;
        on.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        p.processBlock (stereo, on);
        ASSERT_EQ (activeVoices (p), 1);

        juce::AudioBuffer<float> odd (c.channels, c.samples);
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        p.processBlock (odd, off);
        EXPECT_EQ (renderUntilSilent (p, 10.0), 0);
        p.stopAllSound();
    }
}

TEST (ProcessorNotes, ABlockThatIsNotFiniteIsSilencedAndTheNextNotePlays)
{
    // Waves whose gain is not a number (never in a file the reader accepts, so forced here) make the
    // voices' output not finite. The output's last guard silences those blocks and resets the voices,
    // filters and effects they went through, so that a later note is heard again.
    OwnFolderProcessor own;
    auto& p = *own.processor;
    p.setEqOff (false);
    p.setDelayOff (false);
    p.setReverbOff (false);
    // the voice filter's saturation would turn the bad samples into loud finite ones
    p.getParameterObject (veltora::ParameterTable::filterEnabled)->setValueNotifyingHost (0.0f);

    auto& waves = p.getAudioModel().ownedWaves;
    std::vector<float> gains;
    for (auto* w : waves)
    {
        gains.push_back (w->gain);
        w->gain = std::numeric_limits<float>::quiet_NaN();
    }

    juce::AudioBuffer<float> buffer (2, 256);
    for (int b = 0; b < 8; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        p.processBlock (buffer, midi);
        EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f) << "block " << b;   // silenced, so finite
    }

    for (int i = 0; i < waves.size(); ++i)
        waves[i]->gain = gains[(size_t) i];
    EXPECT_GT (playNote (p, 60, 100, 8, 256), 0.01f);
}
