/*
 * A three-position vertical switch. Presses and drags track the position under the pointer, and
 * release commits that position, calling onChange only when it differs from the current one.
 * setPosition sets the position from code without calling onChange.
 */
#include "editor/TripolarSwitch.h"

void TripolarSwitch::setup (const juce::Image& background, const juce::Image& handle, std::function<void (int)> changeFunction)
{
    backgroundImage = background;
    handleImage = handle;
    onChange = std::move (changeFunction);
}

void TripolarSwitch::setPosition (int newPosition)
{
    position = juce::jlimit (0, 2, newPosition);
    repaint();
}

int TripolarSwitch::positionFromY (float y) const noexcept
{
    const float middle = (float) getHeight() / 2.0f;
    // A 12-pixel band around the middle selects 1; with height 32, y below 10 gives 0 and y above
    // 22 gives 2.
    if (y < middle - 6.0f)
        return 0;
    if (y > middle + 6.0f)
        return 2;
    return 1;
}

void TripolarSwitch::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    hoverPosition = positionFromY (e.position.y);
    repaint();
}

void TripolarSwitch::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressed)
        return;
    hoverPosition = positionFromY (e.position.y);
    repaint();
}

void TripolarSwitch::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    const int p = positionFromY (e.position.y);
    repaint();
    // Releasing over the current position changes nothing and calls nothing.
    if (p == position)
        return;
    position = p;
    if (onChange)
        onChange (p);
}

void TripolarSwitch::paint (juce::Graphics& g)
{
    static constexpr float handleY[] = { 3.0f, 11.0f, 19.0f };
    g.drawImage (backgroundImage, { 0.0f, 0.0f, 16.0f, 32.0f }, juce::RectanglePlacement::stretchToFit);
    g.drawImage (handleImage, { 3.0f, handleY[getShownPosition()], 10.0f, 10.0f }, juce::RectanglePlacement::stretchToFit);
}
