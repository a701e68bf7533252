#pragma once

#include "engine/dsp/SaturatingFilter4.h"
#include "engine/envelope/BreakpointEnvelope.h"
#include "engine/synth/ModulationMatrix.h"
#include "engine/synth/SynthHost.h"
#include "engine/synth/VoiceLayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** The instrument's synthesiser: the framework's voice allocation plus everything all voices share
    that is not a host parameter (envelopes, layers, matrices, controller slots, key range, voice
    mode and the mono-legato note stack).

    Settings the editor changes while voices play are atomic values read whole by the audio thread;
    the framework's lock guards the voice and sound lists and the note stack. */
class MarluneSynthVoice;

class MarluneSynth : public juce::Synthesiser
{
public:
    enum VoiceMode { polyphonic = 0, monoLegato = 1, polyLegato = 2 };
    enum Source { controllerA = 0, controllerB, velocitySource, keyPositionSource, numSources };
    enum Ramp { gainStrengthRamp = 0, lfoTargetsRamp, pitchBendRamp, depthStrengthRamp, filterFrequencyRamp,
                filterResonanceRamp, numRamps };

    static constexpr int numLayers = 4;
    static constexpr int numVoiceSlots = 24;
    /** Mono legato remembers at most this many held keys; beyond it the oldest is forgotten. */
    static constexpr int maxHeldNotes = 256;

    MarluneSynth();
    ~MarluneSynth() override;

    /** The owner through which voices read parameters and draw random numbers. */
    void setHost (veltora::SynthHost* newHost) noexcept { host = newHost; }
    veltora::SynthHost* getHost() const noexcept { return host; }

    const juce::CriticalSection& getLock() const noexcept { return lock; }

    //==============================================================================================
    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) override;
    void allNotesOff (int midiChannel, bool allowTailOff) override;
    void handleController (int midiChannel, int controllerNumber, int controllerValue) override;
    void handleMidiEvent (const juce::MidiMessage&) override;

    /** Hard-stops every voice (no tail). Used before anything changes the model, the state or the mode. */
    void stopAllVoices();

    /** Renders the voices with their filters side by side in groups (see renderVoices in the
        source); off, each voice renders alone as the framework does it. Both sound the same (to the
        bit on the baseline path, within float rounding on the AVX2 path).
        For tests and measurements: change it only while no block renders. */
    void setFiltersInGroups (bool shouldGroup) noexcept { filtersInGroups = shouldGroup; }

    //==============================================================================================
    // voice layers (message thread writes; see ActiveLayerSet for how the voices read them)
    void setVoiceLayers (const veltora::VoiceLayer layers[numLayers], int mask);
    /** Stores one layer's three values and hands the voices a whole new active set. */
    void setVoiceLayer (int index, const veltora::VoiceLayer& layer);
    /** Rebuilds the active list from the stored layers, the mask and the makeup gain. */
    void updateActiveLayers();
    veltora::VoiceLayer getVoiceLayer (int index) const noexcept;
    int getLayerEnableMask() const noexcept { return layerEnableMask.load (std::memory_order_relaxed); }
    /** Copies the newest active set (gains × makeup gain) into `out` and returns how many layers it
        holds. The voices' read: one reading thread at a time (the audio thread). */
    int getActiveLayers (veltora::VoiceLayer out[numLayers]) const noexcept;
    /** How many layers the newest published set holds; any thread. */
    int getActiveLayerCount() const noexcept { return activeLayerCount.load (std::memory_order_relaxed); }

    //==============================================================================================
    // voice mode
    int getVoiceMode() const noexcept { return voiceMode.load (std::memory_order_relaxed); }
    /** Clears the note stack and releases every note under the old mode before switching. */
    void setVoiceMode (int newMode);
    int getHeldNoteCount() const noexcept { return heldNoteCount; }
    /** The mono-legato stack, oldest first (valid under the lock). */
    int getNumStackedNotes() const noexcept { return numHeldNotes; }
    int getStackedNote (int index) const noexcept { return heldNotes[index]; }
    float getLastLegatoVelocity() const noexcept { return lastLegatoVelocity; }

    //==============================================================================================
    // key range: key position = clamp ((note - low) / (high - low), 0, 1)
    /** Stores a range of valid notes whose high end always lies above its low end. */
    void setKeyRange (int low, int high) noexcept;
    int getKeyRangeLow() const noexcept { return keyRangeLow.load (std::memory_order_relaxed); }
    int getKeyRangeHigh() const noexcept { return keyRangeHigh.load (std::memory_order_relaxed); }
    float getKeyPosition (int note) const noexcept;

    //==============================================================================================
    BreakpointEnvelope& getPitchEnvelope() noexcept { return pitchEnvelope; }
    BreakpointEnvelope& getGainEnvelope() noexcept { return gainEnvelope; }
    BreakpointEnvelope& getFilterEnvelope() noexcept { return filterEnvelope; }
    BreakpointEnvelope& getDepthEnvelope() noexcept { return depthEnvelope; }
    veltora::ModulationMatrix& getLfoModulationMatrix() noexcept { return lfoModulationMatrix; }
    veltora::ModulationMatrix& getModulationMatrix() noexcept { return modulationMatrix; }

    /** Publishes the four envelopes' audio snapshots in the order pitch, gain, filter, depth. */
    void publishEnvelopeSnapshots();

    /** Sets the six smoother ramp lengths for the current playback rate (their counts at 44100 Hz, scaled). */
    void updateRampLengths();
    int getRampLength (int which) const noexcept { return rampLengths[which]; }
    /** The filter that runs voices side by side; a voice filtered alone runs its two channels on it. */
    const veltora::SaturatingFilter4& getGroupFilter() const noexcept { return groupFilter; }

    //==============================================================================================
    // shared settings (message thread writes, voices read whole values)
    std::atomic<float> makeupGain { 1.0f };
    std::atomic<int> ccValueA { 0 }, ccValueB { 0 };
    std::atomic<bool> learnA { false }, learnB { false };
    std::atomic<bool> learnedA { false }, learnedB { false };
    std::atomic<int> ccSlotA { 1 }, ccSlotB { 2 };
    std::atomic<float> sourceCurves[numSources];
    std::atomic<float> polyLegatoAttack { 0.1f };

    // editor tool state, kept here so that it outlives a closed editor; not saved
    std::atomic<int> editMode { 0 };
    std::atomic<bool> fineTune { false };
    std::atomic<int> selectedEnvelopeTab { 0 };
    float timerVoicePositions[numVoiceSlots] {};
    float timerVoiceFrequencies[numVoiceSlots] {};
    float timerVoiceCurveValues[numVoiceSlots] {};

protected:
    void renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;
    using juce::Synthesiser::renderVoices;

private:
    /** The voices as MarluneSynthVoice, in the framework's order; false when any voice is of another
        kind (or there are more than the slots), which leaves the rendering to the framework. */
    bool findOwnVoices() noexcept;
    /** The sounding voices that play through the filter (a guess at the groups: either way sounds the same). */
    int countFilteredVoices() const noexcept;

    /** Stops every active voice with a tail and forgets the held notes. */
    void releaseAllMono (float velocity);
    void clearNoteStack() noexcept;
    void pushHeldNote (int note) noexcept;
    /** Removes every occurrence of `note`; returns whether any was found. */
    bool removeHeldNote (int note) noexcept;
    juce::SynthesiserVoice* findLegatoVoice() const;

    veltora::SynthHost* host = nullptr;

    std::atomic<float> layerGainLeft[numLayers], layerGainRight[numLayers], layerRatio[numLayers];
    std::atomic<int> layerEnableMask { 0 };

    /* The active layers reach the voices as whole sets through three slots: the writer fills the
       slot it owns and swaps it with the shared one (marking it fresh); the reader, when the shared
       slot is fresh, swaps its own slot for it. Each slot belongs to one side at a time, so a voice
       never sees half of one edit and half of the next, and neither side waits for the other. */
    struct ActiveLayerSet
    {
        veltora::VoiceLayer layers[numLayers];
        int count = 0;
    };
    static constexpr int freshSet = 4;
    ActiveLayerSet activeSets[3];
    mutable std::atomic<int> sharedSet { 1 };
    int writerSet = 0;
    mutable int readerSet = 2;
    std::atomic<int> activeLayerCount { 0 };

    BreakpointEnvelope pitchEnvelope, gainEnvelope, filterEnvelope, depthEnvelope;
    veltora::ModulationMatrix lfoModulationMatrix, modulationMatrix;

    std::atomic<int> keyRangeLow { 40 }, keyRangeHigh { 74 };
    std::atomic<int> voiceMode { polyphonic };

    // mono-legato bookkeeping, guarded by the lock
    int heldNoteCount = 0;
    float lastLegatoVelocity = 0.5f;
    int heldNotes[maxHeldNotes] {};
    int numHeldNotes = 0;

    int rampLengths[numRamps] { 800, 1000, 800, 1200, 100, 100 };

    // voice rendering in groups (audio thread)
    bool filtersInGroups = true;
    veltora::SaturatingFilter4 groupFilter;
    juce::SynthesiserVoice* knownVoices[numVoiceSlots] {};
    MarluneSynthVoice* ownVoices[numVoiceSlots] {};
    int numOwnVoices = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarluneSynth)
};
