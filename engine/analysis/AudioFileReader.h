#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/** Reads the first channel of an audio file through the registered formats.

    A file is opened by the format that claims its extension (WAV, AIFF, FLAC, Ogg Vorbis, MP3).
    The header's length and rate are not trusted: lengths of 0, negative or beyond `maxSamples`
    and rates outside `minRate`..`maxRate` are refused; samples that are not finite read as 0. */
class AudioFileReader
{
public:
    static constexpr int64_t maxSamples = int64_t (1) << 26;   // about 25 minutes at 44.1 kHz
    static constexpr double minRate = 8000.0;
    static constexpr double maxRate = 384000.0;

    /** Samples read between two polls of the stop test (about 1.5 ms of work). */
    static constexpr int readBlock = 65536;

    struct Mono
    {
        std::vector<float> samples;   // the first channel
        double sampleRate = 0.0;
    };

    /** None when the file cannot be read, or when `shouldStop` (polled after every block) says so. */
    static std::optional<Mono> readAudioFileMono (const juce::File& file,
                                                  const std::function<bool()>& shouldStop = {});

    /** The chooser pattern: every extension a registered format can open, e.g. "*.wav;*.aiff;...". */
    static juce::String getSupportedWildcard();
};
