#pragma once

// Recordings made to be refused or to hold nothing to analyse, in a temporary folder of their own,
// with what the analysis must say of each. The analysis tests and the analyser tool's tests share
// the table, so both roads are held to the same answers.

#include "engine/analysis/AudioFileReader.h"
#include "engine/analysis/RecordingAnalysis.h"
#include "tests/support/NamedPipe.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace crafted
{
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("veltora_crafted");
};

/** A one-channel WAV file of the samples (16-bit, or 32-bit float with bits = 32). */
inline juce::File writeWav (const juce::File& file, const std::vector<float>& samples, double rate, int bits = 16)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, bits, {}, 0));
    if (writer == nullptr)
        return {};
    const float* channels[] = { samples.data() };
    if (! samples.empty())
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    return file;
}

inline std::vector<float> sine (double hz, double rate, double seconds, float level = 0.5f)
{
    std::vector<float> s ((size_t) (rate * seconds));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate);
    return s;
}

/** What a recording tool writes for a muted input with its default dither: 16-bit samples of
    -1, 0 or +1 (a triangular spread), about -90 dBFS. */
inline std::vector<float> dither (double rate, double seconds)
{
    juce::Random random (1234);
    std::vector<float> s ((size_t) (rate * seconds));
    for (auto& v : s)
        v = (float) (random.nextInt (2) + random.nextInt (2) - 1) / 32767.0f;
    return s;
}

/** The signal shifted by a DC offset, as a muted input with an offset records it. */
inline std::vector<float> withOffset (std::vector<float> s, float offset)
{
    for (auto& v : s)
        v += offset;
    return s;
}

/** A falling saw of the given peak level. */
inline std::vector<float> saw (double hz, double rate, double seconds, float level)
{
    std::vector<float> s ((size_t) (rate * seconds));
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double phase = hz * (double) i / rate;
        s[i] = level * (float) (1.0 - 2.0 * (phase - std::floor (phase)));
    }
    return s;
}

struct Recording
{
    const char* name;
    juce::File file;
    RecordingAnalysis::Status status;
    AudioFileReader::Failure failure;   // none for what is read but holds nothing
};

/** Does the format that claims the file open its header (what a hovering drag is tested with)? The
    header's length and rate are refused only by the full read, which then says why. */
inline bool headerOpens (AudioFileReader::Failure failure)
{
    using F = AudioFileReader::Failure;
    return failure == F::none || failure == F::noSamples || failure == F::tooLong || failure == F::rateOutOfRange;
}

/** The table, made on construction. The pipe is a real fifo: code that opens it blocks. */
struct Recordings
{
    using S = RecordingAnalysis::Status;
    using F = AudioFileReader::Failure;

    Recordings()
    {
        const auto at = [this] (const char* name) { return temp.folder.getChildFile (name); };
        const float nan = std::numeric_limits<float>::quiet_NaN();

        auto notAudio = at ("notes.wav");
        notAudio.replaceWithText ("this is not audio at all");
        auto folderNamedWav = at ("take.wav");
        folderNamedWav.createDirectory();
       #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        pipe = std::make_unique<NamedPipe> (at ("pipe.wav"));
       #endif
        auto m4a = at ("voice.m4a");
        writeWav (at ("tone.wav"), sine (440.0, 44100.0, 0.5), 44100.0).copyFileTo (m4a);

        all = {
            { "one sample",         writeWav (at ("one.wav"), { 0.5f }, 44100.0),                         S::noPitchedSound, F::none },
            { "pure DC",            writeWav (at ("dc.wav"), std::vector<float> (88200, 0.5f), 44100.0), S::noPitchedSound, F::none },
            { "all NaN",            writeWav (at ("nan.wav"), std::vector<float> (44100, nan), 44100.0, 32),
                                                                                                          S::noPitchedSound, F::none },
            { "ten minutes silent", writeWav (at ("silence.wav"), std::vector<float> (8000 * 600, 0.0f), 8000.0),
                                                                                                          S::noPitchedSound, F::none },
            { "0.2 s of dither",    writeWav (at ("dither-short.wav"), dither (44100.0, 0.2), 44100.0), S::noPitchedSound, F::none },
            { "3 s of dither",      writeWav (at ("dither.wav"), dither (44100.0, 3.0), 44100.0),       S::noPitchedSound, F::none },
            // -60 dBFS of offset under it: the loudest sample is far above the floor, the sound is not
            { "3 s of dither on a DC offset", writeWav (at ("dither-offset.wav"), withOffset (dither (48000.0, 3.0), 0.001f), 48000.0),
                                                                                                          S::noPitchedSound, F::none },
            { "not an audio file",  notAudio,                                                             S::unreadable, F::notAudio },
            { "folder named .wav",  folderNamedWav,                                                       S::unreadable, F::notAFile },
            { "no such file",       at ("missing.wav"),                                                   S::unreadable, F::missing },
            { "no reader for .m4a", m4a,                                                                  S::unreadable, F::unsupportedFormat },
            { "no samples",         writeWav (at ("empty.wav"), {}, 44100.0),                             S::unreadable, F::noSamples },
            { "rate too low",       writeWav (at ("slow.wav"), sine (440.0, 4000.0, 1.0), 4000.0),       S::unreadable, F::rateOutOfRange },
            { "rate too high",      writeWav (at ("fast.wav"), sine (440.0, 768000.0, 0.1), 768000.0),   S::unreadable, F::rateOutOfRange },
        };
       #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        if (pipe->exists())
            all.push_back ({ "fifo named .wav", at ("pipe.wav"), S::unreadable, F::notAFile });
       #endif
    }

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    /** Runs `job`; false when it blocked on the fifo (which is then released so the job can end). */
    bool runsWithoutBlocking (const std::function<void()>& job) const
    {
        return NamedPipe::runsWithoutBlocking (job, { pipe.get() });
    }

    std::unique_ptr<NamedPipe> pipe;
   #else
    bool runsWithoutBlocking (const std::function<void()>& job) const { job(); return true; }
   #endif
    TempFolder temp;
    std::vector<Recording> all;
};
} // namespace crafted
