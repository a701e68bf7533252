#pragma once

#include "widgets/DMParameterComponent.h"

/** A parameter widget the user drags: it reports hovering, brackets each drag in one gesture, moves
    by the wheel (a tenth of the speed with Alt) and resets to the delegate's default on a
    double-click. Subclasses turn the drag into a value in mouseDrag() and hand it to applyUserValue(). */
class DMDraggableParameter : public DMParameterComponent
{
public:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

protected:
    /** Stores a value from the user (limited to 0..1) and reports it. */
    void applyUserValue (float newValue);

    juce::Point<int> lastMousePosition;
};
