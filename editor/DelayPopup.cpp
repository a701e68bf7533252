/*
 * Builds and runs the delay pop-up's controls. buildContents loads the per-choice sync pictures
 * and makes this class the delegate of both switches. It also binds the sync radio buttons, which
 * live inside syncPopup and open from the sync button, to the sync parameter through
 * parameterDelegate. updateFromProcessor pulls the processor's state back into the controls, and
 * switchChanged pushes switch clicks to the processor.
 */
#include "editor/DelayPopup.h"

#include "editor/PopupControls.h"
#include "engine/processor/MarluneAudioProcessor.h"

namespace
{
// Picture stems in choice order, the same order as DelaySyncPopup::labels, so index i names one
// choice in both the pictures and the drawn text.
const char* const syncImageStems[DelayPopup::numSyncValues] = { "off", "1-2", "1-4-dot", "1-4", "1-8-dot", "1-8", "1-12", "1-16" };
}

void DelayPopup::loadSyncImages()
{
    for (int i = 0; i < numSyncValues; ++i)
    {
        // For i = 2 the stem is "btn_delay_sync_1-4-dot", which gives
        // "btn_delay_sync_1-4-dot_default.png" and its active and click siblings.
        const juce::String stem = juce::String ("btn_delay_sync_") + syncImageStems[i];
        syncDefaultImages[i] = loadImage ((stem + "_default.png").toRawUTF8());
        syncActiveImages[i] = loadImage ((stem + "_active.png").toRawUTF8());
        syncClickImages[i] = loadImage ((stem + "_click.png").toRawUTF8());
    }
}

void DelayPopup::buildContents()
{
    // The sync pictures must be loaded before the loop below hands them to syncButtons.
    loadSyncImages();
    titleImage = loadImage ("lbl_popup_delay.png");
    filterTitleImage = loadImage ("lbl_popup_delay_filter.png");

    // The switch starts on only when a processor exists and reports the delay as not off.
    powerSwitch.setup (loadImage ("btn_power_on_default.png"), loadImage ("btn_power_off_default.png"),
                       processor != nullptr && ! processor->isDelayOff(), this);
    addAndMakeVisible (powerSwitch);

    setupSlider (amountSlider, 64, "Amount");
    setupKnob (timeKnob, 60, "Time", false, true, 0.0f, 0);
    setupKnob (feedbackKnob, 62, "Feedback", false, true, 0.0f, 0);
    setupKnob (freqKnob, 65, "Freq", false, false, 0.0f, 0);
    setupKnob (resKnob, 66, "Res", false, false, 7.0f, 0);
    setupKnob (widthKnob, 63, "Width", true, false, 0.0f, 0);
    for (auto* c : std::initializer_list<juce::Component*> { &amountSlider, &timeKnob, &feedbackKnob, &freqKnob, &resKnob, &widthKnob })
        addAndMakeVisible (c);

    // On stands for low-pass, here and in switchChanged.
    filterModeSwitch.setup (loadImage ("switch_bipolar_left.png"), loadImage ("switch_bipolar_right.png"),
                            processor != nullptr && processor->isDelayFilterLowPass(), this);
    addAndMakeVisible (filterModeSwitch);

    syncPopup.setup (this, {}, nullptr, juce::Colour (0x7f000000), juce::Colour (0xff202020));
    syncPopup.setArtwork (loadImage ("bg_delay_sync.png"), PopupControls::font (assets, 10.0f));

    syncButtons.setup (syncParameter, parameterDelegate, true, nullptr);
    for (int i = 0; i < numSyncValues; ++i)
        syncButtons.addButton (syncDefaultImages[i], syncActiveImages[i], syncClickImages[i], 24.0f, 24.0f, 3.0f);
    syncButtons.updateFromDelegate();
    syncPopup.addAndMakeVisible (syncButtons);

    // Refreshes the highlighted choice from the parameter just before opening, so it matches a
    // value changed since buildContents.
    syncButton.onClick = [this] (DMButton*)
    {
        syncButtons.updateFromDelegate();
        syncPopup.show();
    };
    addAndMakeVisible (syncButton);
}

int DelayPopup::readSyncIndex()
{
    // Without a processor this reports the first choice, stem "off".
    if (processor == nullptr)
        return 0;
    return syncButtons.valueToIndex (processor->getParameterObject (syncParameter)->getValue());
}

bool DelayPopup::updateSyncButton()
{
    const int index = readSyncIndex();
    // currentSyncIndex starts at -1, so the first read of a choice index differs and sets the
    // face; later calls re-set it only on a change.
    if (index == currentSyncIndex)
        return false;
    // The face uses the choice's default and click pictures; the active pictures appear only in
    // the radio buttons.
    syncButton.setup (syncDefaultImages[index], 24.0f, 24.0f, syncClickImages[index]);
    syncButton.repaint();
    currentSyncIndex = index;
    return true;
}

void DelayPopup::updateFromProcessor()
{
    if (processor == nullptr)
        return;
    powerSwitch.setOn (! processor->isDelayOff());
    powerSwitch.repaint();
    filterModeSwitch.setOn (processor->isDelayFilterLowPass());
    filterModeSwitch.repaint();
    updateSyncButton();
    syncButtons.updateFromDelegate();
    // a synced delay takes its time from the tempo
    timeKnob.setActive (readSyncIndex() == 0);
}

void DelayPopup::show()
{
    // Only the power switch is refreshed here; the other controls wait for updateFromProcessor.
    if (processor != nullptr)
    {
        powerSwitch.setOn (! processor->isDelayOff());
        powerSwitch.repaint();
    }
    MarlunePopup::show();
}

void DelayPopup::switchChanged (DMSwitchButton* changed, bool on)
{
    // The power switch reaches setLinkedSwitch even without a processor; the filter switch then
    // changes nothing.
    if (changed == &powerSwitch)
    {
        if (processor != nullptr)
            processor->setDelayOff (! on);
        setLinkedSwitch (on);
    }
    else if (changed == &filterModeSwitch && processor != nullptr)
    {
        processor->setDelayFilterLowPass (on);
    }
}

void DelayPopup::paintBackground (juce::Graphics& g, float, float)
{
    const juce::Colour text (PopupControls::textColour);
    g.setFont (PopupControls::font (assets, 11.0f));
    g.setColour (text);
    // The label box starts at x 129, just right of the 24 px sync button placed at x 102.
    g.drawText ("Sync", juce::Rectangle<float> (129.0f, 40.0f, 35.0f, 24.0f), juce::Justification::centred, false);
    g.drawImage (titleImage, { 40.0f, 13.0f, 44.0f, 16.0f }, juce::RectanglePlacement::stretchToFit);

    // the filter panel
    g.setColour (juce::Colour (0xff171a1c));
    g.fillRect (15.0f, 172.0f, 130.0f, 112.0f);
    g.setColour (text);
    g.setFont (PopupControls::font (assets, 10.0f));
    // LP is right-aligned to end at x 92, left of the filter-mode switch at x 95; HP starts at x
    // 123, right of where the switch ends at x 119.
    g.drawText ("LP", juce::Rectangle<float> (77.0f, 192.0f, 15.0f, 16.0f), juce::Justification::right, false);
    g.drawText ("HP", juce::Rectangle<float> (123.0f, 192.0f, 15.0f, 16.0f), juce::Justification::left, false);
    g.drawImage (filterTitleImage, { 23.0f, 180.0f, 30.0f, 10.0f }, juce::RectanglePlacement::stretchToFit);
}

void DelayPopup::resized()
{
    // syncButtons is a child of syncPopup, so its 130 by 110 box sits inside the 140 by 125
    // pop-up, which overlaps the time and feedback knobs.
    PopupControls::place ({
        { &powerSwitch, 8, 8, 24, 24 },
        { &amountSlider, 29, 38, 32, 110 },
        { &timeKnob, 77, 72, 75, 75 },
        { &feedbackKnob, 164, 72, 75, 75 },
        { &freqKnob, 23, 207, 60, 60 },
        { &resKnob, 100, 232, 32, 32 },
        { &filterModeSwitch, 95, 192, 24, 16 },
        { &widthKnob, 171, 198, 60, 60 },
        { &syncPopup, 44, 65, 140, 125 },
        { &syncButtons, 0, 0, 130, 110 },
        { &syncButton, 102, 40, 24, 24 },
    });
    MarlunePopup::resized();
}
