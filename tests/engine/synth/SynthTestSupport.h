#pragma once

#include "engine/model/AudioModel.h"
#include "engine/params/ParameterDefinition.h"
#include "engine/params/ParameterTable.h"
#include "engine/synth/MarluneSynth.h"
#include "engine/synth/MarluneSynthSound.h"
#include "engine/synth/MarluneSynthVoice.h"
#include "engine/synth/SynthHost.h"

#include <cmath>
#include <vector>

namespace synthtest
{
    using P = veltora::ParameterTable::Index;

    /** Parameters held as plain normalised values, starting at the table's defaults. */
    class FakeHost : public veltora::SynthHost
    {
    public:
        FakeHost()
        {
            for (int i = 0; i < veltora::ParameterTable::numParameters; ++i)
                values[i] = veltora::ParameterTable::normalisedFromValue (i, veltora::ParameterTable::get (i).defaultValue);
        }
        float getNormalised (int index) const noexcept override { return values[index]; }
        veltora::RandomSource& getRandomSource() noexcept override { return random; }

        float values[veltora::ParameterTable::numParameters] {};
        veltora::RandomSource random;
    };

    /** A sine cycle of `length` samples, stored at full scale with the given gain (1 / peak). */
    inline Wave* sineWave (int length, float frequency, float gain)
    {
        auto* w = new Wave();
        w->allocateSamples (length);
        for (int i = 0; i < length; ++i)
            w->samples[i] = (int16_t) std::lround (32767.0 * std::sin (2.0 * M_PI * i / length));
        w->cycleLength = (float) length;
        w->frequency = frequency;
        w->gain = gain;
        return w;
    }

    /** A synthesiser with its voices over a model whose every listed bucket holds sine cycles. The
        parameters start "plain": no humanize, no pitch envelope or LFO, no sample-and-hold, filter
        off, full gain strength and an instant gain attack. */
    struct Rig
    {
        explicit Rig (int numVoices = 4, double rate = 48000.0, std::vector<int> buckets = { 31 })
        {
            for (int b : buckets)
                for (int k = 0; k < 2; ++k)
                {
                    auto* w = sineWave (128, AudioModel::bucketFrequency (b), 1.0f);
                    model.ownedWaves.add (w);
                    model.buckets[b].addWave (w);
                }
            model.updateZones();

            auto& v = host.values;
            v[P::humanize] = 0.0f;
            v[P::pitchStrength] = 0.0f;
            v[P::lfoPitchAmount] = 0.0f;
            v[P::lfoDepthAmount] = 0.0f;
            v[P::snhEnabled] = 0.0f;
            v[P::filterEnabled] = 0.0f;
            v[P::gainStrength] = 1.0f;
            v[P::gainAttack] = 0.0f;

            synth.setHost (&host);
            synth.setCurrentPlaybackSampleRate (rate);
            synth.updateRampLengths();
            synth.addSound (new MarluneSynthSound());
            for (int i = 0; i < numVoices; ++i)
            {
                auto* voice = new MarluneSynthVoice();
                voice->bind (&model, &synth);
                synth.addVoice (voice);
            }
        }

        MarluneSynthVoice& voice (int i) { return *static_cast<MarluneSynthVoice*> (synth.getVoice (i)); }

        /** Renders `n` samples with the given MIDI (events at sample 0 unless stated) into `out`. */
        juce::AudioBuffer<float> render (int n, const juce::MidiBuffer& midi = {})
        {
            juce::AudioBuffer<float> buffer (2, n);
            buffer.clear();
            synth.publishEnvelopeSnapshots();
            synth.renderNextBlock (buffer, midi, 0, n);
            return buffer;
        }

        void send (const juce::MidiMessage& m)
        {
            juce::MidiBuffer midi;
            midi.addEvent (m, 0);
            render (1, midi);
        }

        int countSoundingVoices()
        {
            int n = 0;
            for (int i = 0; i < synth.getNumVoices(); ++i)
                n += voice (i).isVoiceActive() && ! voice (i).isInRelease() ? 1 : 0;
            return n;
        }

        FakeHost host;
        AudioModel model;
        MarluneSynth synth;
    };

    /** Frequency of a signal from its rising zero crossings, interpolated between samples. */
    inline double zeroCrossingFrequency (const float* x, int n, double rate)
    {
        double first = -1.0, last = -1.0;
        int count = 0;
        for (int i = 1; i < n; ++i)
        {
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                const double t = (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
                if (first < 0.0)
                    first = t;
                last = t;
                ++count;
            }
        }
        return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
    }

    inline double cents (double measured, double expected) { return 1200.0 * std::log2 (measured / expected); }
}
