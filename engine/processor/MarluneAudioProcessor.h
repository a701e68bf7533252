#pragma once

#include "engine/dsp/Biquad4.h"
#include "engine/dsp/FourBandEqualiser.h"
#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/RandomSource.h"
#include "engine/effects/AlgorithmicReverb.h"
#include "engine/effects/StereoDelay.h"
#include "engine/model/AudioModel.h"
#include "engine/oscillator/WavetableOscillator.h"
#include "engine/params/ParameterTable.h"
#include "engine/synth/MarluneSynth.h"
#include "engine/synth/SynthHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The plug-in's audio processor: owns every part of the instrument and runs the block chain. */
class MarluneAudioProcessor : public juce::AudioProcessor,
                              public juce::ChangeBroadcaster,
                              public veltora::SynthHost
{
public:
    MarluneAudioProcessor();
    ~MarluneAudioProcessor() override;

    const juce::String getName() const override { return "Veltora"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The normalised value 0..1 of parameter `index`. */
    float getNormalised (int index) const noexcept override { return parameters[index]->getValue(); }
    juce::RangedAudioParameter* getParameterObject (int index) const noexcept { return parameters[index]; }

    float getEffectSampleRate() const noexcept { return sampleRate; }
    float getTempo() const noexcept { return tempo; }

    /** Peak meters: running maxima written by the audio thread, read and cleared by the editor. */
    enum Meter { outputLeft = 0, outputRight, delayReturn, reverbReturn, numMeters };
    float readAndClearMeter (Meter m) noexcept { return meters[m].exchange (0.0f); }
    float getMeter (Meter m) const noexcept { return meters[m].load(); }

    veltora::RandomSource& getRandomSource() noexcept override { return random; }

    MarluneSynth& getSynth() noexcept { return synth; }

    /** Equaliser band settings from the parameters (lane k = band k). */
    veltora::Float4 getEqFrequencies() const noexcept;
    veltora::Float4 getEqGains() const noexcept;
    veltora::Float4 getEqQualities() const noexcept;
    /** Message thread: the equaliser's magnitude at `frequency` for the present settings (product
        in lane 0, the bands' own magnitudes in lanes 1 to 3). Touches nothing the audio thread uses. */
    veltora::Float4 getEqMagnitude (float frequency) const noexcept;
    void setEqOff (bool off) noexcept { equaliser.setOff (off); }
    bool isEqOff() const noexcept { return equaliser.isOff(); }
    const veltora::FourBandEqualiser& getEqualiser() const noexcept { return equaliser; }
    AudioModel& getAudioModel() noexcept { return audioModel; }
    WavetableOscillator& getPreviewOscillator() noexcept { return previewOscillator; }
    /** Stops every voice and the audition at once. */
    void stopAllSound();

    // ---- stereo delay ----
    bool isDelayOff() const noexcept { return delayOff.load(); }
    /** Switching off clears the lines (on the audio thread, at its next block). */
    void setDelayOff (bool off) noexcept;
    bool isDelayFilterLowPass() const noexcept { return delayFilterLowPass.load(); }
    void setDelayFilterLowPass (bool lowPass) noexcept { delayFilterLowPass.store (lowPass); }
    /** Seconds: the free time, or the tempo-synced note value. */
    float getDelayTime() const noexcept;

    // ---- reverb ----
    static constexpr int numReverbCharacters = 6;
    /** The compiled-in characters' resource names, in the order of their indices. */
    static const char* const reverbCharacterNames[numReverbCharacters];
    bool isReverbOff() const noexcept { return reverbOff.load(); }
    /** Switching off clears the tail (on the audio thread, at its next block). */
    void setReverbOff (bool off) noexcept;
    int getReverbCharacter() const noexcept { return reverbCharacter.load(); }
    /** An index outside 0..5 selects 0. */
    void setReverbCharacter (int index) noexcept;
    /** Any thread: hands 26 normalised values (clamped) to the reverb for its next block. */
    void loadReverbCharacter (const void* data, int size) noexcept;

    /** Any thread (a state being loaded): the delay lines and the reverb tail are cleared by the
        audio thread at the start of its next block. */
    void requestEffectResets() noexcept
    {
        delay.requestReset();
        reverb.requestReset();
    }

    /** Runs the effect chain and output stage on samples already in place (the synthesiser's
        output), in parts no longer than the effects' buffers. Audio thread. */
    void processEffects (float* left, float* right, int numSamples) noexcept;

private:
    void updateTempo();
    void resetEffectSmoothers();
    void processChunk (float* left, float* right, int numSamples);
    veltora::FourBandEqualiser::Settings getEqSettings() const noexcept;
    veltora::StereoDelay::Targets delayTargets() const noexcept;
    void raiseMeter (Meter m, float value) noexcept;

    std::atomic<float> meters[numMeters] {};
    float sampleRate = 44100.0f;
    float tempo = 120.0f;

    veltora::RandomSource random;
    veltora::LinearSmoother outputGain;
    veltora::Biquad4 highPass;
    veltora::FourBandEqualiser equaliser;

    veltora::StereoDelay delay;
    std::atomic<bool> delayOff { false };
    std::atomic<bool> delayFilterLowPass { true };

    veltora::AlgorithmicReverb reverb { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    std::atomic<bool> reverbOff { false };
    std::atomic<int> reverbCharacter { 0 };
    std::vector<float> reverbSendLeft, reverbSendRight;
    veltora::LinearSmoother reverbSend;
    AudioModel audioModel;
    MarluneSynth synth;
    WavetableOscillator previewOscillator;

    juce::RangedAudioParameter* parameters[veltora::ParameterTable::numParameters] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarluneAudioProcessor)
};
