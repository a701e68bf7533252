#pragma once

#include "engine/processor/MarluneAudioProcessor.h"

#include <algorithm>

/** The peak, over both channels, of a note held for `blocks` blocks of 512 samples at 44.1 kHz;
    every sound is stopped afterwards. */
inline float heldNotePeak (MarluneAudioProcessor& p, int note, juce::uint8 velocity, int blocks)
{
    p.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), 0);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            peak = std::max (peak, buffer.getMagnitude (ch, 0, 512));
    }
    p.stopAllSound();
    return peak;
}
