/*
 * Tests the EQ popup on a PopupTestRig. Each band has a column of gain, frequency and Q knobs, 120
 * pixels per band, and each band's three parameters are three indices further on than the band
 * before. A gain turn on one band must lift the drawn response at that band's frequency even while
 * the equaliser is switched off.
 */
#include "PopupTestRig.h"

#include "editor/EQPopup.h"

#include <gtest/gtest.h>

TEST (EQPopup, BandKnobsSitUnderTheirCaptionsOnTheirParameters)
{
    PopupTestRig rig;
    EQPopup popup;
    rig.setup (popup, { 400, 90 });
    popup.show();
    EXPECT_EQ (popup.responseView.getBounds(), juce::Rectangle<int> (9, 40, 540, 177));
    for (int b = 0; b < EQPopup::numBands; ++b)
    {
        SCOPED_TRACE (b);
        struct Knob { MarluneKnob& knob; int x, parameter; const char* label; };
        for (const auto& k : { Knob { popup.gainKnobs[b], 54, 68, "Gain" }, Knob { popup.frequencyKnobs[b], 89, 67, "Freq" },
                               Knob { popup.qKnobs[b], 123, 69, "Q" } })
        {
            // For example, band 1's frequency knob is at x 209 and is bound to parameter 70.
            EXPECT_EQ (k.knob.getBounds(), juce::Rectangle<int> (k.x + 120 * b, 264, 28, 28));
            EXPECT_EQ (k.knob.getParameterIndex(), k.parameter + 3 * b);
            EXPECT_EQ (k.knob.getLabelText(), k.label);
        }
    }
}

TEST (EQPopup, TurningABandMovesTheCurveWhileTheEqualiserIsOff)
{
    PopupTestRig rig;
    EQPopup popup;
    rig.setup (popup, { 400, 90 });
    rig.processor->prepareToPlay (48000.0, 256);
    rig.processor->setEqOff (true);
    popup.show();
    EXPECT_FALSE (popup.powerSwitch.isOn());
    // Parameter 71 is band 1's gain: 68 + 3 × 1.
    EXPECT_EQ (popup.gainKnobs[1].getValue(), rig.processor->getNormalised (71)); // shown with the processor's values

    // the second band's own frequency
    const float frequency = rig.processor->getEqFrequencies().lane1();
    const float before = popup.responseView.getDisplayLevel (frequency);

    MouseDriver gain (popup.gainKnobs[1]);
    gain.press (14, 14);
    // Dragging upward from y 14 to y -20 raises the gain above the middle (0.5), and the curve
    // must then rise more than 20% at that frequency while the equaliser stays off.
    gain.drag (14, -20);
    gain.release (14, -20);
    EXPECT_GT (rig.processor->getNormalised (71), 0.5f);
    EXPECT_GT (popup.responseView.getDisplayLevel (frequency), before * 1.2f);
    EXPECT_TRUE (rig.processor->isEqOff());
}
