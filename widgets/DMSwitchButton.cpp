/*
 * A two-state toggle that flips on a mouse release inside its bounds. It reports the new state
 * first to its delegate and then to onChange. It draws the on, off or pressed picture at half
 * size, dimmed while pressed when there is no pressed picture. Enter and exit are only forwarded
 * to the delegate.
 */
#include "widgets/DMSwitchButton.h"

void DMSwitchButton::setup (const juce::Image& onPicture, const juce::Image& offPicture, bool initialState, Delegate* d)
{
    onImage = onPicture;
    offImage = offPicture;
    on = initialState;
    delegate = d;
    pressed = false;
    repaint();
}

void DMSwitchButton::setOn (bool shouldBeOn)
{
    // An unchanged state causes no repaint, and the new state is never reported.
    if (on == shouldBeOn)
        return;
    on = shouldBeOn;
    repaint();
}

void DMSwitchButton::mouseEnter (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->switchMouseEntered (this);
}

void DMSwitchButton::mouseExit (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->switchMouseExited (this);
}

void DMSwitchButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void DMSwitchButton::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    const auto p = e.position;
    // A release outside the bounds, after dragging off, clears the pressed look without flipping.
    if (p.x >= 0.0f && p.x <= (float) getWidth() && p.y >= 0.0f && p.y <= (float) getHeight())
    {
        on = ! on;
        // a switch may close the view that owns it, and the switch with it
        const juce::Component::SafePointer<DMSwitchButton> alive (this);
        if (delegate != nullptr)
            delegate->switchChanged (this, on);
        // If the delegate destroyed the switch, no member may be touched any more, onChange
        // included.
        if (alive == nullptr)
            return;
        if (onChange)
        {
            // called through a copy: the handler may destroy the switch and this member with it
            const auto callback = onChange;
            callback (on, this);
        }
        // Returns before repaint so a destroyed component is never used.
        if (alive == nullptr)
            return;
    }
    repaint();
}

void DMSwitchButton::paint (juce::Graphics& g)
{
    if (! onImage.isValid() || ! offImage.isValid())
    {
        paintDefaultSwitch (g);
        return;
    }

    // Without a pressed picture, pressing is shown by drawing the current picture at 80% opacity.
    const bool usePressed = pressed && pressedImage.isValid();
    g.setOpacity (pressed && ! usePressed ? 0.8f : 1.0f);
    const auto& picture = usePressed ? pressedImage : (on ? onImage : offImage);
    const float pw = (float) picture.getWidth(), ph = (float) picture.getHeight();
    const float w = (float) getWidth(), h = (float) getHeight();
    // Each picture is drawn centred at half its pixel size, so a 64x40 picture fills a 32x20 area
    // around the component's centre.
    g.drawImage (picture, juce::Rectangle<float> (w / 2 - pw / 4, h / 2 - ph / 4, pw / 2, ph / 2),
                 juce::RectanglePlacement::stretchToFit);
}

void DMSwitchButton::paintDefaultSwitch (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xa0222222));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    g.setColour (juce::Colour (pressed ? 0xf0f0f0f0 : 0xf0ffffff));
    g.drawText (on ? "On" : "Off", getLocalBounds(), juce::Justification::centred, false);
}
