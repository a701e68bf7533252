/*
 * Checks the signal lamp's per-call decay, its clamping and the two ends of its colour range, and
 * that it lets mouse clicks through.
 */
#include "editor/SignalIndicator.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (SignalIndicator, DecaysByEightyPerCentPerCallAndClamps)
{
    SignalIndicator lamp;
    lamp.setLevel (1.0f);
    for (int i = 0; i < 10; ++i)
        lamp.setLevel (0.0f);
    // Ten decaying calls from 1.0 leave 0.8^10, about 0.107.
    EXPECT_NEAR (lamp.getLevel(), std::pow (0.8f, 10.0f), 1e-6f);

    lamp.setLevel (0.5f); // louder than what is left: jumps
    EXPECT_EQ (lamp.getLevel(), 0.5f);
    lamp.setLevel (8.0f);
    EXPECT_EQ (lamp.getLevel(), 1.0f);
    lamp.setLevel (-3.0f);
    // After the clamp to 1.0, a negative level is quieter than what is left, so the lamp decays to
    // 0.8.
    EXPECT_NEAR (lamp.getLevel(), 0.8f, 1e-6f);
}

TEST (SignalIndicator, ColourRunsFromDarkToGreenAndClicksPassThrough)
{
    SignalIndicator lamp;
    lamp.setBounds (0, 0, 8, 8);
    EXPECT_EQ (pixelAt (renderComponent (lamp), 4, 4), juce::Colour (0xff10161d));
    lamp.setLevel (1.0f);
    EXPECT_EQ (pixelAt (renderComponent (lamp), 4, 4), juce::Colour (0xff6bb956));

    bool self = true, children = true;
    lamp.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}
