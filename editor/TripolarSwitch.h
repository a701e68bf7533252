#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A vertical three-position switch (top 0, middle 1, bottom 2). While pressed the handle
    follows the mouse; the position is committed, and reported, only on release. */
class TripolarSwitch : public juce::Component
{
public:
    void setup (const juce::Image& background, const juce::Image& handle, std::function<void (int)> changeFunction);

    /** Sets the committed position without reporting it. */
    void setPosition (int newPosition);
    int getPosition() const noexcept { return position; }
    int getShownPosition() const noexcept { return pressed ? hoverPosition : position; }

    /** The position a mouse height stands for. */
    int positionFromY (float y) const noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    bool pressed = false;
    int hoverPosition = 0;
    int position = 0;
    juce::Image backgroundImage, handleImage;
    std::function<void (int)> onChange;
};
