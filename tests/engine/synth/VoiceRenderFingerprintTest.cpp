#include "engine/processor/MarluneAudioProcessor.h"
#include "tests/engine/dsp/VectorPathTestSupport.h"
#include "tests/engine/synth/SynthTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Guards the voice engine's sound while its inner loop is reworked for speed. Fixed phrases with every
// voice feature on are rendered and compared, block by block, with a rendering kept in the repository
// (tests/engine/synth/reference/, written by the plain scalar loop before any of the fast paths existed).
//
// The bound: in every block of 512 samples the energy of the difference (both channels) stays at least
// 100 dB below the reference block's energy, or below -140 dBFS (mean square 1e-14) where the reference is
// silent or nearly so. Why these figures: reordering float operations, reciprocals, fused multiply-adds and
// other vector widths change results in the last bits (about -140 dB per operation); the resonant filter
// and the oscillators' running phases carry such bits forward, so the rendering may drift a little above
// that, but 100 dB below the signal is far below anything audible (below a 16-bit recording's noise).
// A changed formula does not hide there: a wrong envelope, drift, LFO, zone or wave read, a lane mix-up
// or a phase off by one sample gives differences between -60 and 0 dB relative to the block.
//
// Every phrase is rendered on each vector path the processor offers (SSE2, and AVX2 where present): both
// are held to the bound, and so is the one against the other (the AVX2 path fuses multiply-adds, so the
// two differ in the last bits; a lane mix-up or a formula written differently on one path does not).
//
// Setting VELTORA_WRITE_VOICE_REFERENCE=1 rewrites the kept rendering instead of comparing; do that only
// from a build whose sound is trusted (the scalar code path), never to make a failing comparison pass.
// The processor phrase was written again once, when the output's 20 Hz high-pass moved from float to
// double: in float, that filter's own rounding noise sat about 75 dB below the signal, so any last-bit
// change upstream surfaced there far above the bound. The old and new renderings differ by that noise
// alone (-76 to -82 dB per block); the voices' part of it is still the scalar loop's, to the bit.
namespace
{
    using P = veltora::ParameterTable::Index;
    constexpr int block = 512;
    constexpr double relativeBound = 1.0e-10;           // -100 dB
    constexpr double silentFloor = 1.0e-14 * block;     // -140 dBFS mean square over a block

    std::string referencePath (const char* name)
    {
        return std::string (VELTORA_VOICE_REFERENCE_DIR) + "/" + name + ".f32";
    }

    /** A rendering: both channels, block after block, in the order they were rendered. */
    struct Rendering
    {
        std::vector<float> left, right;
        void append (const juce::AudioBuffer<float>& b)
        {
            left.insert (left.end(), b.getReadPointer (0), b.getReadPointer (0) + b.getNumSamples());
            right.insert (right.end(), b.getReadPointer (1), b.getReadPointer (1) + b.getNumSamples());
        }
    };

    // Kept as little-endian float32: all left samples, then all right samples.
    bool writeReference (const Rendering& r, const char* name)
    {
        std::ofstream out (referencePath (name), std::ios::binary);
        out.write (reinterpret_cast<const char*> (r.left.data()), (std::streamsize) (r.left.size() * sizeof (float)));
        out.write (reinterpret_cast<const char*> (r.right.data()), (std::streamsize) (r.right.size() * sizeof (float)));
        return out.good();
    }

    bool readReference (Rendering& r, size_t samples, const char* name)
    {
        std::ifstream in (referencePath (name), std::ios::binary);
        r.left.resize (samples);
        r.right.resize (samples);
        in.read (reinterpret_cast<char*> (r.left.data()), (std::streamsize) (samples * sizeof (float)));
        in.read (reinterpret_cast<char*> (r.right.data()), (std::streamsize) (samples * sizeof (float)));
        return in.good() && in.peek() == std::char_traits<char>::eof();
    }

    /** Holds `got` to the bound against `expected`, block by block. */
    void expectWithinBound (const Rendering& got, const Rendering& expected, const std::string& what)
    {
        ASSERT_EQ (got.left.size(), expected.left.size()) << what;
        int failures = 0;
        for (size_t start = 0; start < got.left.size(); start += block)
        {
            double reference = 0.0, error = 0.0;
            for (size_t i = start; i < std::min (start + block, got.left.size()); ++i)
            {
                reference += (double) expected.left[i] * expected.left[i] + (double) expected.right[i] * expected.right[i];
                const double dl = (double) got.left[i] - expected.left[i], dr = (double) got.right[i] - expected.right[i];
                error += dl * dl + dr * dr;
            }
            const double allowed = std::max (relativeBound * reference, silentFloor);
            if (! (error <= allowed) && ++failures <= 5)
                ADD_FAILURE() << what << " block " << start / block << ": error energy " << error << " ("
                              << 10.0 * std::log10 (std::max (error, 1.0e-300) / std::max (reference, 1.0e-300))
                              << " dB against " << reference << "), allowed " << allowed;
        }
        EXPECT_EQ (failures, 0) << what;
    }

    void expectNearReference (const Rendering& got, const char* name)
    {
        if (const char* write = std::getenv ("VELTORA_WRITE_VOICE_REFERENCE"); write != nullptr && *write == '1')
        {
            ASSERT_TRUE (writeReference (got, name)) << referencePath (name);
            return;
        }
        Rendering expected;
        ASSERT_TRUE (readReference (expected, got.left.size(), name))
            << "missing or wrongly sized reference " << referencePath (name);
        expectWithinBound (got, expected, std::string (name) + " against the reference");
    }

    /** Renders a phrase on the baseline path and, where the processor has it, on the wide path: each
        rendering against the reference, and the two against each other. */
    template <typename Render>
    void expectEveryPathNearReference (Render&& render, const char* name)
    {
        Rendering baseline;
        vectorpathtest::onEveryPath ([&] (bool wide) {
            const Rendering got = render();
            expectNearReference (got, name);
            if (wide)
                expectWithinBound (got, baseline, std::string (name) + ": the AVX2 path against the SSE2 path");
            else
                baseline = got;
        });
    }

    void shapeEnvelopes (MarluneSynth& synth)
    {
        auto& depth = synth.getDepthEnvelope();
        depth.addPoint (0.5f, 0.8f, 0.3f, 0.9f);
        depth.addPoint (1.5f, 0.3f, 0.7f, 0.1f);
        depth.addPoint (2.5f, 0.9f, 0.5f, 0.6f);
        depth.addPoint (3.5f, 0.2f, 0.2f, 0.4f);
        depth.publishSnapshot();
        auto& filter = synth.getFilterEnvelope();
        filter.addPoint (0.3f, 1.0f, 0.6f, 0.2f);
        filter.addPoint (2.2f, 0.2f, 0.4f, 0.8f);
        filter.addPoint (2.7f, 0.7f, 0.5f, 0.5f);
        filter.publishSnapshot();
        synth.getModulationMatrix().set (MarluneSynth::velocitySource, 1, 0.4f);
        synth.getModulationMatrix().set (MarluneSynth::keyPositionSource, 2, -0.3f);
        synth.getLfoModulationMatrix().set (MarluneSynth::controllerA, 0, 0.5f);
    }

    constexpr std::pair<int, float> everyFeature[] {
        { P::filterEnabled, 1.0f }, { P::filterDrive, 0.5f }, { P::filterResonance, 0.4f },
        { P::snhEnabled, 1.0f }, { P::snhAmount, 0.5f }, { P::snhFrequency, 0.7f }, { P::snhSmoothing, 0.3f },
        { P::snhTimeRandom, 0.5f },
        { P::lfoPitchAmount, 0.3f }, { P::lfoPitchFrequency, 0.5f }, { P::lfoPitchAttack, 0.05f },
        { P::lfoDepthAmount, 0.5f }, { P::lfoDepthFrequency, 0.5f }, { P::lfoDepthAttack, 0.02f },
        { P::gainLoopTime, 0.2f }, { P::gainRelease, 0.3f }, { P::humanize, 0.7f }, { P::waveNormalize, 0.4f },
        { P::pitchStrength, 0.6f }, { P::gainAttack, 0.1f }, { P::depthAttack, 0.15f }, { P::depthLoop, 0.2f },
        { P::filterEnvAttack, 0.1f }, { P::filterEnvLoop, 0.15f }, { P::pitchBendRange, 0.5f },
    };

    /** A phrase of notes starting and ending inside blocks, with bends and a controller sweep. */
    juce::MidiBuffer phraseBlock (int index)
    {
        juce::MidiBuffer m;
        if (index == 0)
            for (int i = 0; i < 12; ++i)
                m.addEvent (juce::MidiMessage::noteOn (1, 28 + i * 5, (juce::uint8) (30 + i * 8)), i * 37);
        if (index == 8)
            m.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 100);
        if (index == 12)
            for (int i = 0; i < 6; ++i)
                m.addEvent (juce::MidiMessage::noteOff (1, 28 + i * 10), 50 + i * 60);
        if (index == 14)
            m.addEvent (juce::MidiMessage::controllerEvent (1, 1, 100), 7);
        if (index == 20)
            m.addEvent (juce::MidiMessage::noteOn (1, 66, (juce::uint8) 90), 300);
        if (index == 30)
            m.addEvent (juce::MidiMessage::allNotesOff (1), 200);
        return m;
    }
}

TEST (VoiceRenderFingerprint, ProcessorPhraseWithEveryVoiceFeature)
{
    expectEveryPathNearReference ([] {
        MarluneAudioProcessor processor;
        // the default state starts with the effects off; the phrase was recorded through all of them
        processor.setEqOff (false);
        processor.setDelayOff (false);
        processor.setReverbOff (false);
        for (const auto& [index, value] : everyFeature)
            processor.getParameterObject (index)->setValueNotifyingHost (value);
        const veltora::VoiceLayer layers[4] { { 1.0f, 0.2f, 1.0f }, { 0.2f, 1.0f, 2.0f }, { 0.5f, 0.5f, 0.5f },
                                              { 0.3f, 0.3f, 1.5f } };
        processor.getSynth().setVoiceLayers (layers, 0xf);
        shapeEnvelopes (processor.getSynth());
        processor.prepareToPlay (48000.0, block);

        Rendering got;
        juce::AudioBuffer<float> buffer (2, block);
        for (int b = 0; b < 48; ++b)
        {
            buffer.clear();
            auto midi = phraseBlock (b);
            processor.processBlock (buffer, midi);
            got.append (buffer);
        }
        return got;
    }, "processor-phrase");
}

TEST (VoiceRenderFingerprint, SingleVoiceAcrossZonesInPolyLegato)
{
    expectEveryPathNearReference ([] {
        synthtest::Rig rig (2, 48000.0, { 10, 20, 31, 40 });
        for (const auto& [index, value] : everyFeature)
            rig.host.values[index] = value;
        const veltora::VoiceLayer layers[4] { { 1.0f, 0.4f, 1.0f }, { 0.3f, 1.0f, 1.5f }, { 0.6f, 0.6f, 0.75f },
                                              { 0.2f, 0.5f, 2.0f } };
        rig.synth.setVoiceLayers (layers, 0xf);
        shapeEnvelopes (rig.synth);
        rig.synth.setVoiceMode (MarluneSynth::polyLegato);

        Rendering got;
        for (int b = 0; b < 40; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), 13);
            if (b == 6)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, 3000), 0);
            if (b == 16)
                midi.addEvent (juce::MidiMessage::noteOff (1, 45), 250);
            got.append (rig.render (block, midi));
        }
        return got;
    }, "legato-voice-phrase");
}

// A model with a zone every three keys, each holding waves that change along the depth axis, so every
// layer crossfades between two zones and between neighbouring waves; the notes and a wide bend move the
// layers across many zones while the LFOs, drift and sample-and-hold move the depth.
TEST (VoiceRenderFingerprint, VoicesAcrossManyZones)
{
    expectEveryPathNearReference ([] {
        synthtest::Rig rig (4, 48000.0, {});
        for (int bucket = 1; bucket < AudioModel::numBuckets; bucket += 3)
            for (int k = 0; k < 12; ++k)
            {
                const int length = 60 + (bucket * 7 + k * 13) % 90;
                auto* w = new Wave();
                w->allocateSamples (length);
                for (int i = 0; i < length; ++i)
                {
                    const double x = 2.0 * M_PI * i / length;
                    w->samples[i] = (int16_t) std::lround (20000.0 * std::sin (x) + 800.0 * k * std::sin (3.0 * x + 0.1 * bucket)
                                                           + 300.0 * (bucket % 5) * std::cos (5.0 * x));
                }
                w->cycleLength = (float) length - 0.25f * (float) (k % 3);
                w->frequency = AudioModel::bucketFrequency (bucket);
                w->gain = 1.2f;
                rig.model.ownedWaves.add (w);
                rig.model.buckets[bucket].addWave (w);
            }
        rig.model.updateZones();
        for (const auto& [index, value] : everyFeature)
            rig.host.values[index] = value;
        rig.host.values[P::pitchBendRange] = 1.0f;
        const veltora::VoiceLayer layers[4] { { 0.9f, 0.3f, 1.0f }, { 0.3f, 0.9f, 1.5f }, { 0.5f, 0.7f, 0.5f },
                                              { 0.4f, 0.4f, 3.0f } };
        rig.synth.setVoiceLayers (layers, 0xf);
        shapeEnvelopes (rig.synth);

        Rendering got;
        for (int b = 0; b < 32; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                for (int i = 0; i < 4; ++i)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 30 + i * 11, (juce::uint8) (50 + i * 20)), 40 * i);
            if (b >= 4 && b < 20)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + (b - 4) * 500 - (b >= 12 ? (b - 12) * 1500 : 0)), 100);
            if (b == 22)
                midi.addEvent (juce::MidiMessage::noteOff (1, 41), 77);
            got.append (rig.render (block, midi));
        }
        return got;
    }, "voices-across-zones-phrase");
}

// Held notes without pitch modulation, as most patches play them: the filter's cutoff stands still for
// long stretches, moved now and then by a bend and by a controller on the filter frequency; first one
// voice alone, then three voices filtered side by side.
TEST (VoiceRenderFingerprint, HeldNotesWithAStillCutoff)
{
    expectEveryPathNearReference ([] {
        synthtest::Rig rig (4, 48000.0, { 10, 20, 31, 40 });
        const std::pair<int, float> settings[] {
            { P::filterEnabled, 1.0f }, { P::filterDrive, 0.4f }, { P::filterResonance, 0.7f }, { P::humanize, 0.5f },
            { P::lfoDepthAmount, 0.4f }, { P::lfoDepthFrequency, 0.3f }, { P::pitchBendRange, 0.5f },
        };
        for (const auto& [index, value] : settings)
            rig.host.values[index] = value;
        const veltora::VoiceLayer layers[4] { { 1.0f, 0.4f, 1.0f }, { 0.3f, 1.0f, 1.5f }, { 0.6f, 0.6f, 0.75f },
                                              { 0.2f, 0.5f, 2.0f } };
        rig.synth.setVoiceLayers (layers, 0xf);
        rig.synth.getModulationMatrix().set (MarluneSynth::controllerA, 2, -0.5f);

        Rendering got;
        for (int b = 0; b < 32; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), 13);
            if (b == 8)
            {
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 70), 200);
                midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 300);
            }
            if (b == 12)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, 11000), 50);
            if (b == 16)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), 7);
            if (b == 24)
            {
                midi.addEvent (juce::MidiMessage::noteOff (1, 45), 100);
                midi.addEvent (juce::MidiMessage::noteOff (1, 57), 400);
            }
            got.append (rig.render (block, midi));
        }
        return got;
    }, "held-notes-phrase");
}
