/*
 * Copies voice positions into a fixed array and paints one yellow square per voice along a dark
 * strip.
 */
#include "editor/PlayingNotes.h"

namespace
{
const juce::Colour stripColour (0xff111116);
const juce::Colour markerColour (0xffebdb40);
constexpr float markerSize = 4.0f;
constexpr float stages = 4.0f;
} // namespace

PlayingNotes::PlayingNotes()
{
    setInterceptsMouseClicks (false, false);
}

void PlayingNotes::setPositions (const float* newPositions, int newCount)
{
    // A null array or a negative count shows no squares; a count above 24 keeps only the first 24.
    count = newPositions != nullptr ? juce::jlimit (0, maxVoices, newCount) : 0;
    std::copy (newPositions, newPositions + count, positions);
    repaint();
}

void PlayingNotes::paint (juce::Graphics& g)
{
    g.fillAll (stripColour);
    g.setColour (markerColour);
    const float travel = (float) getWidth() - markerSize;
    for (int i = 0; i < count; ++i)
        g.fillRect (juce::Rectangle<float> (travel * positions[i] / stages - markerSize * 0.5f, 0.0f, markerSize, markerSize));
}
