/*
 * Builds the legato settings panel: four parameter knobs set up through PopupControls, a
 * three-position switch that sets the synthesiser's voice mode, and the background artwork behind
 * them. setup loads the images, binds each knob to its parameter index through the delegate, and
 * reads the current mode into the switch. updateFromSynth repeats that reading whenever the caller
 * refreshes.
 */
#include "editor/LegatoPanel.h"

#include "editor/PopupControls.h"
#include "engine/synth/MarluneSynth.h"
#include "widgets/DMAssetArchive.h"

void LegatoPanel::setup (DMAssetArchive* archive, MarluneSynth* synthesiser, DMParameterDelegate* delegate)
{
    assets = archive;
    synth = synthesiser;
    parameterDelegate = delegate;
    glideTitleImage = DMAssetArchive::loadImage (assets, "lbl_popup_glide-time.png");
    legatoTitleImage = DMAssetArchive::loadImage (assets, "lbl_popup_legato.png");
    attackLineImage = DMAssetArchive::loadImage (assets, "line_settings_legato_attack.png");
    legatoLineImage = DMAssetArchive::loadImage (assets, "line_settings_legato.png");

    // Each knob gets a label offset of 10, and setupKnob adds it as a child.
    setupKnob (velocityKnob, 54, "Velocity", 10.0f);
    setupKnob (pitchKnob, 53, "Pitch", 10.0f);
    setupKnob (keymapKnob, 55, "Keymap", 10.0f);
    setupKnob (attackKnob, 56, "Gain attack", 10.0f);

    modeSwitch.setup (DMAssetArchive::loadImage (assets, "switch_tripolar_vert_bg.png"),
                      DMAssetArchive::loadImage (assets, "switch_tripolar_vert_handle.png"),
                      [this] (int mode) { voiceModeChosen (mode); });
    addAndMakeVisible (modeSwitch);
    // The switch shows the synthesiser's mode at once instead of waiting for the first refresh.
    updateFromSynth();
}

void LegatoPanel::setupKnob (MarluneKnob& knob, int parameterIndex, const juce::String& label, float labelOffsetY)
{
    // Only the label, its offset and the value kerning are set; every other knob option keeps the
    // KnobOptions default.
    PopupControls::KnobOptions options;
    options.label = label;
    options.labelOffsetY = labelOffsetY;
    options.valueKerning = 0.002f;
    PopupControls::setupKnob (knob, parameterIndex, parameterDelegate, assets, options);
    addAndMakeVisible (knob);
}

void LegatoPanel::voiceModeChosen (int mode)
{
    // Without a synthesiser the switch still moves, but nothing is changed.
    if (synth == nullptr)
        return;
    // the synthesiser releases the old mode's notes and forgets its note stack only when the
    // mode really changes
    synth->stopAllVoices();
    synth->setVoiceMode (mode);
}

void LegatoPanel::updateFromSynth()
{
    // Without a synthesiser the switch keeps its position and is only repainted.
    if (synth != nullptr)
        modeSwitch.setPosition (synth->getVoiceMode());
    modeSwitch.repaint();
}

void LegatoPanel::resized()
{
    // Fixed places for the three glide knobs in a row, the mode switch and the smaller attack
    // knob, which is 32 units square where the others are 36.
    PopupControls::place ({
        { &pitchKnob, 11, 30, 36, 36 },
        { &velocityKnob, 67, 30, 36, 36 },
        { &keymapKnob, 123, 30, 36, 36 },
        { &modeSwitch, 15, 142, 16, 32 },
        { &attackKnob, 122, 134, 32, 32 },
    });
}

void LegatoPanel::paintBackgroundImage (juce::Graphics& g, juce::Rectangle<int>, juce::Point<float> origin)
{
    // canvas pixels: twice the panel's own units
    const auto at = [origin] (float x, float y, float w, float h)
    {
        // Each panel unit is two canvas pixels: at(0, 105, 176, 90) is a 352 by 180 rectangle
        // placed 210 pixels below origin.
        return juce::Rectangle<float> (origin.x + 2.0f * x, origin.y + 2.0f * y, 2.0f * w, 2.0f * h);
    };
    g.setColour (juce::Colour (0xff171a1a));
    // Two dark plates: the glide section from 0 to 90 and the legato section from 105 to 195 in
    // panel units, with a 15-unit gap between them.
    g.fillRect (at (0, 0, 176, 90));
    g.fillRect (at (0, 105, 176, 90));
    g.drawImage (glideTitleImage, at (8, 8, 61, 10), juce::RectanglePlacement::stretchToFit);
    g.drawImage (legatoTitleImage, at (8, 113, 40, 12), juce::RectanglePlacement::stretchToFit);
    g.drawImage (legatoLineImage, at (22, 100, 116, 116), juce::RectanglePlacement::stretchToFit);
    g.drawImage (attackLineImage, at (64, 185, 73, 5), juce::RectanglePlacement::stretchToFit);
}
