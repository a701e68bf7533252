/*
 * Runs the curve editors' mode toolbar. setup restores the chosen mode and fine tune from the
 * synth and builds the buttons. The owner then calls updateModifierState from its timer, which
 * turns held keys into a shown mode and an inverted fine-tune switch. The radio buttons take their
 * value from getParameterValue, which returns shownMode, and report clicks to parameterChanged,
 * which stores the chosen mode in the synth. Curve editors call getEditMode and isFineTune on each
 * press and drag.
 */
#include "editor/EditModes.h"

#include "engine/synth/MarluneSynth.h"
#include "widgets/DMAssetArchive.h"
#include "widgets/DMModifierKeys.h"

namespace
{
struct ModeButton
{
    const char* normal;
    const char* selected;
};
// Pictures in Mode order: drag, add, remove, scale.
constexpr ModeButton modeButtonPictures[] = {
    { "btn_toolbar_arrow_default.png", "btn_toolbar_arrow_active.png" },
    { "btn_toolbar_add_default.png", "btn_toolbar_add_active.png" },
    { "btn_toolbar_delete_default.png", "btn_toolbar_delete_active.png" },
    { "btn_toolbar_drag-section_default.png", "btn_toolbar_drag-section_active.png" },
};

// The command key is Ctrl and the option key Alt everywhere but on the Mac: the hints name the keys
// the user has to press.
#if JUCE_MAC
constexpr EditModes::Hint modeHints[] = { { "Drag", 60 }, { "Add (cmd)", 100 }, { "Remove (cmd+shift)", 150 }, { "Scale", 60 } };
constexpr EditModes::Hint fineHint { "Fine tune (option)", 130 };
#else
constexpr EditModes::Hint modeHints[] = { { "Drag", 60 }, { "Add (ctrl)", 100 }, { "Remove (ctrl+shift)", 150 }, { "Scale", 60 } };
constexpr EditModes::Hint fineHint { "Fine tune (alt)", 130 };
#endif

constexpr int buttonSize = 24;
constexpr int hintHeight = 22;
constexpr float hintGap = 5.0f;
constexpr int hintAbove = 0;
} // namespace

EditModes::EditModes() = default;
EditModes::~EditModes() = default;

EditModes::Hint EditModes::hintForMode (int mode) noexcept
{
    // The mode is clamped, so -1 gets the Drag hint and 7 gets the Scale hint.
    return modeHints[juce::jlimit (0, 3, mode)];
}

EditModes::Hint EditModes::fineTuneHint() noexcept
{
    return fineHint;
}

void EditModes::setup (DMAssetArchive* archive, MarluneSynth* s, bool scaleModeWanted)
{
    withScaleMode = scaleModeWanted;
    background = DMAssetArchive::loadImage (archive, withScaleMode ? "bg_toolbar.png" : "bg_toolbar_noscale.png");
    applyTooltipStyle (tooltip, archive);

    synth = s;
    // a mode this toolbar lacks (scale, chosen on the main page) works as drag here; the stored
    // choice stays for the toolbar that has it
    const int stored = synth != nullptr ? synth->editMode.load() : 0;
    // A stored 3 (scale) on a toolbar without scale gives 0 (drag), and the synth's value is left
    // as it is.
    selectedMode = stored >= 0 && stored < numModes() ? stored : 0;

    // Only numModes buttons are added, so a toolbar without scale has three.
    for (int i = 0; i < numModes(); ++i)
        modeButtons.addButton (DMAssetArchive::loadImage (archive, modeButtonPictures[i].normal),
                               DMAssetArchive::loadImage (archive, modeButtonPictures[i].selected), {},
                               (float) buttonSize, (float) buttonSize, i == 0 ? -2.0f : 0.0f);
    modeButtons.setup (0, this, false, this);
    modeButtons.updateFromDelegate();
    addAndMakeVisible (modeButtons);

    storedFineTune = synth != nullptr && synth->fineTune.load();
    fineTuneSwitch.setup (DMAssetArchive::loadImage (archive, "btn_toolbar_fine_active.png"),
                          DMAssetArchive::loadImage (archive, "btn_toolbar_fine_default.png"), storedFineTune, this);
    addAndMakeVisible (fineTuneSwitch);
    // Gives the children their bounds at once, in case the toolbar's size is already set.
    resized();
}

//==================================================================================================
void EditModes::updateModifierState()
{
    const auto keys = DMModifierKeys::now();
    // The two flags exclude each other, so at most one override is ever active.
    const bool command = keys.command && ! keys.shift;
    const bool commandShift = keys.command && keys.shift;

    if (keys.option != optionHeld)
    {
        optionHeld = keys.option;
        // Shown state is option XOR stored: with stored off, holding option shows the switch on.
        fineTuneSwitch.setOn (optionHeld != storedFineTune);
        fineTuneSwitch.repaint();
    }

    // both key flags first, then one shown mode: going from command+shift to command alone shows add
    if (command != commandHeld || commandShift != commandShiftHeld)
    {
        commandHeld = command;
        commandShiftHeld = commandShift;
        modeButtons.setValue (modeButtons.indexToValue (shownMode()));
    }
}

int EditModes::shownMode() const noexcept
{
    // Command is tested first, though both flags are never set together.
    if (commandHeld)
        return addMode;
    if (commandShiftHeld)
        return removeMode;
    return selectedMode;
}

int EditModes::getEditMode (bool rightButton)
{
    // Command: left adds and right removes. Command+shift: the reverse. With no keys,
    // right-clicking in drag mode adds. Any other mode is returned for both buttons.
    if (commandHeld)
        return rightButton ? removeMode : addMode;
    if (commandShiftHeld)
        return rightButton ? addMode : removeMode;
    if (selectedMode == dragMode && rightButton)
        return addMode;
    return selectedMode;
}

bool EditModes::isFineTune()
{
    return fineTuneSwitch.isOn();
}

//==================================================================================================
void EditModes::parameterChanged (DMParameterComponent*, int, float value)
{
    // A click records the chosen mode, even while a held key overrides what the buttons show.
    selectedMode = modeButtons.valueToIndex (value);
    if (synth != nullptr)
        synth->editMode = selectedMode;
}

float EditModes::getDefaultValue (int)
{
    return modeButtons.indexToValue (dragMode);
}

float EditModes::getParameterValue (int)
{
    return modeButtons.indexToValue (shownMode());
}

void EditModes::switchChanged (DMSwitchButton* changed, bool on)
{
    if (changed != &fineTuneSwitch)
        return;
    // the switch shows the choice inverted while option is held: a click flips the choice itself
    storedFineTune = on != optionHeld;
    if (synth != nullptr)
        synth->fineTune = storedFineTune;
}

void EditModes::showHint (juce::Component& target, Hint hint)
{
    // Every hint is 22 px high with a 5 px gap; its width comes from the hint.
    tooltip.showFor (&target, hint.width, hintHeight, hintAbove, hintGap, {}, juce::Justification::centred);
    tooltip.setText (hint.text);
}

void EditModes::switchMouseEntered (DMSwitchButton* s)
{
    if (s == &fineTuneSwitch)
        showHint (fineTuneSwitch, fineTuneHint());
}

void EditModes::switchMouseExited (DMSwitchButton*)
{
    tooltip.showing = false;
}

void EditModes::radioMouseEntered (DMRadioButtons*, int index)
{
    // Ignores indices outside the added buttons, such as the missing scale button.
    if (index >= 0 && index < modeButtons.getNumButtons())
        showHint (modeButtons.getButton (index), hintForMode (index));
}

void EditModes::radioMouseExited (DMRadioButtons*, int)
{
    tooltip.showing = false;
}

//==================================================================================================
void EditModes::paint (juce::Graphics& g)
{
    if (! background.isValid())
        return;
    // the plate sits under the mode buttons; the fine-tune switch stands apart
    const float plateWidth = withScaleMode ? 96.0f : 72.0f;
    g.drawImage (background, { 3.0f, 0.0f, plateWidth, (float) buttonSize }, juce::RectanglePlacement::stretchToFit);
}

void EditModes::resized()
{
    // The mode buttons get 2 px more than the plate, and the fine-tune switch is pinned to the
    // toolbar's right edge.
    modeButtons.setBounds (3, 0, withScaleMode ? 98 : 74, buttonSize);
    fineTuneSwitch.setBounds (getWidth() - buttonSize, 0, buttonSize, buttonSize);
}
