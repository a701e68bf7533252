/*
 * Turns a press or drag along the strip into a position from 0 to 0.999, maps it through the
 * zone's curve, and reports the start, moves and stop of the audition to the delegate. Until setup
 * supplies a zone and a delegate, presses only move the marker that paint draws.
 */
#include "modeleditor/BucketPreviewPlayer.h"

#include "engine/envelope/BreakpointEnvelope.h"

void BucketPreviewPlayer::setup (Delegate* d, Marlune::Bucket* zone, BreakpointEnvelope* zoneCurve)
{
    delegate = d;
    active = zone;
    curve = zoneCurve;
}

// The strip keeps a 4 px left inset within a 10 px total margin, matching paint: a width of 110
// gives a span of 100, so x 54 reads 0.5.
float BucketPreviewPlayer::stripPosition (const juce::MouseEvent& e) const noexcept
{
    const float span = (float) getWidth() - 10.0f;
    if (span <= 0.0f)
        return 0.0f;
    return juce::jlimit (0.0f, 0.999f, (e.position.x - 4.0f) / span);
}

float BucketPreviewPlayer::curveValue (float p) const noexcept
{
    // the message thread reads the curve's own points: the audio thread owns its snapshot reader
    return curve != nullptr ? curve->evaluateEditable (p) : p;
}

void BucketPreviewPlayer::mouseDown (const juce::MouseEvent& e)
{
    position = stripPosition (e);
    if (active != nullptr && delegate != nullptr)
        delegate->previewStarted (curveValue (position));
    repaint();
}

void BucketPreviewPlayer::mouseDrag (const juce::MouseEvent& e)
{
    position = stripPosition (e);
    // Moves are capped just below 1 even when the curve returns 1.
    if (active != nullptr && delegate != nullptr)
        delegate->previewMoved (juce::jmin (0.9999f, curveValue (position)));
    repaint();
}

void BucketPreviewPlayer::mouseUp (const juce::MouseEvent&)
{
    // -1 hides the marker and marks that nothing is playing.
    position = -1.0f;
    if (delegate != nullptr)
        delegate->previewStopped();
    repaint();
}

void BucketPreviewPlayer::paint (juce::Graphics& g)
{
    if (position < 0.0f || getHeight() <= 10)
        return;
    const float x = ((float) getWidth() - 10.0f) * position + 4.0f;
    g.setColour (juce::Colour (0xffe8dc61));
    g.fillRect (x, 6.0f, 1.0f, (float) getHeight() - 10.0f);
}
