/*
 * Checks the four-switch panel that shows and edits the synth's layer enable mask. LayerScene
 * loads four distinct layer records with mask 0b1101, connects the panel to the synth and an asset
 * archive through setup, and gives it a 110 by 75 px size. Each test then reads switch states and
 * bounds, or clicks switches and reads the mask and layer records back from the synth.
 */
#include "editor/VoicesSwitches.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "support/BuiltAssets.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
struct LayerScene
{
    LayerScene()
    {
        auto& synth = processor.getSynth();
        // Every record holds different values, so a later read can show whether a click altered
        // any of them.
        const veltora::VoiceLayer layers[] = { { 0.5f, 0.25f, 1.0f }, { 0.1f, 0.2f, 2.0f }, { 0.3f, 0.3f, 0.5f }, { 1.0f, 0.0f, 3.0f } };
        // Bit i of the mask enables layer i: 0b1101 turns on layers 0, 2 and 3 and leaves layer 1
        // off, which matches the expected states in the first test.
        synth.setVoiceLayers (layers, 0b1101);
        switches.setup (&archive, &synth);
        switches.setBounds (0, 0, 110, 75);
    }

    DMSwitchButton& switchAt (int i) { return switches.getSwitches()[i]; }
    // The point (12, 12) lies inside each switch, since every switch is 24 px square.
    void click (int i) { MouseDriver (switchAt (i)).click (12.0f, 12.0f); }

    MarluneAudioProcessor processor;
    DMAssetArchive archive { builtAssetArchivePath() };
    VoicesSwitches switches;
};
} // namespace

TEST (VoicesSwitches, ShowTheMaskAndSitInARow)
{
    LayerScene s;
    const bool expected[] = { true, false, true, true };
    const int xs[] = { 1, 29, 57, 85 }; // 28 apart, centred on the 110 px panel
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (s.switchAt (i).isOn(), expected[i]) << i;
        EXPECT_EQ (s.switchAt (i).getBounds(), juce::Rectangle<int> (xs[i], 31, 24, 24)) << i;
    }

    const veltora::VoiceLayer layers[4] {};
    s.processor.getSynth().setVoiceLayers (layers, 0b0010);
    // The mask is changed on the synth directly, so the panel is refreshed by an explicit call
    // before its switches are read.
    s.switches.updateFromSynth();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (s.switchAt (i).isOn(), i == 1) << i;
}

// A switch changes only which layers sound: the four layer records stay as they were.
TEST (VoicesSwitches, ClickingASwitchWritesOnlyItsBitOfTheMask)
{
    LayerScene s;
    auto& synth = s.processor.getSynth();
    int changes = 0;
    s.switches.onChange = [&] { ++changes; };

    // Clicking switch 2 clears bit 2, so 0b1101 becomes 0b1001 and only layers 0 and 3 stay
    // active, which gives the count of 2.
    s.click (2);
    EXPECT_EQ (synth.getLayerEnableMask(), 0b1001);
    EXPECT_EQ (synth.getActiveLayerCount(), 2);
    s.click (1);
    // Clicking switch 1 sets bit 1, so 0b1001 becomes 0b1011; onChange has fired once for each of
    // the two clicks.
    EXPECT_EQ (synth.getLayerEnableMask(), 0b1011);
    EXPECT_EQ (changes, 2);

    const veltora::VoiceLayer layer2 = synth.getVoiceLayer (2);
    EXPECT_EQ (layer2.gainLeft, 0.3f);
    EXPECT_EQ (layer2.pitchRatio, 0.5f);
    EXPECT_EQ (synth.getVoiceLayer (1).pitchRatio, 2.0f);
}
