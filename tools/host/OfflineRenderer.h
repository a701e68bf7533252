#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace veltora::host
{

/** Plays a MIDI sequence through a hosted plug-in, block by block, as a host's offline bounce does. */
class OfflineRenderer
{
public:
    struct Settings
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        // The maximum prepareToPlay is told; 0 means blockSize. Less than blockSize plays a host that
        // sends longer blocks than it announced, as some do.
        int announcedBlockSize = 0;
        double tailSeconds = 2.0;   // rendered after the last event
    };

    struct Result
    {
        juce::int64 numSamples = 0;
        float peak = 0.0f;
        juce::int64 nonFiniteSamples = 0;
    };

    /** Receives each rendered block (its first numSamples samples); returns false to stop with a failure. */
    using Sink = std::function<bool (const juce::AudioBuffer<float>& block, int numSamples)>;

    static constexpr double maxSeconds = 600.0;

    /** Prepares the plug-in, renders the whole sequence (time stamps in seconds) plus the tail, and
        releases it again. False with a message for settings out of range or a failing sink. */
    static bool render (juce::AudioPluginInstance& plugin, const juce::MidiMessageSequence& sequence,
                        const Settings& settings, Result& result, juce::String& error, const Sink& sink = {});

    /** The same, written as a 24-bit WAV file; the file is replaced only when everything succeeded. */
    static bool renderToWav (juce::AudioPluginInstance& plugin, const juce::MidiMessageSequence& sequence,
                             const Settings& settings, const juce::File& out, Result& result, juce::String& error);

    static bool checkSettings (const Settings& settings, juce::String& error);
};

} // namespace veltora::host
