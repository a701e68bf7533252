/*
 * Shows and edits the synthesiser's layer enable mask through four power switches. setup loads the
 * images, then reads the current mask. A click rebuilds the whole mask from the switches, hands it
 * to the synth along with the unchanged layers, and then calls onChange.
 */
#include "editor/VoicesSwitches.h"

#include "engine/synth/MarluneSynth.h"
#include "widgets/DMAssetArchive.h"

void VoicesSwitches::setup (DMAssetArchive* archive, MarluneSynth* synthToSwitch)
{
    synth = synthToSwitch;
    const auto onImage = DMAssetArchive::loadImage (archive, "btn_power_on_default.png");
    const auto offImage = DMAssetArchive::loadImage (archive, "btn_power_off_default.png");
    for (auto& s : switches)
    {
        s.setup (onImage, offImage, true, this);
        addAndMakeVisible (s);
    }
    setBackgroundImage (DMAssetArchive::loadImage (archive, "bg_voices.png"));
    // Reading the mask at the end of setup starts the switches in step with the synth.
    updateFromSynth();
}

void VoicesSwitches::updateFromSynth()
{
    if (synth == nullptr)
        return;

    const int mask = synth->getLayerEnableMask();
    for (int i = 0; i < numSwitches; ++i)
    {
        // Bit i of the mask turns switch i on or off.
        switches[i].setOn ((mask & (1 << i)) != 0);
        switches[i].repaint();
    }
}

void VoicesSwitches::switchChanged (DMSwitchButton*, bool)
{
    if (synth != nullptr)
    {
        int mask = 0;
        for (int i = 0; i < numSwitches; ++i)
            if (switches[i].isOn())
                mask |= 1 << i;

        // the layers themselves stay as they are: only which of them sound changes
        veltora::VoiceLayer layers[MarluneSynth::numLayers];
        for (int k = 0; k < MarluneSynth::numLayers; ++k)
            layers[k] = synth->getVoiceLayer (k);
        synth->setVoiceLayers (layers, mask);
    }

    if (onChange)
        onChange();
}

void VoicesSwitches::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    for (int i = 0; i < numSwitches; ++i)
        switches[i].setBounds ((int) ((float) i * 28.0f + w * 0.5f - 54.0f), (int) (h * 0.5f - 6.0f), 24, 24);
}
