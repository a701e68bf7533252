/*
 * Builds the controller settings pop-up's child views, lays them out, and keeps them in step with
 * the synthesiser. buildContents hands each child the processor's synthesiser, or null when there
 * is no processor. updateFromProcessor asks each child to re-read its state, and pollLearned
 * passes learn results on to the two mapping views. resized places the children at fixed
 * positions, then re-places the two mapping lists, and lays out the base pop-up last.
 */
#include "editor/ControllerSettingsPopup.h"

#include "editor/PopupControls.h"
#include "engine/processor/MarluneAudioProcessor.h"

void ControllerSettingsPopup::buildContents()
{
    titleImage = loadImage ("lbl_popup_controller-settings.png");
    // Every child accepts a null synthesiser here, so the pop-up can be built without a processor.
    auto* synth = processor != nullptr ? &processor->getSynth() : nullptr;

    setupKnob (pitchbendKnob, 52, "Pitchbend", false, false, 10.0f, 12);
    addAndMakeVisible (pitchbendKnob);

    legatoPanel.setup (assets, synth, parameterDelegate);
    addAndMakeVisible (legatoPanel);
    curveView.setup (assets, synth);
    addAndMakeVisible (curveView);

    // The two mapping views differ only in the slot number passed, 1 and 2. These match the Ctrl 1
    // and Ctrl 2 labels that paintBackground draws just above the two rows.
    mappingA.setup (parent, assets, synth, 1);
    mappingB.setup (parent, assets, synth, 2);
    addAndMakeVisible (mappingA);
    addAndMakeVisible (mappingB);

    keymapRange.setup (assets, synth);
    addAndMakeVisible (keymapRange);
}

void ControllerSettingsPopup::updateFromProcessor()
{
    legatoPanel.updateFromSynth();
    curveView.updateFromSynth();
    // Both mapping views get the same refresh, so one loop over their addresses covers them.
    for (auto* mapping : { &mappingA, &mappingB })
    {
        mapping->updateFromSynth();
        // the view forgets an armed learn; the synthesiser keeps it, and pollLearned shows it
        mapping->learnSwitch.setOn (false);
        mapping->learnSwitch.repaint();
    }
    keymapRange.updateFromSynth();
}

void ControllerSettingsPopup::pollLearned()
{
    // Called repeatedly from the editor's timer. Each view checks for its own completed learn.
    mappingA.pollLearned();
    mappingB.pollLearned();
}

void ControllerSettingsPopup::paintBackground (juce::Graphics& g, float, float)
{
    g.drawImage (titleImage, { 13.0f, 13.0f, 148.0f, 16.0f }, juce::RectanglePlacement::stretchToFit);
    g.setFont (PopupControls::font (assets, 12.0f));
    g.setColour (juce::Colour (PopupControls::textColour));
    // The label boxes end just above each mapping row's top edge (at 57 and 105), so the
    // bottom-justified text sits right over its row.
    g.drawText ("Ctrl 1", juce::Rectangle<float> (16.0f, 28.0f, 120.0f, 24.0f), juce::Justification::centredBottom, false);
    g.drawText ("Ctrl 2", juce::Rectangle<float> (16.0f, 76.0f, 120.0f, 24.0f), juce::Justification::centredBottom, false);
    g.drawText ("MIDI Keymap range", juce::Rectangle<float> (199.0f, 61.0f, 184.0f, 26.0f),
                juce::Justification::centredBottom, false);
}

void ControllerSettingsPopup::resized()
{
    PopupControls::place ({
        { &pitchbendKnob, 394, 33, 36, 36 },
        { &legatoPanel, 264, 107, 176, 195 },
        { &curveView, 16, 167, 231, 135 },
        { &mappingA, 16, 57, 180, 24 },
        { &mappingB, 16, 105, 180, 24 },
        { &keymapRange, 199, 43, 184, 27 },
    });
    // the lists hang in the editor, so they move with the pop-up
    mappingA.placeList();
    mappingB.placeList();
    // The base class's layout runs only after every child has its bounds.
    MarlunePopup::resized();
}
