#include "editor/MainVolume.h"
#include "editor/VUMeter.h"
#include "support/GuiTestHelpers.h"
#include "widgets/MarluneKnob.h"

#include <gtest/gtest.h>

#include <cmath>

// One tick per frame: a level falls by 0.9, jumps to a louder peak, and snaps to 0 below 0.0001.
TEST (VUMeter, FallsByNinePerCentPerTickAndReadsZeroBelowTheFloor)
{
    VUMeter meter;
    meter.takePeaks (0.5f, 0.00001f); // at or below 0.00001 counts as silence
    EXPECT_NEAR (meter.levelLeft, 0.5f, 1e-6f);
    EXPECT_EQ (meter.levelRight, 0.0f);

    meter.takePeaks (0.0f, 0.2f);
    EXPECT_NEAR (meter.levelLeft, 0.45f, 1e-6f);
    EXPECT_NEAR (meter.levelRight, 0.2f, 1e-6f);
    meter.takePeaks (0.40f, 0.5f); // quieter than the fallen level: still falls
    EXPECT_NEAR (meter.levelLeft, 0.405f, 1e-6f);
    EXPECT_NEAR (meter.levelRight, 0.5f, 1e-6f);

    int ticks = 0;
    float last = meter.levelLeft;
    while (meter.levelLeft > 0.0f && ticks < 1000)
    {
        last = meter.levelLeft;
        meter.takePeaks (0.0f, 0.0f);
        ++ticks;
    }
    EXPECT_EQ (ticks, (int) std::ceil (std::log (0.0001 / 0.405) / std::log (0.9)));
    EXPECT_GE (last, 0.0001f);
    EXPECT_LT (last * 0.9f, 0.0001f);
}

// Bars grow from the bottom on a square-root scale: a level of 0.25 fills half the height.
TEST (VUMeter, LevelsFillTheBarsOnASquareRootScale)
{
    VUMeter meter;
    meter.setBounds (0, 0, 11, 58);
    meter.levelLeft = 0.25f;
    meter.levelRight = 1.0f;
    const auto image = renderComponent (meter);

    const juce::Colour lit (0xffb3a661), unlit (0xff202c3b);
    EXPECT_EQ (pixelAt (image, 2, 30), lit);   // left bar: lower half lit
    EXPECT_EQ (pixelAt (image, 2, 27), unlit); // upper half dark
    EXPECT_EQ (pixelAt (image, 8, 1), lit);    // right bar full
    EXPECT_EQ (pixelAt (image, 5, 30).getAlpha(), 0); // the gap between the bars
}

TEST (MainVolume, HostsTheEditorsKnobBesideTheMeter)
{
    MarluneKnob knob;
    MainVolume section;
    section.setup (nullptr, &knob);
    section.setBounds (855, 336, 102, 84);
    EXPECT_EQ (knob.getParentComponent(), &section);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (18, 10, 60, 60));
    EXPECT_EQ (section.getMeter().getBounds(), juce::Rectangle<int> (88, 4, 11, 58));

    MainVolume bare; // no knob: only the meter
    bare.setup (nullptr, nullptr);
    bare.setBounds (0, 0, 102, 84);
    EXPECT_EQ (bare.getNumChildComponents(), 1);
}
