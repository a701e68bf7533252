#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The strip under an envelope that marks where each sounding voice is on it: one small square per
    voice, at its position 0..4 in stage units. It ignores the mouse. */
class PlayingNotes : public juce::Component
{
public:
    static constexpr int maxVoices = 24;

    PlayingNotes();

    /** Copies the positions of up to 24 voices (a negative count shows none) and repaints. */
    void setPositions (const float* positions, int count);

    int getCount() const noexcept { return count; }
    float getPosition (int i) const noexcept { return positions[juce::jlimit (0, maxVoices - 1, i)]; }

    void paint (juce::Graphics&) override;

private:
    int count = 0;
    float positions[maxVoices] {};
};
