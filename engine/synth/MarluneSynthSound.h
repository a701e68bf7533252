#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The synthesiser's one sound: it applies to every note on every channel. */
class MarluneSynthSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};
