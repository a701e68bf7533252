/*
 * Helpers for widget tests. MouseDriver builds mouse events by hand and calls the target's
 * handlers directly. The image helpers read pixels from snapshots rendered without a window. press
 * records the down position and time that every later event carries, so drags and releases report
 * that press point until the next press.
 */
#include "tests/support/GuiTestHelpers.h"

#include "widgets/DMSharedFonts.h"

juce::MouseEvent MouseDriver::makeEvent (juce::Point<float> position, int modifiers, int clicks, bool dragged,
                                         bool buttonDown) const
{
    // Only press and drag pass buttonDown, so only their events carry the left-button flag;
    // releases, wheel, enter and exit events carry just the given modifiers.
    auto mods = juce::ModifierKeys (modifiers);
    if (buttonDown)
        mods = mods.withFlags (juce::ModifierKeys::leftButtonModifier);

    // The component is both event and originating component, so positions stay in its own
    // coordinates, and the last press's point and time ride along as the mouse-down data.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time::getCurrentTime(),
                             downPosition, downTime, clicks, dragged);
}

void MouseDriver::enter (float x, float y)
{
    component.mouseEnter (makeEvent ({ x, y }, 0, 0, false, false));
}

void MouseDriver::exit (float x, float y)
{
    component.mouseExit (makeEvent ({ x, y }, 0, 0, false, false));
}

void MouseDriver::press (float x, float y, int modifiers)
{
    downPosition = { x, y };
    downTime = juce::Time::getCurrentTime();
    component.mouseDown (makeEvent ({ x, y }, modifiers, 1, false, true));
}

void MouseDriver::drag (float x, float y, int modifiers)
{
    // downPosition is left alone, so a press at (10, 10) then a drag to (30, 10) reports a
    // distance of 20 from the drag start.
    component.mouseDrag (makeEvent ({ x, y }, modifiers, 1, true, true));
}

void MouseDriver::release (float x, float y, int modifiers)
{
    component.mouseUp (makeEvent ({ x, y }, modifiers, 1, false, false));
}

void MouseDriver::click (float x, float y, int modifiers)
{
    press (x, y, modifiers);
    release (x, y, modifiers);
}

void MouseDriver::doubleClick (float x, float y, int modifiers)
{
    // the framework's order: down, up, down, up, then the double-click (Component::internalMouseUp)
    click (x, y, modifiers);
    // The second press moves the down point but keeps downTime from the first press.
    downPosition = { x, y };
    component.mouseDown (makeEvent ({ x, y }, modifiers, 2, false, true));
    component.mouseUp (makeEvent ({ x, y }, modifiers, 2, false, false));
    component.mouseDoubleClick (makeEvent ({ x, y }, modifiers, 2, false, false));
}

void MouseDriver::wheel (float deltaY, int modifiers)
{
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    // The wheel event sits at (1, 1), inside any component at least two pixels wide and high.
    component.mouseWheelMove (makeEvent ({ 1.0f, 1.0f }, modifiers, 0, false, false), details);
}

juce::Image renderComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    // An invalid image or a point outside it gives transparent black, so the scanners below accept
    // rectangles reaching past the image edge.
    if (! image.isValid() || x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return juce::Colours::transparentBlack;
    return image.getPixelAt (x, y);
}

bool hasInk (const juce::Image& image, juce::Rectangle<int> area)
{
    // Stops at the first pixel with any alpha; an empty rectangle gives false.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (pixelAt (image, x, y).getAlpha() != 0)
                return true;
    return false;
}

bool hasColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    // The limit applies to each channel separately: with tolerance 6, a pixel red of 200 matches
    // 206 but not 207.
    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = pixelAt (image, x, y);
            // Only fully opaque pixels count, since smoothed edge pixels are blended with what
            // lies under them.
            if (p.getAlpha() == 0xff && near (p.getRed(), colour.getRed()) && near (p.getGreen(), colour.getGreen())
                && near (p.getBlue(), colour.getBlue()))
                return true;
        }
    return false;
}

juce::Font embeddedTestFont (float height)
{
    return getRobotoMonoMediumFont().withHeight (height);
}

void saveSnapshot (const juce::Image& image, const juce::String& folder, const juce::String& name)
{
    const auto directory = juce::File (VELTORA_BUILD_DIR).getChildFile ("snapshots").getChildFile (folder);
    directory.createDirectory();
    const auto file = directory.getChildFile (name + ".png");
    // A FileOutputStream appends to an existing file, so the old snapshot is deleted first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
