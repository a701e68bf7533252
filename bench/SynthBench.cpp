#include "engine/dsp/VectorPath.h"
#include "engine/processor/MarluneAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

// The voice engine under full load: all four layers, filter, sample-and-hold and both LFOs on, and
// in the processor's figure the delay, the reverb and the equaliser too.
// Each benchmark runs on both vector paths: /wide:0 holds the SSE2 baseline, /wide:1 takes AVX2 where
// the processor has it (the "avx2" counter says which path ran).
namespace
{
    /** Holds the baseline for the benchmark's argument 0 until the benchmark ends. */
    struct PathChoice
    {
        explicit PathChoice (benchmark::State& state)
        {
            VectorPath::holdBaseline (state.range (0) == 0);
            state.counters["avx2"] = VectorPath::active() == VectorPath::Kind::avx2 ? 1 : 0;
        }
        ~PathChoice() { VectorPath::holdBaseline (false); }
    };

    using P = veltora::ParameterTable::Index;
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    void setUpFullLoad (MarluneAudioProcessor& processor)
    {
        const std::pair<int, float> settings[] {
            { P::filterEnabled, 1.0f }, { P::filterDrive, 0.5f }, { P::filterResonance, 0.4f },
            { P::snhEnabled, 1.0f }, { P::snhAmount, 0.5f },
            { P::lfoPitchAmount, 0.3f }, { P::lfoPitchFrequency, 0.5f },
            { P::lfoDepthAmount, 0.5f }, { P::lfoDepthFrequency, 0.5f },
            { P::gainLoopTime, 0.5f }, { P::gainRelease, 0.5f }, { P::humanize, 0.5f },
            { P::delaySend, 0.5f }, { P::delayFeedback, 0.5f }, { P::reverbSend, 0.5f },
            { P::eqLowShelfGain, 0.7f }, { P::eqPeak1Gain, 0.3f }, { P::eqPeak2Gain, 0.6f }, { P::eqHighShelfGain, 0.4f },
        };
        for (const auto& [index, value] : settings)
            processor.getParameterObject (index)->setValueNotifyingHost (value);

        // every effect on: the processor renders them in the full-load figure
        processor.setDelayOff (false);
        processor.setReverbOff (false);
        processor.setEqOff (false);

        const veltora::VoiceLayer layers[4] { { 1.0f, 0.2f, 1.0f }, { 0.2f, 1.0f, 2.0f }, { 0.5f, 0.5f, 0.5f },
                                              { 0.3f, 0.3f, 1.5f } };
        processor.getSynth().setVoiceLayers (layers, 0xf);
        processor.prepareToPlay (rate, block);
    }

    juce::MidiBuffer notesOn (int count)
    {
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i * 2, (juce::uint8) (60 + i)), 0);
        return midi;
    }
}

// Real-time factor of the processor with 24 sounding voices.
static void processor24Voices (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const PathChoice path (state);
    MarluneAudioProcessor processor;
    setUpFullLoad (processor);
    juce::AudioBuffer<float> buffer (2, block);
    auto midi = notesOn (24);
    processor.processBlock (buffer, midi);
    juce::MidiBuffer none;

    for (auto _ : state)
    {
        processor.processBlock (buffer, none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }
    int sounding = 0;
    for (int i = 0; i < processor.getSynth().getNumVoices(); ++i)
        sounding += processor.getSynth().getVoice (i)->isVoiceActive() ? 1 : 0;
    state.counters["voices"] = sounding;
    state.counters["realtime_factor"] = benchmark::Counter ((double) block / rate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (processor24Voices)->Unit (benchmark::kMicrosecond)->ArgName ("wide")->Arg (0)->Arg (1);

namespace
{
    /** Starts one note on a fully loaded processor, then times its synthesiser alone, per voice-sample. */
    void timeOneVoice (benchmark::State& state, MarluneAudioProcessor& processor, int note, int velocity)
    {
        setUpFullLoad (processor);
        auto& synth = processor.getSynth();
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer start;
        start.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
        synth.renderNextBlock (buffer, start, 0, block);
        juce::MidiBuffer none;

        for (auto _ : state)
        {
            synth.publishEnvelopeSnapshots();
            synth.renderNextBlock (buffer, none, 0, block);
            benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
        }
        state.counters["ns_per_voice_sample"] = benchmark::Counter ((double) block * 1.0e-9,
                                                                    benchmark::Counter::kIsIterationInvariantRate
                                                                        | benchmark::Counter::kInvert);
    }
}

// One voice alone, rendered by the synthesiser only: the time per voice-sample.
static void oneVoice (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const PathChoice path (state);
    MarluneAudioProcessor processor;
    timeOneVoice (state, processor, 40, 60);
}
BENCHMARK (oneVoice)->Unit (benchmark::kMicrosecond)->ArgName ("wide")->Arg (0)->Arg (1);

// One voice over a model of many zones, as an imported recording gives: every layer crossfades
// between two zones, so it reads two bucket curves and two wave pairs per sample.
static void oneVoiceAcrossZones (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const PathChoice path (state);
    MarluneAudioProcessor processor;
    auto& model = processor.getAudioModel();
    for (int bucket = 4; bucket < AudioModel::numBuckets; bucket += 6)
        for (int k = 0; k < 64; ++k)
        {
            auto* w = new Wave();
            w->allocateSamples (101);
            for (int i = 0; i < 101; ++i)
                w->samples[i] = (int16_t) (32767.0 * std::sin (6.283185307179586 * i / 101.0)
                                           * (1.0 - 0.005 * k * (i % 7)));
            w->cycleLength = 101.0f;
            w->frequency = AudioModel::bucketFrequency (bucket);
            w->gain = 1.9f;
            model.ownedWaves.add (w);
            model.buckets[bucket].addWave (w);
        }
    model.updateZones();
    timeOneVoice (state, processor, 62, 100); // its layers' keys fall inside zones
}
BENCHMARK (oneVoiceAcrossZones)->Unit (benchmark::kMicrosecond)->ArgName ("wide")->Arg (0)->Arg (1);
