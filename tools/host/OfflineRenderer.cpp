/*
 * Renders a MIDI sequence through a plug-in offline. checkSettings guards both entry points.
 * render prepares the plug-in, then walks the sequence in blocks of blockSize, placing each event
 * at its sample offset inside the block it falls in. It measures peak and non-finite samples and
 * hands each block to an optional sink. renderToWav supplies a sink that writes a 24-bit WAV into
 * a temporary file, which replaces the target only after everything succeeded.
 */
#include "OfflineRenderer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace veltora::host
{

bool OfflineRenderer::checkSettings (const Settings& s, juce::String& error)
{
    // Each test is written as a negated range so that NaN fails too; a NaN sample rate, for
    // instance, is rejected by the first test.
    if (! (s.sampleRate >= 8000.0 && s.sampleRate <= 384000.0))
        error = "sample rate must lie between 8000 and 384000 Hz";
    else if (s.blockSize < 1 || s.blockSize > 1 << 20)
        error = "block size must lie between 1 and 1048576";
    else if (s.announcedBlockSize < 0 || s.announcedBlockSize > 1 << 20)
        error = "announced block size must lie between 0 and 1048576";
    else if (! (s.tailSeconds >= 0.0 && s.tailSeconds <= 60.0))
        error = "tail must lie between 0 and 60 seconds";
    else
        return true;
    return false;
}

bool OfflineRenderer::render (juce::AudioPluginInstance& plugin, const juce::MidiMessageSequence& sequence,
                              const Settings& s, Result& result, juce::String& error, const Sink& sink)
{
    result = {};
    if (! checkSettings (s, error))
        return false;

    // A negative end time counts as 0, so an empty sequence renders only the tail.
    const double end = juce::jmax (0.0, sequence.getEndTime()) + s.tailSeconds;
    // The negated form also rejects NaN.
    if (! (end <= maxSeconds))
    {
        error = "the MIDI sequence is longer than " + juce::String (maxSeconds) + " seconds";
        return false;
    }

    // Rounded up so the tail is never cut short. For example, the built-in 2.6 s phrase plus the
    // default 2.0 s tail at 48000 Hz gives 220800 samples.
    const auto totalSamples = (juce::int64) std::ceil (end * s.sampleRate);
    // The plug-in is told announced as its maximum, while the loop below still sends blocks of
    // blockSize.
    const int announced = s.announcedBlockSize > 0 ? s.announcedBlockSize : s.blockSize;
    plugin.setRateAndBufferSizeDetails (s.sampleRate, announced);
    plugin.prepareToPlay (s.sampleRate, announced);

    // The buffer covers inputs as well as outputs; it is cleared each block, so every input hears
    // silence.
    const int numChannels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (numChannels, s.blockSize);
    juce::MidiBuffer midi;
    int nextEvent = 0;
    bool ok = true;

    // The last block is shorter. 220800 samples at 512 is 431 full blocks, then one block of 128.
    for (juce::int64 pos = 0; pos < totalSamples && ok; pos += s.blockSize)
    {
        const int n = (int) juce::jmin ((juce::int64) s.blockSize, totalSamples - pos);
        // Reallocation is avoided, so a shorter final block reuses the same memory.
        buffer.setSize (numChannels, n, false, false, true);
        buffer.clear();
        midi.clear();

        // nextEvent carries over between blocks, so each event is taken exactly once, in sequence
        // order. At 48000 Hz, an event at 0.4 s lands on sample 19200; that is in the block
        // starting at 18944, at offset 256.
        for (; nextEvent < sequence.getNumEvents(); ++nextEvent)
        {
            const auto& message = sequence.getEventPointer (nextEvent)->message;
            const auto at = (juce::int64) std::llround (juce::jmax (0.0, message.getTimeStamp()) * s.sampleRate);
            if (at >= pos + n)
                break;
            // Meta events such as tempo or track names are consumed but not sent. The offset is
            // clamped into the block, so an event that rounds before pos goes to offset 0.
            if (! message.isMetaEvent())
                midi.addEvent (message, (int) juce::jlimit ((juce::int64) 0, (juce::int64) n - 1, at - pos));
        }

        plugin.processBlock (buffer, midi);

        // The peak and the non-finite count cover every channel of the buffer, but only its first
        // n samples.
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            const auto* data = buffer.getReadPointer (c);
            for (int i = 0; i < n; ++i)
            {
                if (! std::isfinite (data[i]))
                    ++result.nonFiniteSamples;
                else
                    result.peak = juce::jmax (result.peak, std::abs (data[i]));
            }
        }
        result.numSamples += n;

        // Without a sink, rendering only measures. A sink that returns false ends the loop after
        // this block.
        if (sink && ! sink (buffer, n))
        {
            error = "writing the rendered audio failed";
            ok = false;
        }
    }

    // Runs on failure too, so the plug-in is always released after prepareToPlay.
    plugin.releaseResources();
    return ok;
}

bool OfflineRenderer::renderToWav (juce::AudioPluginInstance& plugin, const juce::MidiMessageSequence& sequence,
                                   const Settings& s, const juce::File& out, Result& result, juce::String& error)
{
    if (! checkSettings (s, error))
        return false;

    // The WAV file gets one channel per plug-in output.
    const int numChannels = plugin.getTotalNumOutputChannels();
    if (numChannels < 1)
    {
        error = "the plug-in has no output channels";
        return false;
    }

    // Writes into a temporary file next to the target, so a failed render leaves the target
    // untouched.
    juce::TemporaryFile temporary (out);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (! stream->openedOk())
        {
            error = "cannot write " + out.getFullPathName();
            return false;
        }
        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), s.sampleRate, (unsigned int) numChannels, 24, {}, 0));
        if (writer == nullptr)
        {
            error = "cannot create a WAV writer for " + out.getFullPathName();
            return false;
        }
        // Ownership moves to the writer only once it exists. Any earlier return lets the
        // unique_ptr delete the stream.
        stream.release(); // the writer owns it now
    }

    const bool rendered = render (plugin, sequence, s, result, error,
                                  [&] (const juce::AudioBuffer<float>& block, int n)
                                  { return writer->writeFromAudioSampleBuffer (block, 0, n); });
    // Closed before the result is checked, so the file is complete before it replaces the target.
    // On failure, the temporary file is left for TemporaryFile to remove.
    writer.reset(); // finishes the header
    if (! rendered)
        return false;

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + out.getFullPathName();
        return false;
    }
    return true;
}

} // namespace veltora::host
