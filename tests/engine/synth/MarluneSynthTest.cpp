#include "SynthTestSupport.h"
#include "tests/engine/dsp/VectorPathTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace synthtest;
using veltora::VoiceLayer;

namespace
{
struct Event { bool on; int note; };

// The note of the one voice that is sounding (not in release), or -1 when none is.
int soundingNote (Rig& rig)
{
    for (int i = 0; i < rig.synth.getNumVoices(); ++i)
        if (rig.voice (i).isVoiceActive() && ! rig.voice (i).isInRelease())
            return rig.voice (i).getNoteNumber();
    return -1;
}
} // namespace

TEST (MarluneSynth, MonoLegatoNoteStack)
{
    struct Case { const char* name; std::vector<Event> events; int expectedNote; };
    const Case cases[] {
        { "A, B, release B glides back to A", { { true, 60 }, { true, 64 }, { false, 64 } }, 60 },
        { "A, B, release A keeps B", { { true, 60 }, { true, 64 }, { false, 60 } }, 64 },
        { "releasing the last key releases", { { true, 60 }, { true, 64 }, { false, 64 }, { false, 60 } }, -1 },
        { "three keys, newest remaining wins", { { true, 60 }, { true, 64 }, { true, 67 }, { false, 67 } }, 64 },
        { "release of a key never held stops all", { { true, 60 }, { true, 64 }, { false, 62 } }, -1 },
        { "a doubled key released once empties the stack", { { true, 60 }, { true, 60 }, { false, 60 } }, -1 },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.synth.setVoiceMode (MarluneSynth::monoLegato);
        for (const auto& e : c.events)
        {
            rig.send (e.on ? juce::MidiMessage::noteOn (1, e.note, 0.8f) : juce::MidiMessage::noteOff (1, e.note, 0.5f));
            rig.render (64);
        }
        EXPECT_EQ (soundingNote (rig), c.expectedNote) << c.name;
        EXPECT_LE (rig.countSoundingVoices(), 1) << c.name;
    }
}

TEST (MarluneSynth, MonoLegatoGlidesWithoutRestartingTheEnvelope)
{
    Rig rig;
    rig.host.values[P::gainAttack] = 0.5f;
    rig.synth.setVoiceMode (MarluneSynth::monoLegato);
    rig.send (juce::MidiMessage::noteOn (1, 60, 0.8f));
    rig.render (2000);
    const float before = rig.voice (0).getGainEnvelopePosition();
    rig.send (juce::MidiMessage::noteOn (1, 72, 0.8f));
    EXPECT_GT (rig.voice (0).getGainEnvelopePosition(), before);
    EXPECT_EQ (rig.voice (0).getNoteNumber(), 72);
    EXPECT_FALSE (rig.voice (1).isVoiceActive());
    EXPECT_NEAR (rig.synth.getLastLegatoVelocity(), 0.8f, 1.0f / 127.0f); // MIDI's 7-bit velocity

    // the pitch glides: the first samples after the transition still sound near the old note
    const float f = rig.voice (0).getCurrentFrequency();
    EXPECT_LT (f, 2.0f * 261.63f * 0.9f);
    rig.render (48000);
    EXPECT_NEAR (rig.voice (0).getCurrentFrequency(), 523.25f, 0.5f);
}

TEST (MarluneSynth, MonoLegatoNeverStealsAReleasingVoice)
{
    Rig rig (1);
    rig.host.values[P::gainRelease] = 1.0f; // a long tail
    rig.synth.setVoiceMode (MarluneSynth::monoLegato);
    rig.send (juce::MidiMessage::noteOn (1, 60, 0.8f));
    rig.send (juce::MidiMessage::noteOff (1, 60, 0.8f));
    ASSERT_TRUE (rig.voice (0).isInRelease());
    rig.send (juce::MidiMessage::noteOn (1, 67, 0.8f));
    EXPECT_TRUE (rig.voice (0).isInRelease());
    EXPECT_EQ (rig.voice (0).getNoteNumber(), 60);
}

TEST (MarluneSynth, PolyLegatoTakesOverEnvelopePositionsAndFadesIn)
{
    Rig rig;
    rig.host.values[P::gainAttack] = 0.3f;
    rig.synth.setVoiceMode (MarluneSynth::polyLegato);
    rig.synth.polyLegatoAttack = 0.05f;

    // alone, a poly-legato voice starts at full level at once: same output as polyphonic
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    const auto legato = rig.render (512, on);
    Rig plain;
    plain.host.values[P::gainAttack] = 0.3f;
    const auto poly = plain.render (512, on);
    for (int i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ (legato.getSample (0, i), poly.getSample (0, i)) << i;

    rig.render (3000);
    rig.send (juce::MidiMessage::noteOn (1, 64, 0.8f));
    auto& first = rig.voice (0);
    auto& second = rig.voice (1);
    ASSERT_EQ (second.getNoteNumber(), 64);
    EXPECT_FLOAT_EQ (second.getGainEnvelopePosition(), first.getGainEnvelopePosition());
    EXPECT_FLOAT_EQ (second.getPitchEnvelopePosition(), first.getPitchEnvelopePosition());
    EXPECT_FLOAT_EQ (second.getDepthEnvelopePosition(), first.getDepthEnvelopePosition());

    // the new voice fades in over polyLegatoAttack + 2 ms: silence the first and listen
    first.stopNote (0.0f, false);
    const auto fade = rig.render (48 * 60);
    const auto peak = [&] (int from, int n) { return fade.getMagnitude (0, from, n); };
    EXPECT_LT (peak (0, 200), 0.2f * peak (48 * 55, 200));
}

TEST (MarluneSynth, ChannelMessagesArePlayedOnChannelOne)
{
    Rig rig;
    rig.send (juce::MidiMessage::noteOn (5, 60, 0.8f));
    ASSERT_TRUE (rig.voice (0).isVoiceActive());
    EXPECT_TRUE (rig.voice (0).isPlayingChannel (1));
    rig.send (juce::MidiMessage::noteOff (9, 60, 0.8f)); // any channel releases it
    EXPECT_TRUE (rig.voice (0).isInRelease());

    rig.send (juce::MidiMessage::controllerEvent (12, 1, 99));
    EXPECT_EQ (rig.synth.ccValueA.load(), 99);
}

TEST (MarluneSynth, ControllerLearning)
{
    struct Case { bool learnA, learnB; int controller, value; int slotA, slotB, valueA, valueB; bool learnedA, learnedB; };
    const Case cases[] {
        { false, false, 1, 50, 1, 2, 50, 0, false, false },  // default slots: mod wheel is A
        { false, false, 2, 70, 1, 2, 0, 70, false, false },
        { false, false, 7, 70, 1, 2, 0, 0, false, false },   // no slot listens
        { true, false, 11, 33, 11, 2, 33, 0, true, false },
        { false, true, 74, 90, 1, 74, 0, 90, false, true },
        { true, true, 20, 5, 20, 20, 5, 5, true, true },     // one message teaches both slots
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.synth.learnA = c.learnA;
        rig.synth.learnB = c.learnB;
        rig.send (juce::MidiMessage::controllerEvent (1, c.controller, c.value));
        EXPECT_EQ (rig.synth.ccSlotA.load(), c.slotA) << c.controller;
        EXPECT_EQ (rig.synth.ccSlotB.load(), c.slotB) << c.controller;
        EXPECT_EQ (rig.synth.ccValueA.load(), c.valueA) << c.controller;
        EXPECT_EQ (rig.synth.ccValueB.load(), c.valueB) << c.controller;
        EXPECT_EQ (rig.synth.learnedA.load(), c.learnedA) << c.controller;
        EXPECT_EQ (rig.synth.learnedB.load(), c.learnedB) << c.controller;
        EXPECT_FALSE (rig.synth.learnA.load() || rig.synth.learnB.load());
    }
}

TEST (MarluneSynth, ActiveLayersFollowMaskAndMakeupGain)
{
    MarluneSynth synth;
    // every layer holds defined values from construction, the fourth included
    const VoiceLayer fourth = synth.getVoiceLayer (3);
    EXPECT_TRUE (std::isfinite (fourth.gainLeft) && std::isfinite (fourth.gainRight) && fourth.pitchRatio > 0.0f);
    EXPECT_EQ (synth.getActiveLayerCount(), 1);

    const VoiceLayer layers[4] { { 1, 0, 1 }, { 0, 1, 2 }, { 0.5f, 0.5f, 3 }, { 0.25f, 0.75f, 4 } };
    struct Case { int mask; float makeup; std::vector<float> ratios; };
    const Case cases[] {
        { 0, 1.0f, {} },
        { 0b0101, 1.0f, { 1, 3 } },
        { 0b1010, 2.0f, { 2, 4 } },
        { 0b1111, 1.5f, { 1, 2, 3, 4 } },
    };
    for (const auto& c : cases)
    {
        synth.makeupGain = c.makeup;
        synth.setVoiceLayers (layers, c.mask);
        VoiceLayer active[4];
        const int n = synth.getActiveLayers (active);
        ASSERT_EQ (n, (int) c.ratios.size());
        for (int i = 0; i < n; ++i)
        {
            const auto& stored = layers[(int) c.ratios[(size_t) i] - 1];
            EXPECT_FLOAT_EQ (active[i].pitchRatio, c.ratios[(size_t) i]);
            EXPECT_FLOAT_EQ (active[i].gainLeft, stored.gainLeft * c.makeup);
            EXPECT_FLOAT_EQ (active[i].gainRight, stored.gainRight * c.makeup);
        }
    }

    // a makeup change reaches the active list only through updateActiveLayers
    synth.setVoiceLayers (layers, 1);
    synth.makeupGain = 3.0f;
    VoiceLayer active[4];
    synth.getActiveLayers (active);
    EXPECT_FLOAT_EQ (active[0].gainLeft, 1.5f);
    synth.updateActiveLayers();
    synth.getActiveLayers (active);
    EXPECT_FLOAT_EQ (active[0].gainLeft, 3.0f);
}

TEST (MarluneSynth, VoicesReadWholeLayerSetsWhileTheEditorWrites)
{
    // Every edit writes one layer (and sometimes the mask) with all values equal to a running
    // number; a reader that ever sees two numbers in one set has read a mix of two edits.
    MarluneSynth synth;
    const VoiceLayer start[4] { { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 } };
    synth.setVoiceLayers (start, 0xf);

    std::atomic<bool> done { false };
    std::thread editor ([&]
    {
        for (int n = 2; n < 20000; ++n)
        {
            const float v = (float) n;
            if (n % 97 == 0)
            {
                const VoiceLayer all[4] { { v, v, v }, { v, v, v }, { v, v, v }, { v, v, v } };
                synth.setVoiceLayers (all, 0xf);
            }
            else
            {
                // the four layers are rewritten one after another, each handed over whole
                for (int k = 0; k < 4; ++k)
                    synth.setVoiceLayer (k, { v, v, v });
            }
        }
        done = true;
    });

    int mixedLayers = 0, wrongCounts = 0;
    float last = 0.0f;
    bool wentBack = false;
    while (! done)
    {
        VoiceLayer active[4];
        if (synth.getActiveLayers (active) != 4)
            ++wrongCounts;
        float lowest = active[0].gainLeft;
        for (const auto& l : active)
        {
            if (l.gainLeft != l.gainRight || l.gainLeft != l.pitchRatio)
                ++mixedLayers;
            lowest = std::min (lowest, l.gainLeft);
        }
        wentBack = wentBack || lowest < last;
        last = lowest;
    }
    editor.join();

    EXPECT_EQ (mixedLayers, 0);
    EXPECT_EQ (wrongCounts, 0);
    EXPECT_FALSE (wentBack);
    VoiceLayer active[4];
    ASSERT_EQ (synth.getActiveLayers (active), 4);
    EXPECT_EQ (active[3].pitchRatio, 19999.0f);
}

TEST (MarluneSynth, KeyRangeKeepsHighAboveLow)
{
    struct Case { int low, high, storedLow, storedHigh; int note; float position; };
    const Case cases[] {
        { 40, 74, 40, 74, 57, 0.5f },
        { 40, 74, 40, 74, 20, 0.0f },
        { 40, 74, 40, 74, 100, 1.0f },
        { 60, 60, 60, 61, 61, 1.0f },  // an empty range widens upwards
        { 80, 20, 80, 81, 79, 0.0f },  // high below low
        { 127, 127, 126, 127, 127, 1.0f },
        { -5, 300, 0, 127, 127, 1.0f },
    };
    for (const auto& c : cases)
    {
        MarluneSynth synth;
        synth.setKeyRange (c.low, c.high);
        EXPECT_EQ (synth.getKeyRangeLow(), c.storedLow);
        EXPECT_EQ (synth.getKeyRangeHigh(), c.storedHigh);
        EXPECT_FLOAT_EQ (synth.getKeyPosition (c.note), c.position);
    }
}

TEST (MarluneSynth, ModeChangeAndStopAll)
{
    Rig rig;
    rig.send (juce::MidiMessage::noteOn (1, 60, 0.8f));
    rig.send (juce::MidiMessage::noteOn (1, 64, 0.8f));
    ASSERT_EQ (rig.countSoundingVoices(), 2);

    rig.synth.setVoiceMode (MarluneSynth::monoLegato); // releases every note with a tail
    EXPECT_EQ (rig.countSoundingVoices(), 0);
    EXPECT_TRUE (rig.voice (0).isVoiceActive());
    EXPECT_EQ (rig.synth.getHeldNoteCount(), 0);

    rig.synth.stopAllVoices(); // no tails
    for (int i = 0; i < rig.synth.getNumVoices(); ++i)
    {
        EXPECT_FALSE (rig.voice (i).isVoiceActive());
        EXPECT_FALSE (rig.voice (i).isGainEnvelopeActive());
        EXPECT_EQ (rig.voice (i).getCurrentFrequency(), -1.0f);
    }
}

// Voices filtered in groups must sound exactly as voices rendered one after the other (on the
// baseline path to the bit; on the AVX2 path, which fuses multiply-adds, within the rendering bound of
// -100 dB): 1 to 11 voices (so both groups of four lanes are full and partial), notes starting and
// ending inside blocks, voices with and without the filter, resonance and cutoff differing per voice
// through the matrix, the drive changing between blocks, the sample-and-hold drawing from the shared
// random source, and blocks split by the MIDI events.
TEST (MarluneSynth, VoicesFilteredInGroupsSoundAsVoicesAlone)
{
    const auto play = [] (bool grouped)
    {
        Rig rig (12, 48000.0, { 10, 20, 31, 40 });
        auto& v = rig.host.values;
        v[P::filterEnabled] = 1.0f;
        v[P::filterDrive] = 0.3f;
        v[P::filterResonance] = 0.6f;
        v[P::snhEnabled] = 1.0f;
        v[P::snhAmount] = 0.5f;
        v[P::humanize] = 0.5f;
        v[P::gainRelease] = 0.02f;
        v[P::filterEnvAttack] = 0.2f;
        rig.synth.getModulationMatrix().set (MarluneSynth::velocitySource, 3, 0.8f);
        rig.synth.getModulationMatrix().set (MarluneSynth::keyPositionSource, 2, -0.6f);
        const VoiceLayer layers[4] { { 1.0f, 0.4f, 1.0f }, { 0.3f, 1.0f, 1.5f }, { 0.6f, 0.6f, 0.75f }, { 0.2f, 0.5f, 2.0f } };
        rig.synth.setVoiceLayers (layers, 0xf);
        rig.synth.setFiltersInGroups (grouped);

        std::vector<float> out;
        for (int b = 0; b < 60; ++b)
        {
            juce::MidiBuffer midi;
            if (b < 11)
            {
                // a voice without the filter among them: the switch is read when a note starts
                v[P::filterEnabled] = b == 3 ? 0.0f : 1.0f;
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * b, (juce::uint8) (20 + 10 * b)), 37 * b + 5);
            }
            if (b >= 20 && b < 31)
                midi.addEvent (juce::MidiMessage::noteOff (1, 40 + 3 * (b - 20)), 40 * (b - 20) + 11);
            if (b == 40)
                midi.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 99), 200);
            v[P::filterDrive] = 0.3f + 0.01f * (float) (b % 9);
            const auto block = rig.render (480, midi);
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 480);
            out.insert (out.end(), block.getReadPointer (1), block.getReadPointer (1) + 480);
        }
        return out;
    };

    vectorpathtest::onEveryPath ([&play] (bool wide) {
        const auto alone = play (false);
        const auto grouped = play (true);
        ASSERT_EQ (alone.size(), grouped.size());
        double energy = 0.0, error = 0.0;
        for (size_t i = 0; i < alone.size(); ++i)
        {
            energy += (double) alone[i] * alone[i];
            error += ((double) grouped[i] - alone[i]) * ((double) grouped[i] - alone[i]);
        }
        EXPECT_GT (energy, 1.0); // the phrase sounds
        if (wide)
        {
            EXPECT_LE (error, 1.0e-10 * energy);
            return;
        }
        size_t firstDifference = 0;
        while (firstDifference < alone.size()
               && std::memcmp (&alone[firstDifference], &grouped[firstDifference], sizeof (float)) == 0)
            ++firstDifference;
        EXPECT_EQ (alone.size(), firstDifference) << "first differing sample (left and right blocks of 480 in turn)";
    });
}
