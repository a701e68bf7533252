/*
 * Renders notes through a processor offline and measures the result. `play` drives the processor
 * in fixed blocks of `blockSize` at `sampleRate`, sends every note-on at sample 0 of the first
 * block and copies each block into one stereo buffer. `measure` reads that buffer once for its
 * peak and RMS figures, then in overlapping windowed frames for its spectral centroid.
 */
#include "ChordProbe.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

const std::vector<int> ChordProbe::referenceChord { 48, 52, 55, 60 };

juce::AudioBuffer<float> ChordProbe::play (MarluneAudioProcessor& processor, const std::vector<int>& notes,
                                           int velocity, double seconds)
{
    processor.prepareToPlay (sampleRate, blockSize);
    // For example, 2 seconds gives 88200 samples: 172 full blocks of 512, then a last block of
    // 136.
    const int total = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> out (2, total);
    juce::AudioBuffer<float> block (2, blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        juce::MidiBuffer midi;
        // The notes are started once and held; no note-off is ever sent, so the release is not
        // part of the render.
        if (start == 0)
            for (int note : notes)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
        // The last block is usually shorter, so the buffer is shrunk to `n` to keep `processBlock`
        // from running past `total`.
        block.setSize (2, n, false, false, true);
        processor.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, block, ch, 0, n);
    }
    // Clears the held voices so the next render on this processor starts silent.
    processor.stopAllSound();
    return out;
}

ChordProbe::Measure ChordProbe::measure (const juce::AudioBuffer<float>& audio)
{
    Measure m;
    const int n = audio.getNumSamples();
    if (n == 0)
        return m;

    double sumLeft = 0.0, sumRight = 0.0, sustain = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float l = audio.getSample (0, i);
        const float r = audio.getSample (1, i);
        m.finite = m.finite && std::isfinite (l) && std::isfinite (r);
        m.peak = std::max (m.peak, std::max (std::abs (l), std::abs (r)));
        sumLeft += (double) l * l;
        sumRight += (double) r * r;
        // The second half holds the steady sustain. For an odd `n` such as 5, samples 2 to 4
        // count, which is the `n - n / 2` divided by below.
        if (i >= n / 2)
            sustain += 0.5 * ((double) l * l + (double) r * r);
    }
    m.rmsLeft = (float) std::sqrt (sumLeft / n);
    m.rmsRight = (float) std::sqrt (sumRight / n);
    m.sustainRms = (float) std::sqrt (sustain / (n - n / 2));

    // the centroid of the magnitude spectrum averaged over Hann-windowed frames
    constexpr int order = 12;
    constexpr int size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window (size, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<double> magnitude (size / 2, 0.0);
    // Twice the frame size because JUCE's frequency-only transform works in place and needs 2 ×
    // size floats.
    std::vector<float> frame (2 * size);
    // Frames of 4096 samples with a hop of 2048; a render shorter than 4096 samples gives no
    // frame, and the centroid stays 0.
    for (int start = 0; start + size <= n; start += size / 2)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < size; ++i)
            frame[(size_t) i] = audio.getSample (0, start + i) + audio.getSample (1, start + i);
        window.multiplyWithWindowingTable (frame.data(), size);
        fft.performFrequencyOnlyForwardTransform (frame.data());
        for (int k = 0; k < size / 2; ++k)
            magnitude[(size_t) k] += frame[(size_t) k];
    }
    double weighted = 0.0, total = 0.0;
    // Bin 0 (DC) is skipped. Bin k lies at k × 44100 / 4096, about 10.77 Hz per bin.
    for (int k = 1; k < size / 2; ++k)
    {
        weighted += magnitude[(size_t) k] * k * sampleRate / size;
        total += magnitude[(size_t) k];
    }
    m.centroidHz = total > 0.0 ? (float) (weighted / total) : 0.0f;
    return m;
}
