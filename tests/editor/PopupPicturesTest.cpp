#include "tests/editor/EditorTestFixture.h"
#include "tests/support/GuiTestHelpers.h"

#include "editor/ControllerSettingsPopup.h"
#include "editor/DelayPopup.h"
#include "editor/EQPopup.h"
#include "editor/ReverbPopup.h"
#include "editor/VoiceSettingsPopup.h"

#include <gtest/gtest.h>

namespace
{
/** True when the area holds light ink (titles, labels, scales are drawn in the light text colour). */
bool hasLightInk (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (pixelAt (image, x, y).getBrightness() > 0.5f)
                return true;
    return false;
}

void save (const juce::Image& image, const juce::String& name)
{
    saveSnapshot (image, "popups", name);
}

/** The window with a pop-up open over it, at twice the screen size like the artwork. */
juce::Image windowPicture (MarluneAudioProcessorEditor& window)
{
    return window.createComponentSnapshot (window.getLocalBounds(), true, 2.0f);
}

/** The window's own pop-ups, so their knobs read out in the window's own words. */
struct PopupPictures : EditorFixture
{
};
} // namespace

// Each pop-up drawn with the built archive and real content: its title, its labels and its
// controls land in their boxes. The pictures go to <build>/snapshots/popups for a person to look at.
TEST_F (PopupPictures, EachPopupDrawsItsContentsWithTheBuiltArchive)
{
    ASSERT_TRUE (editor->getAssetArchive().isOpen());
    auto& p = *processor;
    auto& synth = p.getSynth();
    p.setReverbOff (false);
    p.setDelayOff (false);
    p.setReverbCharacter (3);
    p.getParameterObject (DelayPopup::syncParameter)->setValueNotifyingHost (3.0f / 7.0f);
    const veltora::VoiceLayer layers[4] { { 1.0f, 0.6f, 1.0f }, { 0.3f, 0.8f, 2.0f }, { 0.5f, 0.5f, 0.5f }, { 1, 1, 1 } };
    synth.setVoiceLayers (layers, 0x7);
    synth.makeupGain = 2.0f;
    synth.sourceCurves[0] = 2.0f;
    synth.sourceCurves[2] = 0.6f;
    synth.ccSlotB = 74;
    synth.setVoiceMode (MarluneSynth::polyLegato);
    p.prepareToPlay (48000.0, 256);
    p.setEqOff (false);
    for (const auto& [index, value] : { std::pair<int, float> { 68, 0.7f }, { 71, 0.2f }, { 73, 0.6f }, { 74, 0.85f }, { 77, 0.4f } })
        p.getParameterObject (index)->setValueNotifyingHost (value);
    // as after a state load: the main page and every pop-up show the state above
    editor->changeListenerCallback (nullptr);

    auto& reverb = editor->getReverbPopup();
    auto& delay = editor->getDelayPopup();
    auto& equaliser = editor->getEqPopup();
    auto& voices = editor->getVoiceSettingsPopup();
    auto& controllers = editor->getControllerSettingsPopup();
    struct Case
    {
        const char* name;
        MarlunePopup& popup;
        juce::Point<int> position;
        std::vector<juce::Rectangle<int>> inked; // pop-up coordinates
    };
    const Case cases[] {
        { "reverb", reverb, { 692, 76 }, { { 40, 13, 53, 13 }, { 104, 40, 105, 24 }, { 77, 72, 75, 75 } } },
        { "delay", delay, { 612, 76 }, { { 40, 13, 44, 16 }, { 129, 40, 35, 24 }, { 23, 180, 30, 10 }, { 77, 192, 15, 16 } } },
        { "equaliser", equaliser, { 400, 90 }, { { 40, 13, 21, 14 }, { 54, 245, 96, 17 }, { 414, 245, 96, 17 }, { 89, 264, 28, 40 } } },
        { "voice-settings", voices, { 60, 54 }, { { 13, 13, 110, 16 }, { 48, 44 + 226, 40, 30 }, { 265, 68, 56, 56 } } },
        { "controller-settings", controllers, { 88, 88 },
          { { 13, 13, 148, 16 }, { 16, 28, 120, 24 }, { 199, 43, 184, 27 }, { 16 + 8, 167 + 8, 103, 10 }, { 264 + 8, 107 + 8, 61, 10 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.popup.getBounds(), juce::Rectangle<int> (c.position, c.position + c.popup.getContentSize()));
        c.popup.updateFromProcessor();
        c.popup.show();
        const auto picture = renderComponent (c.popup);
        for (const auto& area : c.inked)
            EXPECT_TRUE (hasLightInk (picture, area)) << area.toString();
        save (renderComponent (c.popup, 2.0f), c.name);
        c.popup.close();
    }

    // the open lists
    reverb.show();
    MouseDriver (reverb.characterButton).click (50, 12);
    save (windowPicture (*editor), "reverb-character-list");
    reverb.characterList.close();
    reverb.close();

    delay.show();
    MouseDriver (delay.syncButton).click (12, 12);
    const auto syncPicture = renderComponent (delay);
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE (hasLightInk (syncPicture, { 44 + 12 + 29 * (k % 4), 65 + 45 + 49 * (k / 4), 30, 12 })) << "label " << k;
    save (renderComponent (delay, 2.0f), "delay-sync");
    delay.close();

    controllers.show();
    MouseDriver (controllers.mappingB.controllerButton).click (50, 12);
    save (windowPicture (*editor), "controller-list");
    controllers.mappingB.controllerList.close();
    controllers.close();
}
