#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/** Reads the first channel of an audio file through the registered formats.

    A file is opened by the format that claims its extension (WAV, AIFF, FLAC, Ogg Vorbis, MP3).
    Only regular files are opened: a pipe or a device named like a recording would block the open
    or never end. The header's length and rate are not trusted: lengths of 0, negative or beyond
    `maxSamples` and rates outside `minRate`..`maxRate` are refused; samples that are not finite
    read as 0. */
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

    /** Why a file was not read. */
    enum class Failure
    {
        none,
        missing,             // no such file
        notAFile,            // a folder, a pipe, a device
        unsupportedFormat,   // no registered format claims the extension
        notAudio,            // the format that claims the extension cannot open the content
        noSamples,
        tooLong,
        rateOutOfRange,
        readError,           // the samples could not be read (a damaged or vanished file)
        stopped              // the stop test said so
    };

    struct Refusal
    {
        Failure failure = Failure::none;
        juce::String reason;   // for the user, e.g. "sample rate 4000 Hz out of range (8000 to 384000 Hz)"
    };

    /** None when the file cannot be read, or when `shouldStop` (polled after every block) says so;
        `why`, when given, then says why. */
    static std::optional<Mono> readAudioFileMono (const juce::File& file,
                                                  const std::function<bool()>& shouldStop = {},
                                                  Refusal* why = nullptr);

    /** The cheap test for a drag hovering over the drop area: a regular file whose extension a
        registered format claims and whose header it opens. Nothing is read beyond that. */
    static bool canOpen (const juce::File& file);

    /** The chooser pattern: every extension a registered format of this build can open, e.g.
        "*.wav;*.bwf;*.aiff;*.aif;*.flac;*.ogg;*.mp3". */
    static juce::String getSupportedWildcard();
};
