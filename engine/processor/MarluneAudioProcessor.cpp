#include "engine/processor/MarluneAudioProcessor.h"

#include "engine/analysis/AsyncAnalyzer.h"

#include "engine/dsp/BiquadDesigns.h"
#include "engine/storage/BinaryData.h"
#include "engine/storage/PlatformDataRoot.h"
#include "engine/synth/MarluneSynthSound.h"
#include "engine/synth/MarluneSynthVoice.h"

#include <cmath>

using veltora::ParameterTable::Index;

namespace
{
    // Longest stretch of samples the effects process in one go (the reverb send buffers' size).
    constexpr int maxChunk = 16000;
}

MarluneAudioProcessor::MarluneAudioProcessor()
    : MarluneAudioProcessor (veltora::getPlatformDataRoot())
{
}

MarluneAudioProcessor::MarluneAudioProcessor (const juce::File& dataRoot)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      folders ("Veltora", "group.dunmarrow.Veltora", dataRoot)
{
    presetLibrary = std::make_unique<PresetLibrary> ("Factory Presets", "User Presets", folders);
    stateScratch.allocate (stateScratchSize, true);

    synth.setHost (this);
    synth.setCurrentPlaybackSampleRate (44100.0);
    synth.updateRampLengths();
    {
        const juce::ScopedLock sl (synth.getLock());
        synth.clearSounds();
        synth.addSound (new MarluneSynthSound());
    }

    for (int i = 0; i < veltora::ParameterTable::numParameters; ++i)
    {
        auto parameter = veltora::ParameterTable::createParameter (i);
        parameters[i] = parameter.get();
        addParameter (parameter.release());
    }

    // the default sound model, compiled in
    int modelSize = 0;
    if (const char* model = BinaryData::getNamedResource ("Init_vemodel", modelSize))
        audioModel.readFromMemory (model, (size_t) modelSize);

    {
        const juce::ScopedLock sl (synth.getLock());
        for (int i = 0; i < MarluneSynth::numVoiceSlots; ++i)
        {
            auto* voice = new MarluneSynthVoice();
            voice->bind (&audioModel, &synth);
            voice->setCurrentPlaybackSampleRate (synth.getSampleRate());
            synth.addVoice (voice);
        }
    }

    previewOscillator.setModel (&audioModel);

    reverbSendLeft.assign ((size_t) maxChunk, 0.0f);
    reverbSendRight.assign ((size_t) maxChunk, 0.0f);
    setReverbCharacter (0);
    reverb.decay.setTarget (2.0f);

    loadDefaultPatch();
}

const char* const MarluneAudioProcessor::reverbCharacterNames[numReverbCharacters] = {
    "normal_drp", "dark_drp", "bright_drp", "cold_drp", "warm_drp", "boomy_drp"
};

void MarluneAudioProcessor::setReverbOff (bool off) noexcept
{
    if (off && ! reverbOff.load())
        reverb.requestReset();
    reverbOff.store (off);
}

void MarluneAudioProcessor::setReverbCharacter (int index) noexcept
{
    if (index < 0 || index >= numReverbCharacters)
        index = 0;
    reverbCharacter.store (index);
    int size = 0;
    const char* data = BinaryData::getNamedResource (reverbCharacterNames[index], size);
    loadReverbCharacter (data, size);
}

void MarluneAudioProcessor::loadReverbCharacter (const void* data, int size) noexcept
{
    reverb.setCharacter (veltora::ReverbCharacter::fromBytes (data, size));
}

MarluneAudioProcessor::~MarluneAudioProcessor()
{
    // a running import or analysis ends before anything it uses goes away
    waitForImport();
    endAnalysis();
    freePendingImport();
    freeAnalysedBucket();
}

bool MarluneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void MarluneAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    for (auto& m : meters)
        m.store (0.0f);

    sampleRate = (float) std::max (44100.0, newSampleRate);
    synth.setCurrentPlaybackSampleRate (sampleRate);
    synth.updateRampLengths();
    // the host may prepare again at an unchanged rate between blocks: every effect starts clean
    if (reverb.getSampleRate() != sampleRate)
        reverb.prepare (sampleRate);
    reverb.reset();
    resetEffectSmoothers();
    delay.prepare (sampleRate);

    highPass.prepare (sampleRate);
    highPass.reset();
    equaliser.prepare (sampleRate, getEqSettings());
    previewOscillator.prepareForPreview (sampleRate);
}

void MarluneAudioProcessor::stopAllSound()
{
    synth.stopAllVoices();
    previewOscillator.silencePreview();
}

//==================================================================================================
void MarluneAudioProcessor::endAnalysis()
{
    if (analyzer != nullptr)
    {
        analyzer->cancel();
        analyzer->waitForThreadToExit (-1);
        analyzer.reset();
    }
}

void MarluneAudioProcessor::analyseAudioFile (const juce::String& path, std::function<void (Marlune::Bucket*)> onDone)
{
    waitForImport();
    stopAllSound();
    endAnalysis();

    // the completion carries its result and run number; a result for a processor or a run that is
    // gone is freed with the call
    const uint32_t generation = ++analysisGeneration;
    juce::WeakReference<MarluneAudioProcessor> self (this);
    auto post = getPoster();
    analysisCompletion = std::move (onDone);
    analysisAwaited = true;
    analysisToOffer = false;   // an earlier outcome is replaced by this one
    analysisAborted = false;

    auto complete = [self, generation, post] (bool ok, AsyncAnalyzer::Result result, juce::String problem) {
        auto carried = std::make_shared<AsyncAnalyzer::Result> (std::move (result));
        post ([self, generation, ok, carried, problem] {
            if (auto* p = self.get())
                p->finishAnalysis (generation, ok, carried->release(), problem);
        });
    };

    analyzer = std::make_unique<AsyncAnalyzer> (path, &audioModel, this, complete);
    if (onAnalyzerCreated)
        onAnalyzerCreated (*analyzer);
    if (! analyzer->startThread())
        complete (false, {}, "Couldn't start the analysis.");   // no thread to be had
}

std::function<void (std::function<void()>)> MarluneAudioProcessor::getPoster() const
{
    if (messagePoster)
        return messagePoster;
    return [] (std::function<void()> f) { juce::MessageManager::callAsync (std::move (f)); };
}

void MarluneAudioProcessor::finishAnalysis (uint32_t generation, bool ok, Marlune::Bucket* result,
                                            const juce::String& problem)
{
    AsyncAnalyzer::Result owned (result);
    if (generation != analysisGeneration)
        return;   // a run that was replaced

    freeAnalysedBucket();   // an earlier result nobody took
    analysedBucket = ok ? owned.release() : nullptr;
    analysisProblem = ok ? juce::String() : problem;

    if (analyzer != nullptr)
        analyzer->waitForThreadToExit (50);

    // the page's completion holds a safe pointer and does nothing once the page is gone; until a
    // page shows the outcome, the next one built offers it
    analysisAwaited = false;
    // an aborted run has nothing to offer: the user asked for no answer
    analysisToOffer = ! analysisAborted;
    auto tell = std::move (analysisCompletion);
    analysisCompletion = nullptr;
    if (tell)
        tell (analysedBucket);
}

void MarluneAudioProcessor::setAnalysisCompletion (std::function<void (Marlune::Bucket*)> onDone)
{
    if (analysisAwaited)
        analysisCompletion = std::move (onDone);
}

void MarluneAudioProcessor::cancelAudioAnalysis()
{
    if (analyzer == nullptr)
        return;
    analyzer->cancel();
    if (analysisAwaited)
        analysisAborted = true;
}

bool MarluneAudioProcessor::isAnalysing() const
{
    return analyzer != nullptr && analyzer->isThreadRunning();
}

Marlune::Bucket* MarluneAudioProcessor::takeAnalysedBucket() noexcept
{
    auto* b = analysedBucket;
    analysedBucket = nullptr;
    analysisToOffer = false;   // imported: nothing is left to offer
    return b;
}

void MarluneAudioProcessor::freeAnalysedBucket()
{
    if (analysedBucket != pendingImport)
        freeBucketAfterAudition (analysedBucket);
    analysedBucket = nullptr;
}

void MarluneAudioProcessor::freePendingImport()
{
    if (pendingImport == analysedBucket)
        analysedBucket = nullptr;
    freeBucketAfterAudition (pendingImport);
    pendingImport = nullptr;
}

void MarluneAudioProcessor::freeBucketAfterAudition (Marlune::Bucket* bucket)
{
    if (bucket == nullptr)
        return;
    {
        // the audio thread renders under the callback lock, so once it is held no audition sample
        // is being read from the bucket, and after this none will be
        const juce::ScopedLock sl (getCallbackLock());
        previewOscillator.releaseBucket (bucket);
    }
    BucketOperations::deleteWithWaves (bucket);
}

//==================================================================================================
void MarluneAudioProcessor::resetEffectSmoothers()
{
    outputGain.reset (2.0f * getNormalised (Index::outputGain));
    equaliser.snapSmoothers (getEqSettings());
    delay.snapToTargets (delayTargets());
    reverbSend.reset (3.0f * getNormalised (Index::reverbSend));
}

veltora::Float4 MarluneAudioProcessor::getEqFrequencies() const noexcept
{
    return veltora::FourBandEqualiser::frequenciesFromNormalised ({ getNormalised (Index::eqLowShelfFrequency),
                                                                    getNormalised (Index::eqPeak1Frequency),
                                                                    getNormalised (Index::eqPeak2Frequency),
                                                                    getNormalised (Index::eqHighShelfFrequency) });
}

veltora::Float4 MarluneAudioProcessor::getEqGains() const noexcept
{
    return veltora::FourBandEqualiser::gainsFromNormalised ({ getNormalised (Index::eqLowShelfGain),
                                                              getNormalised (Index::eqPeak1Gain),
                                                              getNormalised (Index::eqPeak2Gain),
                                                              getNormalised (Index::eqHighShelfGain) });
}

veltora::Float4 MarluneAudioProcessor::getEqQualities() const noexcept
{
    return veltora::FourBandEqualiser::qualitiesFromNormalised ({ getNormalised (Index::eqLowShelfQ),
                                                                  getNormalised (Index::eqPeak1Q),
                                                                  getNormalised (Index::eqPeak2Q),
                                                                  getNormalised (Index::eqHighShelfQ) });
}

veltora::FourBandEqualiser::Settings MarluneAudioProcessor::getEqSettings() const noexcept
{
    return { getEqFrequencies(), getEqGains(), getEqQualities() };
}

veltora::Float4 MarluneAudioProcessor::getEqMagnitude (float frequency) const noexcept
{
    // Designed here from the present settings rather than read from the audio filter, so the
    // curve follows the knobs while the equaliser is off and no thread writes the other's filter.
    const auto bands = veltora::FourBandEqualiser::design (sampleRate, getEqSettings());
    return veltora::FourBandEqualiser::cascadeMagnitude (bands, frequency, sampleRate);
}

float MarluneAudioProcessor::getDelayTime() const noexcept
{
    return veltora::StereoDelay::delayTimeSeconds (getNormalised (Index::delayTime), getNormalised (Index::delaySync), tempo);
}

veltora::StereoDelay::Targets MarluneAudioProcessor::delayTargets() const noexcept
{
    veltora::StereoDelay::Targets t;
    t.send = getNormalised (Index::delaySend);
    t.timeSeconds = getDelayTime();
    t.feedback = 0.7f * getNormalised (Index::delayFeedback);
    const float f = getNormalised (Index::delayFilterFrequency);
    t.filterFrequency = 60.0f + 9940.0f * f * f;
    t.resonance = 0.3f * getNormalised (Index::delayFilterResonance);
    t.width = 1.0f - 2.0f * getNormalised (Index::delayWidth);
    t.lowPass = delayFilterLowPass.load();
    return t;
}

void MarluneAudioProcessor::setDelayOff (bool off) noexcept
{
    delayOff.store (off);
    if (off)
        delay.requestReset();
}

void MarluneAudioProcessor::updateTempo()
{
    auto* head = getPlayHead();
    if (head == nullptr)
        return;

    if (const auto position = head->getPosition())
        if (const auto bpm = position->getBpm())
            if (std::isfinite (*bpm) && *bpm > 0.0)
                tempo = (float) *bpm;

    tempo = juce::jlimit (60.0f, 240.0f, tempo);
}

void MarluneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    updateTempo();
    if (smootherResetPending.exchange (false))
        resetEffectSmoothers();

    const int numSamples = buffer.getNumSamples();
    buffer.clear();
    if (buffer.getNumChannels() < 2 || numSamples <= 0)
    {
        // nothing to render, but the events still count: hosts flush note-offs in empty blocks,
        // and a lost one leaves its note hanging
        juce::AudioBuffer<float> noAudio;
        synth.renderNextBlock (noAudio, midi, 0, 0);
        return;
    }

    synth.polyLegatoAttack.store (getNormalised (Index::polyLegatoAttack));
    synth.publishEnvelopeSnapshots();
    synth.renderNextBlock (buffer, midi, 0, numSamples);

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    processEffects (left, right, numSamples);
}

void MarluneAudioProcessor::processEffects (float* left, float* right, int numSamples) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    delay.performPendingReset();
    if (highPassResetPending.exchange (false))
        highPass.reset();

    for (int start = 0; start < numSamples; start += maxChunk)
        processChunk (left + start, right + start, std::min (maxChunk, numSamples - start));
}

void MarluneAudioProcessor::processChunk (float* left, float* right, int n)
{
    highPass.processStereo (left, right, n);
    equaliser.process (left, right, n, getEqSettings());

    // stereo delay
    if (delayOff.load())
        delay.snapToTargets (delayTargets());
    else
        raiseMeter (delayReturn, delay.process (left, right, n, delayTargets()));

    // reverb
    const float sendTarget = 3.0f * getNormalised (Index::reverbSend);
    if (reverbOff.load())
    {
        reverbSend.reset (sendTarget);
    }
    else
    {
        reverbSend.rampLength = n;
        reverbSend.setTarget (sendTarget);
        float* sendL = reverbSendLeft.data();
        float* sendR = reverbSendRight.data();
        for (int i = 0; i < n; ++i)
        {
            const float send = reverbSend.getNextValue();
            sendL[i] = send * left[i];
            sendR[i] = send * right[i];
        }
        reverb.setDecayAndSpread (0.1f + 4.9f * getNormalised (Index::reverbDecay), getNormalised (Index::reverbWidth));
        reverb.process (sendL, sendR, n);

        float peak = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            left[i] += sendL[i];
            right[i] += sendR[i];
            peak = std::max (peak, (std::abs (sendL[i]) + std::abs (sendR[i])) * 0.5f);
        }
        raiseMeter (reverbReturn, peak);
    }

    // output gain, ramped over the chunk when its target changed
    outputGain.rampLength = n;
    outputGain.setTarget (2.0f * getNormalised (Index::outputGain));

    // The audition picks up what the message thread posted at every sample it renders, through two
    // atomic exchanges. While it is silent and not fading it stays silent until a start is posted, and
    // a start that waits for the next chunk is no later than one posted a moment after: so a silent
    // audition is asked once per chunk instead of once per sample.
    const auto& auditionGain = previewOscillator.previewGain;
    const float firstPreview = previewOscillator.renderPreviewSample();
    const bool auditionSilent = ! auditionGain.isRamping() && auditionGain.target == 0.0f;

    // x - x is 0 for every finite sample and NaN for an infinity or a NaN, so one sum tells
    float notFinite = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float gain = outputGain.getNextValue();
        // the audition bypasses the effects but not the output gain
        const float preview = i == 0 ? firstPreview : (auditionSilent ? 0.0f : previewOscillator.renderPreviewSample());
        left[i] = (left[i] + preview) * gain;
        right[i] = (right[i] + preview) * gain;
        notFinite += (left[i] - left[i]) + (right[i] - right[i]);
    }

    if (notFinite != 0.0f)
    {
        // The last guard: no sample that is not finite ever leaves the plug-in, and none stays in a
        // filter or an effect to poison the blocks after it.
        std::fill (left, left + n, 0.0f);
        std::fill (right, right + n, 0.0f);
        resetAfterNonFiniteOutput();
        return;
    }

    float peakL = meters[outputLeft].load (std::memory_order_relaxed);
    float peakR = meters[outputRight].load (std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
    {
        peakL = std::max (peakL, std::abs (left[i]));
        peakR = std::max (peakR, std::abs (right[i]));
    }
    meters[outputLeft].store (peakL, std::memory_order_relaxed);
    meters[outputRight].store (peakR, std::memory_order_relaxed);
}

void MarluneAudioProcessor::resetAfterNonFiniteOutput() noexcept
{
    // the voices too: one whose own filter went bad would bring it back in the next block
    synth.stopAllVoices();
    previewOscillator.silencePreview();
    highPass.reset();
    equaliser.reset();
    delay.reset();
    reverb.reset();
}

void MarluneAudioProcessor::raiseMeter (Meter m, float value) noexcept
{
    if (value > meters[m].load (std::memory_order_relaxed))
        meters[m].store (value, std::memory_order_relaxed);
}


juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MarluneAudioProcessor();
}
