#include "engine/analysis/AudioFileReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
    juce::AudioFormatManager& formats()
    {
        // registered once; the manager is only read afterwards
        struct Registered
        {
            Registered() { manager.registerBasicFormats(); }
            juce::AudioFormatManager manager;
        };
        static Registered registered;
        return registered.manager;
    }
}

std::optional<AudioFileReader::Mono> AudioFileReader::readAudioFileMono (const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;

    std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (file));
    if (reader == nullptr)
        return std::nullopt;

    const int64_t length = reader->lengthInSamples;
    const double rate = reader->sampleRate;
    if (length <= 0 || length > maxSamples || reader->numChannels < 1
        || ! std::isfinite (rate) || rate < minRate || rate > maxRate)
        return std::nullopt;

    Mono mono;
    mono.sampleRate = rate;
    mono.samples.setSize (1, (int) length, false, false, true);
    float* const dest = mono.samples.getWritePointer (0);

    // first channel only, read in blocks so that a huge channel count never costs extra memory
    constexpr int block = 65536;
    for (int64_t start = 0; start < length; start += block)
    {
        const int n = (int) std::min<int64_t> (block, length - start);
        float* channels[] = { dest + start };
        if (! reader->read (channels, 1, start, n))
            return std::nullopt;
    }

    for (int i = 0; i < (int) length; ++i)
        if (! std::isfinite (dest[i]))
            dest[i] = 0.0f;

    return mono;
}

juce::String AudioFileReader::getSupportedWildcard()
{
    return formats().getWildcardForAllFormats();
}
