/*
 * Turns mouse input into reports to a delegate. Hovering is reported, and press and release
 * bracket a gesture. The wheel nudges the value through applyUserValue, and a double-click resets
 * it to the delegate's default inside a gesture of its own. Each report is skipped without a
 * delegate. A disabled widget still reports hovering but ignores presses, the wheel and
 * double-clicks.
 */
#include "widgets/DMDraggableParameter.h"

void DMDraggableParameter::applyUserValue (float newValue)
{
    // The value is stored and repainted even when there is no delegate to tell.
    value = juce::jlimit (0.0f, 1.0f, newValue);
    if (delegate != nullptr)
        delegate->parameterChanged (this, parameterIndex, value);
    repaint();
}

void DMDraggableParameter::mouseEnter (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->parameterMouseEntered (this, parameterIndex);
    repaint();
}

void DMDraggableParameter::mouseExit (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->parameterMouseExited (this, parameterIndex);
    repaint();
}

void DMDraggableParameter::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    // Kept for subclasses, which measure drag movement from here.
    lastMousePosition = e.position.roundToInt();
    if (delegate != nullptr)
        delegate->parameterGestureBegan (this, parameterIndex);
}

void DMDraggableParameter::mouseUp (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    if (delegate != nullptr)
        delegate->parameterGestureEnded (this, parameterIndex);
}

void DMDraggableParameter::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;
    // A wheel deltaY of 0.1 moves the value by 0.02, or by 0.002 with Alt, before it is limited to
    // 0..1.
    const double factor = e.mods.isAltDown() ? 0.02 : 0.2;
    applyUserValue ((float) ((double) value + (double) wheel.deltaY * factor));
}

void DMDraggableParameter::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isEnabled() || delegate == nullptr)
        return;

    // the default goes in as given, even outside 0..1
    value = delegate->getDefaultValue (parameterIndex);
    delegate->parameterGestureBegan (this, parameterIndex);
    delegate->parameterChanged (this, parameterIndex, value);
    delegate->parameterGestureEnded (this, parameterIndex);
    repaint();
}
