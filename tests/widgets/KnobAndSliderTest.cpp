/*
 * Drives DMImageKnob and DMSlider through synthesised mouse input and checks their values and the
 * began/changed/ended gesture calls. It also checks the MarluneKnob layout, step rounding and
 * drawing, and the picture MarluneSlider shows when inactive. FakeParameterDelegate records every
 * call with its kind, parameter index and value, and MouseDriver feeds press, drag, release, wheel
 * and double-click events straight to a component.
 */
#include "tests/support/FakeParameterDelegate.h"
#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMImageKnob.h"
#include "widgets/DMSlider.h"
#include "widgets/MarluneKnob.h"
#include "widgets/MarluneSlider.h"

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;

TEST (DMImageKnob, DragMovesByPixelsTimesSensitivityOverHeight)
{
    struct Case { int height; float dy; int mods; float expected; };
    // Dragging up raises the value from 0 by pixels × 0.45 / divisor. Per these cases the divisor
    // is 60 for a 40-pixel knob and the height for a 120-pixel one: 100 × 0.45 / 60 = 0.75. Alt
    // scales the change by 0.1, and dragging down from 0 stays clamped at 0.
    const Case cases[] = {
        { 40, -100, 0, 0.75f },              // 100 x 0.45 / 60: small knobs use 60 px
        { 40, -100, MouseDriver::alt, 0.075f },
        { 120, -60, 0, 0.225f },             // 60 x 0.45 / 120
        { 40, 50, 0, 0.0f },                 // clamped at the bottom
    };
    for (const auto& c : cases)
    {
        FakeParameterDelegate d;
        DMImageKnob knob;
        knob.setup (3, {}, &d);
        knob.setBounds (0, 0, 40, c.height);
        MouseDriver m (knob);
        m.press (20, 200, c.mods);
        m.drag (20, 200 + c.dy, c.mods);
        m.release (20, 200 + c.dy, c.mods);
        EXPECT_NEAR (knob.getValue(), c.expected, 1e-5f) << c.height << " " << c.dy;
        // One press-drag-release sends exactly one began, one changed and one ended, each with the
        // parameter index given to setup.
        EXPECT_EQ (d.kinds(), Strings ({ "began", "changed", "ended" }));
        EXPECT_EQ (d.calls[1].index, 3);
    }
}

TEST (DMImageKnob, DragStopsAtTheEndsAndTheNextDragStartsThere)
{
    FakeParameterDelegate d;
    DMImageKnob knob;
    knob.setup (0, {}, &d);
    knob.setBounds (0, 0, 40, 40);
    MouseDriver m (knob);
    // The 200-pixel drag asks for +1.5 and stops at 1. The further drag keeps the value at 1.
    m.press (20, 500);
    m.drag (20, 300); // +1.5 wanted
    m.drag (20, 0);
    EXPECT_EQ (knob.getValue(), 1.0f);
    m.release (20, 0);
    // After release, a new drag starts from the clamped 1, so 20 pixels down gives 1 − 20 × 0.45 /
    // 60 = 0.85.
    m.press (20, 0);
    m.drag (20, 20); // 20 x 0.45 / 60 = 0.15 down from 1
    EXPECT_NEAR (knob.getValue(), 0.85f, 1e-5f);
    for (float v : d.changedValues())
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f);
}

TEST (DMImageKnob, WheelStepsAndDoubleClickDefault)
{
    FakeParameterDelegate d;
    // The delegate's default is applied without clamping to 0..1.
    d.defaults[4] = 1.7f; // outside 0..1 on purpose: taken as is
    DMImageKnob knob;
    knob.setup (4, {}, &d);
    knob.setBounds (0, 0, 40, 40);
    knob.setValue (0.5f);
    MouseDriver m (knob);

    // A wheel delta of 0.1 adds 0.02 to the value, and with alt it adds 0.002. A delta of −100
    // clamps the value at 0.
    m.wheel (0.1f);
    EXPECT_NEAR (knob.getValue(), 0.52f, 1e-6f);
    m.wheel (0.1f, MouseDriver::alt);
    EXPECT_NEAR (knob.getValue(), 0.522f, 1e-6f);
    m.wheel (-100.0f);
    EXPECT_EQ (knob.getValue(), 0.0f);

    d.clear();
    // A hand-built event with a click count of 2 calls mouseDoubleClick directly, apart from
    // MouseDriver.
    knob.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0,
                                             &knob, &knob, {}, {}, {}, 2, false));
    EXPECT_EQ (knob.getValue(), 1.7f);
    EXPECT_EQ (d.kinds(), Strings ({ "began", "changed", "ended" }));
    EXPECT_EQ (d.calls[1].value, 1.7f);

    // reported again even though the value already equals the default
    d.clear();
    // A double-click still sends a changed call even when the value already equals the default.
    MouseDriver (knob).doubleClick (5, 5);
    EXPECT_EQ (d.changedValues().back(), 1.7f);
    EXPECT_EQ (d.kinds().back(), "ended");
}

TEST (DMImageKnob, WithoutDelegateOrWhenDisabledItStaysQuiet)
{
    DMImageKnob lonely;
    lonely.setParameterIndex (2);
    lonely.setBounds (0, 0, 40, 40);
    lonely.setValue (0.25f);
    MouseDriver m (lonely);
    // With no delegate, a double-click has no default to apply, but dragging still works: 60 ×
    // 0.45 / 60 added to 0.25 gives 0.7.
    m.doubleClick (5, 5); // no delegate, no default to take
    EXPECT_EQ (lonely.getValue(), 0.25f);
    m.press (5, 100);
    m.drag (5, 40);
    EXPECT_NEAR (lonely.getValue(), 0.7f, 1e-5f);

    FakeParameterDelegate d;
    juce::Component parent;
    DMImageKnob knob;
    knob.setup (1, {}, &d);
    knob.setBounds (0, 0, 40, 40);
    parent.addAndMakeVisible (knob);
    // Disabling the parent makes the knob ignore drags and the wheel. Only the enter is reported.
    parent.setEnabled (false);
    MouseDriver k (knob);
    k.enter();
    k.press (5, 100);
    k.drag (5, 0);
    k.release (5, 0);
    k.wheel (1.0f);
    EXPECT_EQ (knob.getValue(), 0.0f);
    EXPECT_EQ (d.kinds(), Strings ({ "entered" })) << "enter and exit are reported regardless";
}

TEST (DMImageKnob, DefaultLookPutsTheDotAtTheTopForTheCentreValue)
{
    DMImageKnob knob;
    knob.setBounds (0, 0, 40, 40);
    knob.setValue (0.5f);
    // A value of 0.5 puts the dot at the top, so (19, 4) lies inside the dot while (19, 35) near
    // the bottom does not.
    const auto image = renderComponent (knob);
    // dot's top-left at (rx (1 + sin pi) + 2.5, ry (1 + cos pi) + 2.5) = (17.5, 2.5)
    EXPECT_EQ (pixelAt (image, 19, 4).getRed(), 0xf0);
    EXPECT_NE (pixelAt (image, 19, 35).getRed(), 0xf0);
}

TEST (DMSlider, DragsAlongItsAxisWithoutSensitivity)
{
    FakeParameterDelegate d;
    DMSlider vertical;
    EXPECT_EQ (vertical.getValue(), 0.5f);
    vertical.setup (7, &d, {}, 20, {}, 0.0f);
    vertical.setBounds (0, 0, 40, 100);
    MouseDriver v (vertical);
    v.press (20, 80);
    // The slider's own drag uses no 0.45 factor: 40 / 100 added to 0.5 gives 0.9, and the alt drag
    // adds 40 × 0.1 / 100 for 0.94.
    v.drag (20, 40); // 40 / 100 up
    EXPECT_NEAR (vertical.getValue(), 0.9f, 1e-5f);
    v.drag (20, 0, MouseDriver::alt); // 40 x 0.1 / 100
    EXPECT_NEAR (vertical.getValue(), 0.94f, 1e-5f);
    v.release (20, 0);
    EXPECT_EQ (d.kinds(), Strings ({ "began", "changed", "changed", "ended" }));

    DMSlider horizontal;
    horizontal.setup (8, &d, {}, 20, {}, 0.0f);
    horizontal.setHorizontal (true);
    horizontal.setBounds (0, 0, 200, 40);
    MouseDriver h (horizontal);
    h.press (0, 20);
    // A horizontal slider reads only x: 50 / 200 added to 0.5 gives 0.75, and the 90-pixel
    // vertical move is ignored.
    h.drag (50, 90); // only x counts
    EXPECT_NEAR (horizontal.getValue(), 0.75f, 1e-5f);
}

TEST (MarluneKnob, LayoutStepsAndInactiveState)
{
    FakeParameterDelegate d;
    MarluneKnob knob;
    knob.setup (0, {}, &d);
    knob.setBounds (0, 0, 40, 50);
    // Expected layout of a 40 x 50 knob: the dial is a 34 x 34 square inset by the 3-pixel line
    // width, with a pointer length of 8.5.
    EXPECT_FLOAT_EQ (knob.getLineWidth(), 3.0f);
    EXPECT_EQ (knob.getDialBounds(), juce::Rectangle<float> (3, 3, 34, 34));
    EXPECT_FLOAT_EQ (knob.getPointerLength(), 8.5f);

    knob.setStepCount (4);
    knob.setValue (0.6f);
    // With 4 steps, 0.6 is 2.4 steps and shows as 2 / 4 = 0.5. 0.625 is 2.5 steps and rounds up to
    // 3, which shows as 0.75.
    EXPECT_FLOAT_EQ (knob.getDisplayedValue(), 0.5f);
    knob.setValue (0.625f); // 2.5 steps: halves go away from zero
    EXPECT_FLOAT_EQ (knob.getDisplayedValue(), 0.75f);

    knob.setActive (false);
    bool self = true, children = true;
    // An inactive knob takes no clicks, either for itself or for its children.
    knob.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    knob.setActive (true);
    knob.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
}

TEST (MarluneKnob, ScaleShowsOneDotPerStepPlusOne)
{
    // canvas positions of the dots for 4 steps on a 40-wide knob: count the separate blobs on
    // the dial's ring by sampling each expected centre
    MarluneKnob knob;
    knob.setBounds (0, 0, 40, 40);
    knob.setKnobColour (juce::Colours::white);
    knob.setStepCount (4);
    juce::Image canvas (juce::Image::ARGB, 80, 80, true);
    {
        juce::Graphics g (canvas);
        knob.paintBackgroundImage (g, { 0, 0, 80, 80 }, { 0.0f, 0.0f });
    }
    // The canvas is twice the knob's size, so each position is doubled. The centre (40, 40) must
    // stay empty, leaving only the ring dots.
    const float r = 17.0f - 1.5f * 1.5f;
    int dots = 0;
    for (int i = 0; i <= 4; ++i)
    {
        // The angle for each of the 5 step positions comes from the knob's own toAngle, so the
        // sampled points follow however it maps a value to an angle.
        const float t = juce::MathConstants<float>::pi - knob.toAngle ((float) i / 4.0f);
        const int x = juce::roundToInt (2.0f * (20.0f + r * std::sin (t)));
        const int y = juce::roundToInt (2.0f * (20.0f + r * std::cos (t)));
        dots += pixelAt (canvas, x, y).getAlpha() > 0 ? 1 : 0;
    }
    EXPECT_EQ (dots, 5);
    EXPECT_EQ (pixelAt (canvas, 40, 40).getAlpha(), 0);
}

TEST (MarluneKnob, ValueTextWithoutSpaceStaysOnOneLine)
{
    FakeParameterDelegate d;
    MarluneKnob knob;
    knob.setup (2, {}, &d);
    knob.setFont (embeddedTestFont (12.0f));
    knob.setKnobColour (juce::Colours::white);
    knob.setArcColour (juce::Colours::transparentBlack);
    knob.setShowValueText (true);
    knob.setBounds (0, 0, 60, 60);
    knob.setValue (0.5f); // pointer straight up, out of the text's way

    // the lowest row with ink below the pointer: a second line reaches much further down
    auto lowestInk = [&] (const juce::String& text)
    {
        d.valueTexts[2] = text;
        knob.repaint();
        const auto image = renderComponent (knob);
        int lowest = -1;
        // Scanning starts at row 18, below the upward pointer, so only the text's ink counts.
        for (int y = 18; y < 60; ++y)
            if (hasInk (image, { 5, y, 50, 1 }))
                lowest = y;
        return lowest;
    };
    // "440Hz" has no space and stays on one line. "440 Hz" can break at the space, and its second
    // line reaches at least 6 rows lower.
    const int one = lowestInk ("440Hz");
    const int two = lowestInk ("440 Hz");
    EXPECT_GT (one, 20);
    EXPECT_LT (one, 40);
    EXPECT_GT (two, one + 5);
}

TEST (MarluneSlider, InactiveThumbPictureReplacesTheThumb)
{
    MarluneSlider slider;
    juce::Image thumb (juce::Image::ARGB, 64, 40, true), grey (juce::Image::ARGB, 64, 40, true);
    thumb.clear (thumb.getBounds(), juce::Colours::red);
    grey.clear (grey.getBounds(), juce::Colours::grey);
    slider.setup (1, nullptr, thumb, 20, {}, 0.0f);
    slider.setInactiveThumbImage (grey);
    slider.setBounds (0, 0, 40, 120);
    // At a value of 1 the 32 x 20 thumb sits at (4, 0), so (20, 10) is a thumb pixel in both
    // checks.
    slider.setValue (1.0f); // thumb at the top: (4, 0, 32, 20)

    EXPECT_EQ (pixelAt (renderComponent (slider), 20, 10), juce::Colours::red);
    slider.setActive (false);
    EXPECT_EQ (pixelAt (renderComponent (slider), 20, 10), juce::Colours::grey);
}
