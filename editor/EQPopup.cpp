/*
 * Builds the equaliser pop-up: a full-size response curve, a power switch and three knobs for each
 * of four bands. The power switch is the only control this class reads back from the processor and
 * writes to it.
 */
#include "editor/EQPopup.h"

#include "editor/PopupControls.h"
#include "engine/processor/MarluneAudioProcessor.h"

void EQPopup::buildContents()
{
    // An empty image makes the response view the pop-up's full-size curve instead of the small
    // main-page one.
    responseView.setup (processor, {});
    addAndMakeVisible (responseView);

    powerSwitch.setup (loadImage ("btn_power_on_default.png"), loadImage ("btn_power_off_default.png"),
                       processor != nullptr && ! processor->isEqOff(), this);
    addAndMakeVisible (powerSwitch);
    closeButton.setAlwaysOnTop (true);

    titleImage = loadImage ("lbl_popup_eq.png");
    static const char* const bandLabels[numBands] = { "lbl_eq_low-shelf.png", "lbl_eq_param-1.png", "lbl_eq_param-2.png",
                                                      "lbl_eq_high-shelf.png" };
    for (int b = 0; b < numBands; ++b)
        bandLabelImages[b] = loadImage (bandLabels[b]);

    for (int b = 0; b < numBands; ++b)
    {
        // Each band uses three consecutive parameters: band 2 takes firstBandParameter + 6, + 7
        // and + 8 for frequency, gain and Q.
        const int first = firstBandParameter + 3 * b;
        setupKnob (frequencyKnobs[b], first, "Freq", false, false, 8.0f, 0);
        setupKnob (gainKnobs[b], first + 1, "Gain", false, false, 8.0f, 0);
        setupKnob (qKnobs[b], first + 2, "Q", false, false, 8.0f, 0);
        addAndMakeVisible (frequencyKnobs[b]);
        addAndMakeVisible (gainKnobs[b]);
        addAndMakeVisible (qKnobs[b]);
    }
}

void EQPopup::updateFromProcessor()
{
    if (processor == nullptr)
        return;
    powerSwitch.setOn (! processor->isEqOff());
    powerSwitch.repaint();
}

void EQPopup::show()
{
    updateFromProcessor();
    MarlunePopup::show();
}

// The power switch is the only switch with this class as its delegate, so the argument is not
// checked.
void EQPopup::switchChanged (DMSwitchButton*, bool on)
{
    if (processor != nullptr)
        processor->setEqOff (! on);
    setLinkedSwitch (on);
}

void EQPopup::paintBackground (juce::Graphics& g, float, float)
{
    g.setColour (juce::Colour (0xff171a1c));
    // The dark panel spans the full 560 px content width behind the curve.
    g.fillRect (0.0f, 40.0f, 560.0f, 192.0f);
    g.drawImage (titleImage, { 40.0f, 13.0f, 21.0f, 14.0f }, juce::RectanglePlacement::stretchToFit);
    for (int b = 0; b < numBands; ++b)
        g.drawImage (bandLabelImages[b], { 54.0f + 120.0f * (float) b, 245.0f, 96.0f, 17.0f }, juce::RectanglePlacement::stretchToFit);
    // The grid is painted into the background, so the response view's bars are drawn over it.
    responseView.paintGrid (g, backgroundColour, { 0.0f, 40.0f, 560.0f, 191.0f });
}

void EQPopup::resized()
{
    powerSwitch.setBounds (8, 8, 24, 24);
    responseView.setBounds (9, 40, 540, 177);
    for (int b = 0; b < numBands; ++b)
    {
        // Left to right in each band: gain, frequency, Q, 34 to 35 px apart.
        gainKnobs[b].setBounds (54 + 120 * b, 264, 28, 28);
        frequencyKnobs[b].setBounds (89 + 120 * b, 264, 28, 28);
        qKnobs[b].setBounds (123 + 120 * b, 264, 28, 28);
    }
    MarlunePopup::resized();
}
