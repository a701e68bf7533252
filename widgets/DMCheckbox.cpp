/*
 * Binds a switch button to a parameter delegate. setup reads the current value to set the switch's
 * state, makes the checkbox the switch's delegate and sizes the switch to fill the checkbox. Each
 * flip of the switch becomes a begin, change and end gesture on the delegate. Hover over either
 * the checkbox or the switch is reported as the parameter's hover.
 */
#include "widgets/DMCheckbox.h"

void DMCheckbox::setup (int index, DMParameterDelegate* newDelegate, const juce::Image& onPicture,
                        const juce::Image& offPicture, const juce::Image& pressedPicture)
{
    // Without a delegate the switch starts off.
    const bool on = newDelegate != nullptr && newDelegate->getParameterValue (index) >= 0.5f;
    toggle.setup (onPicture, offPicture, on, this);
    toggle.setPressedImage (pressedPicture);
    addAndMakeVisible (toggle);
    setParameterIndex (index);
    setDelegate (newDelegate);
    resized();
}

void DMCheckbox::setValue (float newValue, bool shouldRepaint)
{
    // The comparison is exact, so repeating the same value skips the switch update and the
    // repaint.
    if (newValue == value)
        return;
    value = newValue;
    // Without a repaint only the stored value changes, and the switch keeps showing its previous
    // state.
    if (shouldRepaint)
    {
        toggle.setOn (newValue >= 0.5f);
        toggle.repaint();
    }
}

void DMCheckbox::setValue (float newValue)
{
    if (newValue == value)
        return;
    value = newValue;
    toggle.setOn (newValue >= 0.5f);
    toggle.repaint();
}

void DMCheckbox::switchChanged (DMSwitchButton*, bool on)
{
    const float newValue = on ? 1.0f : 0.0f;
    if (delegate != nullptr)
    {
        delegate->parameterGestureBegan (this, parameterIndex);
        // The delegate sees the new value before the checkbox stores it. The value is stored even
        // when there is no delegate.
        delegate->parameterChanged (this, parameterIndex, newValue);
    }
    if (newValue != value)
        value = newValue;
    if (delegate != nullptr)
        delegate->parameterGestureEnded (this, parameterIndex);
}

void DMCheckbox::mouseEnter (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->parameterMouseEntered (this, parameterIndex);
}

void DMCheckbox::mouseExit (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->parameterMouseExited (this, parameterIndex);
}

void DMCheckbox::switchMouseEntered (DMSwitchButton*)
{
    if (delegate != nullptr)
        delegate->parameterMouseEntered (this, parameterIndex);
}

void DMCheckbox::switchMouseExited (DMSwitchButton*)
{
    if (delegate != nullptr)
        delegate->parameterMouseExited (this, parameterIndex);
}

void DMCheckbox::resized()
{
    toggle.setBounds (getLocalBounds());
}
