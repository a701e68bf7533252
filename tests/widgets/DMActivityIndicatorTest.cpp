/*
 * Checks two small widgets. DMActivityIndicator builds a ring picture sized from its bounds,
 * exposes its spinner area and angle, and advances the angle on each timerCallback between start
 * and stop. DMImageComponent stretches its picture to fill its bounds and takes no mouse clicks.
 */
#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMActivityIndicator.h"
#include "widgets/DMImageComponent.h"

#include <gtest/gtest.h>

TEST (DMActivityIndicator, SizesItsRingAndDrawsNothingWhenTooSmall)
{
    struct Case { int w, h; bool hasPicture; };
    // Sizes below 20 in the smaller dimension give no picture, and 19 x 40 shows it is the smaller
    // side that decides.
    const Case cases[] = { { 0, 0, false }, { 3, 3, false }, { 19, 40, false }, { 20, 20, true }, { 56, 56, true }, { 80, 30, true } };
    for (const auto& c : cases)
    {
        DMActivityIndicator indicator;
        indicator.setColour (juce::Colours::orange);
        indicator.setBounds (0, 0, c.w, c.h);
        EXPECT_EQ (indicator.getSpinnerImage().isValid(), c.hasPicture) << c.w << "x" << c.h;
        // Zero-size components are not rendered, so only the picture check applies to them.
        if (c.w > 0 && c.h > 0)
            EXPECT_EQ (hasInk (renderComponent (indicator), { 0, 0, c.w, c.h }), c.hasPicture) << c.w << "x" << c.h;
    }

    DMActivityIndicator twenty;
    twenty.setBounds (0, 0, 20, 20);
    // A 20 x 20 indicator centres a 10 x 10 spinner area at (5, 5).
    EXPECT_EQ (twenty.getSpinnerArea(), juce::Rectangle<int> (5, 5, 10, 10));
    EXPECT_FLOAT_EQ (DMActivityIndicator::ringRadiusFor (10), 0.5f);
}

TEST (DMActivityIndicator, RingHasAGapAndSpinsInTenthRadianSteps)
{
    DMActivityIndicator indicator;
    indicator.setColour (juce::Colours::white);
    indicator.setBounds (0, 0, 56, 56);
    const auto& picture = indicator.getSpinnerImage();
    // centre of the ring line at radius (46 - 9) / 2 around (28, 28): ink on the left, the gap in the bottom-right quarter
    EXPECT_GT (pixelAt (picture, 28 - 18, 28).getAlpha(), 0);
    // This sample point lies on the same ring radius in the bottom-right quarter, where the gap
    // leaves no ink.
    EXPECT_EQ (pixelAt (picture, 28 + 13, 28 + 13).getAlpha(), 0);
    EXPECT_EQ (pixelAt (picture, 28, 28).getAlpha(), 0); // hollow

    indicator.start();
    EXPECT_TRUE (indicator.isTimerRunning());
    // 63 ticks of 0.1 radian give 6.3, which is past two pi (about 6.283), so the angle must have
    // wrapped to about 0.017.
    for (int i = 0; i < 63; ++i)
        indicator.timerCallback();
    EXPECT_NEAR (indicator.getAngle(), 6.3f - juce::MathConstants<float>::twoPi, 1e-4);
    indicator.stop();
    EXPECT_FALSE (indicator.isTimerRunning());
}

TEST (DMImageComponent, StretchesItsPictureAndLetsClicksThrough)
{
    DMImageComponent image;
    image.setBounds (0, 0, 20, 10);
    EXPECT_FALSE (hasInk (renderComponent (image), { 0, 0, 20, 10 }));
    juce::Image red (juce::Image::ARGB, 2, 2, true);
    red.clear (red.getBounds(), juce::Colours::red);
    image.setImage (red);
    // The 2 x 2 red picture is stretched over 20 x 10, so even the far corner pixel is red.
    EXPECT_EQ (pixelAt (renderComponent (image), 18, 8), juce::Colours::red);
    bool self = true, children = true;
    // Both flags come back false: the component ignores clicks for itself and for its children.
    image.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}
