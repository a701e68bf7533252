#pragma once

#include "engine/processor/MarluneAudioProcessor.h"

#include <vector>

/** Plays held notes through a processor offline and measures what comes out: how loud, how the
    two sides balance and how bright. The patch writer matches the patches' levels with it. */
class ChordProbe
{
public:
    struct Measure
    {
        bool finite = true;
        float peak = 0.0f;                          // both channels, linear
        float rmsLeft = 0.0f, rmsRight = 0.0f;      // the whole render
        float sustainRms = 0.0f;                    // both channels, the second half of the render
        float centroidHz = 0.0f;                    // the spectral centroid of the two channels' sum
    };

    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 512;

    /** C3, E3, G3 and C4 at velocity 100: the chord the factory patches are levelled on. */
    static const std::vector<int> referenceChord;
    static constexpr int referenceVelocity = 100;

    /** Holds the notes from the first sample for `seconds` and returns the stereo output. The
        processor is prepared first and its voices are stopped after. */
    static juce::AudioBuffer<float> play (MarluneAudioProcessor& processor, const std::vector<int>& notes,
                                          int velocity, double seconds);

    static Measure measure (const juce::AudioBuffer<float>& audio);

    static float toDecibels (float gain) { return juce::Decibels::gainToDecibels (gain, -120.0f); }
};
