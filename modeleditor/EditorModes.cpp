/*
 * Keeps the state behind the preview switch and forwards changes of the cuts switch to the owner's
 * repaint. isPreviewActive combines a latch flipped by clicks with the command key, which
 * previewSwitchClicked and updatePreviewState read each time they run. Both keep the switch's lit
 * state equal to that combination. Hovering a switch shows its fixed-size hint through the
 * tooltip.
 */
#include "modeleditor/EditorModes.h"

#include "widgets/DMAssetArchive.h"
#include "widgets/DMModifierKeys.h"

namespace
{
    constexpr int switchSize = 24;
    constexpr int hintHeight = 22;
    constexpr float hintGap = 5.0f;

    struct Hint
    {
        const char* text;
        int width;
    };
    constexpr Hint previewHint { "Preview Audio (cmd)", 130 };
    constexpr Hint cutsHint { "Show cuts", 70 };
}

EditorModes::EditorModes() = default;
EditorModes::~EditorModes() = default;

void EditorModes::setup (DMAssetArchive* archive, juce::Component* ownerToRepaint)
{
    owner = ownerToRepaint;
    applyTooltipStyle (tooltip, archive);

    previewSwitch.setup (DMAssetArchive::loadImage (archive, "e_btn_sound_on_default.png"),
                         DMAssetArchive::loadImage (archive, "e_btn_sound_off_default.png"), false, this);
    previewSwitch.onChange = [this] (bool, DMSwitchButton*) { previewSwitchClicked(); };
    addAndMakeVisible (previewSwitch);

    showCutsSwitch.setup (DMAssetArchive::loadImage (archive, "e_btn_clipview_on_default.png"),
                          DMAssetArchive::loadImage (archive, "e_btn_clipview_off_default.png"), true, this);
    showCutsSwitch.onChange = [this] (bool, DMSwitchButton*)
    {
        if (owner != nullptr)
            owner->repaint();
    };
    addAndMakeVisible (showCutsSwitch);
    resized();
}

void EditorModes::previewSwitchClicked()
{
    // while the key holds the audition on, a click changes nothing: the switch stays lit
    modifierHeld = DMModifierKeys::now().command;
    if (! modifierHeld)
        previewLatched = ! previewLatched;
    previewSwitch.setOn (isPreviewActive());
}

void EditorModes::updatePreviewState()
{
    modifierHeld = DMModifierKeys::now().command;
    const bool active = isPreviewActive();
    // The switch is set and repainted only when the state changed, so repeated polling redraws
    // nothing while the state stays the same.
    if (active != previewSwitch.isOn())
    {
        previewSwitch.setOn (active);
        previewSwitch.repaint();
    }
}

void EditorModes::copyStateFrom (const EditorModes& other)
{
    previewLatched = other.previewLatched;
    modifierHeld = other.modifierHeld;
    showCutsSwitch.setOn (other.showsCuts());
    showCutsSwitch.repaint();
    // The key state copied above is read again at once, so the switch shows the key as it is held
    // now, not as the other page last saw it.
    updatePreviewState();
}

void EditorModes::switchMouseEntered (DMSwitchButton* button)
{
    // Any button other than the preview switch gets the cuts hint; each hint has its own fixed
    // width.
    const auto& hint = button == &previewSwitch ? previewHint : cutsHint;
    tooltip.showFor (button, hint.width, hintHeight, hintPlacement, hintGap, {}, juce::Justification::centred);
    tooltip.setText (hint.text);
}

void EditorModes::switchMouseExited (DMSwitchButton*)
{
    tooltip.showing = false;
}

void EditorModes::resized()
{
    previewSwitch.setBounds (0, 0, switchSize, switchSize);
    showCutsSwitch.setBounds (28, 0, switchSize, switchSize);
}
