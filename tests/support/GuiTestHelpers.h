#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Drives a component's mouse handlers directly, without a window or display: positions are in
    the component's own coordinates, and a press/drag/release sequence keeps its press point. */
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& target) : component (target) {}

    static constexpr auto alt = juce::ModifierKeys::altModifier;

    void enter (float x = 1.0f, float y = 1.0f);
    void exit (float x = -1.0f, float y = -1.0f);
    void press (float x, float y, int modifiers = 0);
    void drag (float x, float y, int modifiers = 0);
    void release (float x, float y, int modifiers = 0);
    /** A press and release at one point. */
    void click (float x, float y, int modifiers = 0);
    void doubleClick (float x, float y, int modifiers = 0);
    void wheel (float deltaY, int modifiers = 0);

private:
    juce::MouseEvent makeEvent (juce::Point<float> position, int modifiers, int clicks, bool dragged,
                                bool buttonDown) const;

    juce::Component& component;
    juce::Point<float> downPosition;
    juce::Time downTime;
};

/** The component drawn into an ARGB image at `scale` (no window needed). */
juce::Image renderComponent (juce::Component& component, float scale = 1.0f);

/** A pixel as an unpremultiplied colour; transparent outside the image. */
juce::Colour pixelAt (const juce::Image& image, int x, int y);

/** True when some pixel in the rectangle is not fully transparent. */
bool hasInk (const juce::Image& image, juce::Rectangle<int> area);

/** True when some opaque pixel in the rectangle has the colour, each of red, green and blue within
    `tolerance` (edges are smoothed, so a drawn colour shows exactly only inside its shapes). */
bool hasColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6);

/** A typeface compiled into the module, so text in pixel tests does not depend on system fonts. */
juce::Font embeddedTestFont (float height);

/** Writes the image as <build>/snapshots/<folder>/<name>.png, for a person to look at. */
void saveSnapshot (const juce::Image& image, const juce::String& folder, const juce::String& name);
