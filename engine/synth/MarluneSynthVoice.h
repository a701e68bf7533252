#pragma once

#include "engine/dsp/Float4.h"
#include "engine/dsp/Float4Smoother.h"
#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/SaturatingFilter.h"
#include "engine/dsp/SaturatingFilter4.h"
#include "engine/envelope/EnvelopeRunner.h"
#include "engine/envelope/SegmentLanes.h"
#include "engine/synth/DepthSampleAndHold.h"
#include "engine/synth/SynthesiserVoiceExt.h"
#include "engine/synth/VoiceControls.h"
#include "engine/synth/VoiceLayer.h"
#include "engine/oscillator/LayerQuad.h"
#include "engine/oscillator/WavetableOscillator.h"

#include <atomic>
#include <limits>

class MarluneSynth;
class AudioModel;

/** Turns one note into stereo sound: up to four wavetable layers reading the zone of the note's
    current frequency, shaped by four envelopes, two LFOs, a depth sample-and-hold, a modulation
    matrix and an optional saturating filter. Parameters are read once per block or per note. */
class MarluneSynthVoice : public SynthesiserVoiceExt
{
public:
    MarluneSynthVoice();
    ~MarluneSynthVoice() override;

    /** Done once by the owner: the model the layers read and the synthesiser whose settings,
        envelopes and host the voice uses (the host must be set on the synthesiser first). */
    void bind (AudioModel* model, MarluneSynth* synth);

    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newValue) override;
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;
    void setCurrentPlaybackSampleRate (double newRate) override;

    // These queries read what the voice last published (see publishShownState), so the editor's
    // timer may ask them on the message thread while the audio thread renders.
    float getPitchEnvelopePosition() const noexcept override { return shown.pitchPosition.load (relaxed); }
    float getGainEnvelopePosition() const noexcept override { return shown.gainPosition.load (relaxed); }
    float getFilterEnvelopePosition() const noexcept override { return shown.filterPosition.load (relaxed); }
    float getDepthEnvelopePosition() const noexcept override { return shown.depthPosition.load (relaxed); }
    float getCurrentFrequency() const noexcept override { return shown.frequency.load (relaxed); }
    float getZoneCurveValue() const noexcept override;
    bool isInRelease() const noexcept override { return getGainEnvelopePosition() >= 3.0f; }
    int getNoteNumber() const noexcept override { return soundingNote; }
    int legatoTransition (int note, float velocity) override;
    bool isGainEnvelopeActive() const noexcept override { return getGainEnvelopePosition() < 3.9999f; }
    bool isPlayingChannel (int midiChannel) const override { return shown.channel.load (relaxed) == midiChannel; }

    float getCurrentDepth() const noexcept { return shown.depth.load (relaxed); }

    //==============================================================================================
    // A block in three steps, so that the synthesiser can filter several voices side by side between
    // the first and the last (renderNextBlock takes the same steps for one voice alone, at any length):
    // renderUpToFilter, then the filter (filterAlone, or SaturatingFilter4 over getFilterFrames with
    // getFilter), then finishBlock. The voices must run each step in the order renderNextBlock would be
    // called on them: the sample-and-hold draws from the random source that every voice shares.

    /** The longest block the three steps take at once. */
    static constexpr int maxStepBlock = 2048;

    /** The block's settings, then every sample of it up to the filter: the layers mixed and faded,
        and the filter's pole and resonance. `n` at most maxStepBlock. */
    void renderUpToFilter (int n) noexcept;
    /** How many frames wait for the filter after renderUpToFilter (the whole block, a note that ended
        within it padded with silence); 0 when the filter is off or nothing was rendered. */
    int getFramesToFilter() const noexcept { return blockOpen && filterEnabled && spanCount > 0 ? blockLength : 0; }
    veltora::SaturatingFilter4::Frame* getFilterFrames() noexcept { return filterFrames; }
    veltora::SaturatingFilter& getFilter() noexcept { return filter; }
    /** Whether the current note plays through the filter (decided when it starts). */
    bool usesFilter() const noexcept { return filterEnabled; }
    /** The voice's own filter over the waiting frames. */
    void filterAlone() noexcept;
    /** Gain, output and the end of the block; the frames must have been filtered if they wait for it. */
    void finishBlock (juce::AudioBuffer<float>& buffer, int start) noexcept;

    /** Ratio of a pitch-wheel position for a bend range given as the normalised parameter value. */
    static float pitchBendRatio (int wheel, float rangeNormalised) noexcept;
    /** Seconds of one envelope stage from its time v and velocity sensitivity g (both normalised) and
        S = 1 - 2 × velocity. */
    static float stageTime (float v, float g, float s) noexcept;

private:
    static constexpr auto relaxed = std::memory_order_relaxed;

    /** Copies of the runners' positions, the sounding pitch and depth and the channel, for readers on
        other threads (display only, so relaxed). Written after every change of the originals: the
        start and end of a note and the end of every rendered block; between those calls the audio
        thread's own readers (legato) see the same values as before. */
    struct ShownState
    {
        std::atomic<float> pitchPosition { EnvelopeRunner::endedPosition }, gainPosition { EnvelopeRunner::endedPosition },
            filterPosition { EnvelopeRunner::endedPosition }, depthPosition { EnvelopeRunner::endedPosition };
        std::atomic<float> frequency { -1.0f }, depth { -1.0f };
        std::atomic<int> channel { 0 };
    };
    void publishShownState() noexcept;
    /** The framework keeps the channel of the sounding note to itself; its query finds it. */
    int findPlayingChannel() const noexcept;
    /** clearCurrentNote, then the change published. */
    void endCurrentNote() noexcept;

    float param (int index) const noexcept;
    veltora::Float4 computeSources() const noexcept;
    veltora::Float4 computeModulationTargets (veltora::Float4 sources) const noexcept;
    veltora::Float4 computeLfoTargets (veltora::Float4 sources) const noexcept;
    void setStageTimes (int stage, float s) noexcept;
    void loadHumanizeLanes() noexcept;
    void storeHumanizeLanes() noexcept;
    void silence() noexcept;

    /** Per-block settings and the layer reader's start; false when the voice renders nothing. */
    bool beginBlock (int n) noexcept;
    /** The next `m` samples (at most maxStepBlock) up to the filter, into the frames and gains. */
    void renderSpan (int m) noexcept;
    /** renderSpan's body, built twice: for the baseline and, as renderSpanWide, for AVX2 (see VectorPath). */
    void renderSpanWith (int m, bool wide) noexcept;
    void renderSpanWide (int m) noexcept;
    struct EnvelopeChunk { int count; bool ended; };
    /** The envelopes of up to `todo` samples (at most a chunk): the gain into amps, the filter's into
        filterEnvelope, pitch and depth into the controls; how many samples sound and whether the gain
        ended after them. */
    EnvelopeChunk renderEnvelopes (int todo, float* amps, float* filterEnvelope, bool wide) noexcept;
    /** SegmentLanes::Locate of envelopeLanes: the lane's runner finds the segment. */
    static void locateEnvelopeLane (void* voice, int lane, float x) noexcept;
    /** One chunk's layers mixed into frames `at` onwards, with the filter's pole and resonance and the
        output gains; the arrays hold a chunk (their entries past `count` are overwritten). */
    void mixChunk (float* layerOut, float* amps, float* filterEnvelope, float* ffs, int at, int count) noexcept;
    void addSpan (juce::AudioBuffer<float>& buffer, int start) noexcept;
    void endBlock() noexcept;

    // what beginBlock reads for the whole block
    struct BlockSettings
    {
        bool snhOn = false, polyLegatoMode = false;
        float snhAmount = 0.0f, compensation = 1.0f;
        veltora::Float4 radiansPerSample;
    };
    BlockSettings block;
    bool blockOpen = false, endedInBlock = false;
    bool filterInMix = false;   // alone, the voice filters its frames within the span (no pass of its own)
    // the last pole taken and its exponential's argument: the pole stands still while the cutoff does
    float lastPoleArgument = std::numeric_limits<float>::quiet_NaN(), lastPole = 1.0f;
    int blockLength = 0, spanCount = 0;
    // the samples of one span between the mix and the output: pre-filter frames and output gains
    veltora::SaturatingFilter4::Frame filterFrames[maxStepBlock];
    alignas (16) float spanGains[maxStepBlock];

    veltora::Float4 lfoPhase, lfoIncrement;
    float sampleRate = 44100.0f;
    bool filterEnabled = false;
    float currentDepth = -1.0f, currentFrequency = -1.0f;
    veltora::LinearSmoother legatoRamp, velocity, keyPosition;
    MarluneSynth* synth = nullptr;
    AudioModel* model = nullptr;
    veltora::VoiceLayer layers[4];
    int layerCount = 3;
    WavetableOscillator oscillators[4];
    LayerQuad layerReader;
    EnvelopeRunner pitchRunner, gainRunner, filterRunner, depthRunner;
    SegmentLanes envelopeLanes;   // gain, pitch, depth and filter runners, a lane each
    EnvelopeRunner& runnerOfLane (int lane) noexcept;
    veltora::Float4Smoother lfoTargets;
    veltora::LinearSmoother pitch, depthStrength, gainStrength, filterFrequency, filterResonance, pitchBend,
        pitchLfoFade, depthLfoFade;
    veltora::SaturatingFilter filter;
    veltora::DepthSampleAndHold sampleAndHold;
    int soundingNote = -1;
    ShownState shown;

    // The layers' humanize drift, one layer per lane (depth offset lane and frequency offset lane of
    // each oscillator), so the four layers advance with one vector sine per lane kind.
    veltora::Float4 driftPhaseDepth, driftPhaseFrequency, driftIncrementDepth, driftIncrementFrequency,
        driftAmountDepth, driftAmountFrequency;
    // The layers' detune factors, one layer per lane.
    veltora::Float4 layerDetune { 1.0f };
    // one chunk's control values, for the vector passes across samples
    VoiceControls controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarluneSynthVoice)
};
