#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

/** A 16-bit mono sine tone at 44.1 kHz, half of full scale, written in blocks. */
inline void writeTone (const juce::File& f, double hz, double seconds)
{
    const double rate = 44100.0;
    const int64_t total = (int64_t) (rate * seconds);
    constexpr int block = 1 << 16;
    juce::AudioBuffer<float> buffer (1, block);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (f), rate, 1, 16, {}, 0));
    for (int64_t start = 0; start < total; start += block)
    {
        const int n = (int) std::min<int64_t> (block, total - start);
        for (int i = 0; i < n; ++i)
            buffer.setSample (0, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * hz
                                                             * (double) (start + i) / rate)));
        writer->writeFromAudioSampleBuffer (buffer, 0, n);
    }
}

/** A two-second 440 Hz tone, written once for the whole test run. */
inline juce::File toneFile()
{
    static juce::File file = [] {
        auto f = juce::File::createTempFile ("veltora_import_tone.wav");
        writeTone (f, 440.0, 2.0);
        return f;
    }();
    return file;
}
