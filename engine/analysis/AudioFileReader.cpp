#include "engine/analysis/AudioFileReader.h"

#include "engine/storage/AppDataFolder.h"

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

    juce::String hertz (double rate)
    {
        if (! std::isfinite (rate))
            return "unknown";
        return rate == std::floor (rate) ? juce::String ((juce::int64) rate) : juce::String (rate, 1);
    }

    bool refuse (AudioFileReader::Refusal* why, AudioFileReader::Failure failure, const juce::String& reason)
    {
        if (why != nullptr)
            *why = { failure, reason };
        return false;
    }

    /** The checks before anything is opened: only a regular file with an extension a format claims. */
    bool mayOpen (const juce::File& file, AudioFileReader::Refusal* why)
    {
        using F = AudioFileReader::Failure;
        if (file == juce::File() || ! file.exists())
            return refuse (why, F::missing, "no such file");
        if (file.isDirectory())
            return refuse (why, F::notAFile, "it is a folder");
        // a pipe or a device passes for a file by name, but opening one can block for good
        if (! veltora::AppDataFolder::isRegularFile (file))
            return refuse (why, F::notAFile, "not a regular file (a pipe or a device)");

        const auto extension = file.getFileExtension();
        if (formats().findFormatForFileExtension (extension) == nullptr)
            return refuse (why, F::unsupportedFormat,
                           extension.isEmpty() ? juce::String ("unsupported format (the name has no extension)")
                                               : "unsupported format (no reader for " + extension.toLowerCase()
                                                     + " files)");
        return true;
    }

    std::unique_ptr<juce::AudioFormatReader> openReader (const juce::File& file, AudioFileReader::Refusal* why)
    {
        if (! mayOpen (file, why))
            return {};
        std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (file));
        if (reader == nullptr)
        {
            const auto* format = formats().findFormatForFileExtension (file.getFileExtension());
            refuse (why, AudioFileReader::Failure::notAudio,
                    "not an audio file (its content is not a readable " + format->getFormatName() + ")");
        }
        return reader;
    }
}

std::optional<AudioFileReader::Mono> AudioFileReader::readAudioFileMono (const juce::File& file,
                                                                      const std::function<bool()>& shouldStop,
                                                                      Refusal* why)
{
    auto reader = openReader (file, why);
    if (reader == nullptr)
        return std::nullopt;

    const auto fail = [why] (Failure failure, const juce::String& reason) -> std::optional<Mono> {
        refuse (why, failure, reason);
        return std::nullopt;
    };

    const int64_t length = reader->lengthInSamples;
    const double rate = reader->sampleRate;
    if (length <= 0 || reader->numChannels < 1)
        return fail (Failure::noSamples, "no samples");
    if (length > maxSamples)
        return fail (Failure::tooLong, "too long (" + juce::String (length) + " samples, at most "
                                           + juce::String (maxSamples) + ")");
    if (! std::isfinite (rate) || rate < minRate || rate > maxRate)
        return fail (Failure::rateOutOfRange, "sample rate " + hertz (rate) + " Hz out of range ("
                                                  + hertz (minRate) + " to " + hertz (maxRate) + " Hz)");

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
            return fail (Failure::stopped, {});

        const int n = (int) std::min<int64_t> (readBlock, length - start);
        mono.samples.resize ((size_t) (start + n));
        float* block = mono.samples.data() + start;
        float* channels[] = { block };
        if (! reader->read (channels, 1, start, n))
            return fail (Failure::readError, "unreadable (its samples could not be read)");

        for (int i = 0; i < n; ++i)
            if (! std::isfinite (block[i]))
                block[i] = 0.0f;
    }

    return mono;
}

bool AudioFileReader::canOpen (const juce::File& file)
{
    return openReader (file, nullptr) != nullptr;
}

juce::String AudioFileReader::getSupportedWildcard()
{
    return formats().getWildcardForAllFormats();
}
