#include "engine/processor/MarluneAudioProcessor.h"

#include "engine/dsp/BiquadDesigns.h"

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

    highPass.setCoefficients (veltora::makeButterworthHighPass (veltora::Float4 (sampleRate), veltora::Float4 (20.0f)));
    highPass.reset();
}

void MarluneAudioProcessor::resetEffectSmoothers()
{
    outputGain.reset (2.0f * getNormalised (Index::outputGain));
    // also clears the equaliser's filters, as preparation must
    equaliser.prepare (sampleRate, getEqSettings());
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

    for (int start = 0; start < numSamples; start += maxChunk)
        processChunk (left + start, right + start, std::min (maxChunk, numSamples - start));
}

void MarluneAudioProcessor::processChunk (float* left, float* right, int n)
{
    highPass.processStereo (left, right, n);
    equaliser.process (left, right, n, getEqSettings());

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
