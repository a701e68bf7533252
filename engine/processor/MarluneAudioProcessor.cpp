#include "engine/processor/MarluneAudioProcessor.h"

#include <cmath>

using veltora::ParameterTable::Index;

namespace
{
    // Longest stretch of samples the effects process in one go (the reverb send buffers' size).
    constexpr int maxChunk = 16000;
}

MarluneAudioProcessor::MarluneAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    for (int i = 0; i < veltora::ParameterTable::numParameters; ++i)
    {
        auto parameter = veltora::ParameterTable::createParameter (i);
        parameters[i] = parameter.get();
        addParameter (parameter.release());
    }
}

MarluneAudioProcessor::~MarluneAudioProcessor() = default;

bool MarluneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void MarluneAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    for (auto& m : meters)
        m.store (0.0f);

    sampleRate = (float) std::max (44100.0, newSampleRate);
    resetEffectSmoothers();
    delay.prepare (sampleRate);
}

void MarluneAudioProcessor::resetEffectSmoothers()
{
    outputGain.reset (2.0f * getNormalised (Index::outputGain));
    delay.snapToTargets (delayTargets());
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

void MarluneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    updateTempo();

    const int numSamples = buffer.getNumSamples();
    buffer.clear();
    if (buffer.getNumChannels() < 2 || numSamples <= 0)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    delay.performPendingReset();

    for (int start = 0; start < numSamples; start += maxChunk)
        processChunk (left + start, right + start, std::min (maxChunk, numSamples - start));
}

void MarluneAudioProcessor::processChunk (float* left, float* right, int n)
{
    // stereo delay
    if (delayOff.load())
        delay.snapToTargets (delayTargets());
    else
        raiseMeter (delayReturn, delay.process (left, right, n, delayTargets()));

    // output gain, ramped over the chunk when its target changed
    outputGain.rampLength = n;
    outputGain.setTarget (2.0f * getNormalised (Index::outputGain));

    float peakL = meters[outputLeft].load (std::memory_order_relaxed);
    float peakR = meters[outputRight].load (std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
    {
        const float gain = outputGain.getNextValue();
        left[i] *= gain;
        right[i] *= gain;
        peakL = std::max (peakL, std::abs (left[i]));
        peakR = std::max (peakR, std::abs (right[i]));
    }
    meters[outputLeft].store (peakL, std::memory_order_relaxed);
    meters[outputRight].store (peakR, std::memory_order_relaxed);
}

void MarluneAudioProcessor::raiseMeter (Meter m, float value) noexcept
{
    if (value > meters[m].load (std::memory_order_relaxed))
        meters[m].store (value, std::memory_order_relaxed);
}

void MarluneAudioProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void MarluneAudioProcessor::setStateInformation (const void*, int)
{
}

juce::AudioProcessorEditor* MarluneAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MarluneAudioProcessor();
}
