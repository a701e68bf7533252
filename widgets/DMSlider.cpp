/*
 * A fader that maps a 0..1 value to a thumb position along its axis. It paints from images when a
 * thumb image is set, or as a plain line with a rounded box otherwise. Drags become value changes
 * through applyUserValue, scaled by the component's length, while setValue only stores the value
 * and repaints.
 */
#include "widgets/DMSlider.h"

DMSlider::DMSlider()
{
    value = 0.5f;
}

void DMSlider::setup (int index, DMParameterDelegate* newDelegate, const juce::Image& thumb, int newThumbHeight,
                      const juce::Image& track, float newTrackSize)
{
    setParameterIndex (index);
    setDelegate (newDelegate);
    horizontal = false;
    thumbImage = thumb;
    thumbWidth = 32.0f;
    thumbHeight = (float) newThumbHeight;
    // An invalid track image leaves the earlier track settings as they were.
    if (track.isValid())
    {
        hasTrack = true;
        trackImage = track;
        // The size is truncated to whole pixels, so 6.8 becomes 6.
        trackSize = (float) (int) newTrackSize;
    }
}

void DMSlider::setValue (float newValue)
{
    value = newValue;
    repaint();
}

void DMSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // The delta is taken from the previous drag position, which is then updated, so each event
    // adds only its own movement.
    const auto position = e.position.roundToInt();
    const auto delta = position - lastMousePosition;
    lastMousePosition = position;

    const float fine = e.mods.isAltDown() ? 0.1f : 1.0f;
    if (horizontal)
        applyUserValue (value + (float) delta.x * fine / juce::jmax (60.0f, (float) getWidth()));
    else
        applyUserValue (value - (float) delta.y * fine / juce::jmax (60.0f, (float) getHeight()));
}

juce::Rectangle<float> DMSlider::getThumbBounds() const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (horizontal)
        return { (w - thumbWidth) * value, h / 2 - thumbHeight / 2, thumbWidth, thumbHeight };
    return { w / 2 - thumbWidth / 2, (1.0f - value) * (h - thumbHeight), thumbWidth, thumbHeight };
}

void DMSlider::paint (juce::Graphics& g)
{
    if (! thumbImage.isValid())
    {
        paintDefaultSlider (g);
        return;
    }

    const float w = (float) getWidth(), h = (float) getHeight();
    if (hasTrack)
    {
        // The track is inset by half the thumb size at each end, so it spans exactly the path of
        // the thumb's centre.
        const auto track = horizontal ? juce::Rectangle<float> (thumbWidth / 2, h / 2 - trackSize / 2, w - thumbWidth, trackSize)
                                      : juce::Rectangle<float> (w / 2 - trackSize / 2, thumbHeight / 2, trackSize, h - thumbHeight);
        g.drawImage (trackImage, track, juce::RectanglePlacement::stretchToFit);
    }
    g.drawImage (thumbImage, getThumbBounds(), juce::RectanglePlacement::stretchToFit);
}

void DMSlider::paintDefaultSlider (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (colour);
    if (horizontal)
        g.fillRect (thumbWidth / 2, h / 2 - 1, w - thumbWidth, 2.0f);
    else
        g.fillRect (w / 2 - 1, thumbHeight / 2, 2.0f, h - thumbHeight);
    g.fillRoundedRectangle (getThumbBounds(), 3.0f);
}
