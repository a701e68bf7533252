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

std::optional<AudioFileReader::Mono> AudioFileReader::readAudioFileMono (const juce::File& file,
                                                                      const std::function<bool()>& shouldStop)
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

    // Reserved, not filled: the memory of a long file is touched block by block as it is read, since
    // filling it up front is a long wait of its own (a second per ten minutes of audio on a busy machine).
    Mono mono;
    mono.sampleRate = rate;
    mono.samples.reserve ((size_t) length);

    // First channel only, read in blocks so that a huge channel count never costs extra memory and
    // a cancel (closing the plug-in during an import) is seen within one block of a long file.
    for (int64_t start = 0; start < length; start += readBlock)
    {
        if (shouldStop && shouldStop())
            return std::nullopt;

        const int n = (int) std::min<int64_t> (readBlock, length - start);
        mono.samples.resize ((size_t) (start + n));
        float* block = mono.samples.data() + start;
        float* channels[] = { block };
        if (! reader->read (channels, 1, start, n))
            return std::nullopt;

        for (int i = 0; i < n; ++i)
            if (! std::isfinite (block[i]))
                block[i] = 0.0f;
    }

    return mono;
}

juce::String AudioFileReader::getSupportedWildcard()
{
    return formats().getWildcardForAllFormats();
}
