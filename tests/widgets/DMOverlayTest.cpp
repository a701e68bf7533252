#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMOverlay.h"

#include <gtest/gtest.h>

TEST (DMOverlay, StretchesItsPictureAsANinePatchAtTwiceTheSize)
{
    // 10 x 10 source: red, green, blue, yellow quarters, a white centre pixel at (5, 5)
    juce::Image source (juce::Image::ARGB, 10, 10, true);
    source.clear ({ 0, 0, 5, 5 }, juce::Colours::red);
    source.clear ({ 5, 0, 5, 5 }, juce::Colours::green);
    source.clear ({ 0, 5, 5, 5 }, juce::Colours::blue);
    source.clear ({ 5, 5, 5, 5 }, juce::Colours::yellow);
    source.setPixelAt (5, 5, juce::Colours::white);

    DMOverlay overlay;
    overlay.setOverlayImage (source);
    overlay.setBounds (0, 0, 20, 15);
    const auto& rendered = overlay.getContent().getRenderedImage();
    ASSERT_EQ (rendered.getWidth(), 40);
    ASSERT_EQ (rendered.getHeight(), 30);

    struct Probe { int x, y; juce::Colour colour; };
    const Probe probes[] = {
        { 0, 0, juce::Colours::red }, { 39, 0, juce::Colours::green }, { 0, 29, juce::Colours::blue },
        { 39, 29, juce::Colours::yellow }, { 20, 2, juce::Colours::green },  // top edge: column 5 of the top half
        { 2, 15, juce::Colours::blue },                                      // left edge: row 5 of the left half
        { 20, 15, juce::Colours::white },                                    // middle: the centre pixel
    };
    for (const auto& p : probes)
        EXPECT_EQ (rendered.getPixelAt (p.x, p.y), p.colour) << p.x << "," << p.y;

    bool self = true, children = true;
    overlay.getContent().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);

    overlay.setBounds (0, 0, 0, 0); // nothing to render, no empty picture
    EXPECT_FALSE (overlay.getContent().getRenderedImage().isValid());
}
