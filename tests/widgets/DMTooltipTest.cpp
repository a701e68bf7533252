/*
 * Checks how DMTooltip places its bubble around a target inside the nearest DMTooltipParent
 * ancestor, how it moves between parents, its timer-driven fade and its painting. TooltipScene
 * nests the target two levels below the host, so placement has to convert coordinates through the
 * panel. The fade is driven by calling timerCallback directly, and the tests read fadeValue,
 * showing and alpha to follow it.
 */
#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMTooltip.h"
#include "widgets/DMTooltipParent.h"

#include <gtest/gtest.h>

namespace
{
// The DMTooltipParent base is what marks this component as a host that showFor can find among the
// target's ancestors.
struct Host : juce::Component, DMTooltipParent
{
};

// host > panel at (100, 50) > target at (20, 10), 20 x 10: the target's top-left in the host is (120, 60)
struct TooltipScene
{
    TooltipScene()
    {
        host.setBounds (0, 0, 600, 400);
        host.addAndMakeVisible (panel);
        panel.setBounds (100, 50, 300, 200);
        panel.addAndMakeVisible (target);
        target.setBounds (20, 10, 20, 10);
    }

    Host host;
    juce::Component panel, target;
    DMTooltip tooltip;
};
} // namespace

TEST (DMTooltip, PlacesTheBubbleByPlacementGapAndOffset)
{
    // target centre (130, 65) plus offset (3, -2) = (133, 63); bubble 40 x 16, gap 5; target 20 x 10
    struct Case { int placement; int x, y; };
    // Worked case for placement 0 (above): x = 133 − 40 / 2 = 113 and y = 63 − 10 / 2 − 5 − 16 =
    // 37. Placements 4 to 7 combine the left or right x with the above or below y. Both 8 and −1
    // centre the bubble on the offset point: (133 − 20, 63 − 8) = (113, 55).
    const Case cases[] = {
        { 0, 113, 37 },  // above: cx - 20, cy - 5 - 5 - 16
        { 1, 148, 55 },  // right: cx + 10 + 5, cy - 8
        { 2, 113, 73 },  // below: cy + 5 + 5
        { 3, 78, 55 },   // left: cx - 10 - 5 - 40
        { 4, 78, 37 },   { 5, 148, 37 }, { 6, 78, 73 }, { 7, 148, 73 },
        { 8, 113, 55 },  { -1, 113, 55 }, // centred on the target
    };
    for (const auto& c : cases)
    {
        TooltipScene s;
        s.tooltip.showFor (&s.target, 40, 16, c.placement, 5.0f, { 3.0f, -2.0f }, juce::Justification::centredLeft);
        EXPECT_EQ (s.tooltip.getParentComponent(), &s.host) << c.placement;
        EXPECT_EQ (s.tooltip.getBounds(), juce::Rectangle<int> (c.x, c.y, 40, 16)) << c.placement;
        // Showing the tooltip starts the timer that drives the fade.
        EXPECT_TRUE (s.tooltip.isTimerRunning());
        EXPECT_EQ (s.tooltip.justification, juce::Justification::centredLeft);
    }
}

TEST (DMTooltip, MovesBetweenParentsAndClearsItsText)
{
    TooltipScene s;
    Host other;
    // The tooltip starts out inside a different host. showFor must take it out of that host and
    // put it into the target's host.
    other.addAndMakeVisible (s.tooltip);
    s.tooltip.setText ("old");

    s.tooltip.showFor (&s.target, 10, 10, 1, 0.0f, {}, juce::Justification::centred);
    EXPECT_EQ (other.getNumChildComponents(), 0);
    EXPECT_EQ (s.tooltip.getParentComponent(), &s.host);
    // The last child is drawn frontmost, so the bubble ends up above its siblings.
    EXPECT_EQ (s.host.getChildComponent (s.host.getNumChildComponents() - 1), &s.tooltip); // above the rest
    // showFor clears any earlier text, so the text has to be set after the call.
    EXPECT_TRUE (s.tooltip.getText().isEmpty());
    EXPECT_TRUE (s.tooltip.isVisible());
}

TEST (DMTooltip, TargetOutsideAnyTooltipParentLeavesTheBubbleWhereItIs)
{
    TooltipScene s;
    juce::Component loose, looseTarget;
    loose.addAndMakeVisible (looseTarget);
    s.tooltip.showFor (&s.target, 40, 16, 2, 0.0f, {}, juce::Justification::centred);
    const auto before = s.tooltip.getBounds();

    // looseTarget has no DMTooltipParent ancestor. The bubble keeps its old parent and bounds, yet
    // showing is still set.
    s.tooltip.showFor (&looseTarget, 10, 10, 1, 0.0f, {}, juce::Justification::centred);
    EXPECT_EQ (s.tooltip.getParentComponent(), &s.host);
    EXPECT_EQ (s.tooltip.getBounds(), before);
    EXPECT_TRUE (s.tooltip.showing);

    DMTooltip orphan;
    // With a null target the tooltip stays unparented, but its timer still runs.
    orphan.showFor (nullptr, 10, 10, 0, 0.0f, {}, juce::Justification::centred); // no target: fades in in place
    EXPECT_EQ (orphan.getParentComponent(), nullptr);
    EXPECT_TRUE (orphan.isTimerRunning());
}

TEST (DMTooltip, FadesInOverTenTicksAndOutAfterFiveMore)
{
    TooltipScene s;
    EXPECT_EQ (s.tooltip.getAlpha(), 0.0f);
    s.tooltip.showing = false;
    // With showing false and a fade value of 0, a tick changes nothing.
    s.tooltip.timerCallback(); // never shown: nothing changes
    EXPECT_EQ (s.tooltip.getFadeValue(), 0.0f);

    s.tooltip.showFor (&s.target, 40, 16, 0, 0.0f, {}, juce::Justification::centred);
    // Each tick adds 0.1 to the fade value, so alpha reaches 1 on the tenth tick. The fade keeps
    // rising past 1 (to 1.5 after ten more ticks) while alpha stays clamped at 1.
    for (int i = 0; i < 9; ++i)
        s.tooltip.timerCallback();
    EXPECT_LT (s.tooltip.getAlpha(), 1.0f);
    s.tooltip.timerCallback();
    EXPECT_EQ (s.tooltip.getAlpha(), 1.0f); // 10 ticks, 160 ms
    for (int i = 0; i < 10; ++i)
        s.tooltip.timerCallback();
    EXPECT_FLOAT_EQ (s.tooltip.getFadeValue(), 1.5f);

    // Once hidden, the fade falls by 0.1 per tick: 1.5 → 1.0 over five ticks with alpha still 1,
    // then alpha drops. On the fifteenth tick the fade reaches 0 and the timer stops.
    s.tooltip.showing = false;
    for (int i = 0; i < 5; ++i)
        s.tooltip.timerCallback();
    EXPECT_EQ (s.tooltip.getAlpha(), 1.0f); // still opaque after 5 ticks
    s.tooltip.timerCallback();
    EXPECT_LT (s.tooltip.getAlpha(), 1.0f);
    for (int i = 0; i < 8; ++i)
        s.tooltip.timerCallback();
    EXPECT_TRUE (s.tooltip.isTimerRunning());
    s.tooltip.timerCallback(); // 15th tick after hiding
    EXPECT_EQ (s.tooltip.getFadeValue(), 0.0f);
    EXPECT_EQ (s.tooltip.getAlpha(), 0.0f);
    EXPECT_FALSE (s.tooltip.isTimerRunning());

    // shown again half-way through a fade: rises from where it was
    s.tooltip.showFor (&s.target, 40, 16, 0, 0.0f, {}, juce::Justification::centred);
    // showFor does not reset the fade, so a tick starting from 0.5 gives 0.6.
    s.tooltip.fadeValue = 0.5f;
    s.tooltip.timerCallback();
    EXPECT_NEAR (s.tooltip.getFadeValue(), 0.6f, 1e-6);
}

TEST (DMTooltip, DrawsABubbleWithTextAndAFlatBoxWithoutRadius)
{
    TooltipScene s;
    s.tooltip.showFor (&s.target, 60, 20, 0, 0.0f, {}, juce::Justification::centred);
    s.tooltip.setText ("42 %");
    s.tooltip.font = embeddedTestFont (12.0f);
    s.tooltip.setAlpha (1.0f);
    auto shot = renderComponent (s.tooltip);
    // Pixel (0, 0) falls outside the rounded corner and is nearly transparent. The left-middle
    // pixel (3, 10) is inside the bubble.
    EXPECT_LT (pixelAt (shot, 0, 0).getAlpha(), 0x60); // rounded corner
    EXPECT_GT (pixelAt (shot, 3, 10).getAlpha(), 0xc0);

    // With a radius of 0 the box is square, so the corner pixel is filled.
    s.tooltip.cornerRadius = 0.0f;
    shot = renderComponent (s.tooltip);
    EXPECT_GT (pixelAt (shot, 0, 0).getAlpha(), 0xc0); // square corner
}

TEST (DMTooltip, AnEmptyTextDrawsNoBubble)
{
    TooltipScene s;
    s.tooltip.showFor (&s.target, 40, 18, 0, 0.0f, {}, juce::Justification::centred);
    s.tooltip.font = embeddedTestFont (12.0f);
    // Ink is expected only for non-empty text. The trailing "" checks that the bubble vanishes
    // again once the text is cleared.
    for (const auto* text : { "", "1/8", "" })
    {
        s.tooltip.setText (text);
        EXPECT_EQ (hasInk (renderComponent (s.tooltip), s.tooltip.getLocalBounds()), *text != 0) << '"' << text << '"';
    }
}
