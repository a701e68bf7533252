#pragma once

#include "editor/EditModeProvider.h"
#include "widgets/DMParameterDelegate.h"
#include "widgets/DMRadioButtons.h"
#include "widgets/DMSwitchButton.h"
#include "widgets/DMTooltip.h"

class DMAssetArchive;
class MarluneSynth;

/** The curve editors' toolbar: drag, add, remove and (on the main page) scale, plus fine tune.
    Held keys override the buttons while they are down: command adds, command+shift removes (the
    right mouse button swaps the two), option inverts fine tune. The owner polls the keys from its
    timer. The chosen mode and fine tune live in the synthesiser, so every toolbar and every new
    window starts from the last choice. */
class EditModes : public juce::Component,
                  public EditModeProvider,
                  public DMSwitchButton::Delegate,
                  public DMParameterDelegate,
                  public DMRadioButtons::MouseDelegate
{
public:
    EditModes();
    ~EditModes() override;

    void setup (DMAssetArchive* archive, MarluneSynth* synth, bool withScaleMode);
    /** Reads the modifier keys and shows the mode and fine tune they give. */
    void updateModifierState();

    int getEditMode (bool rightButton) override;
    bool isFineTune() override;

    // the mode buttons' delegate: the shown mode follows the held keys
    void parameterChanged (DMParameterComponent*, int index, float value) override;
    float getDefaultValue (int index) override;
    float getParameterValue (int index) override;

    void switchChanged (DMSwitchButton*, bool on) override;
    void switchMouseEntered (DMSwitchButton*) override;
    void switchMouseExited (DMSwitchButton*) override;
    void radioMouseEntered (DMRadioButtons*, int index) override;
    void radioMouseExited (DMRadioButtons*, int index) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** A tooltip's text and width; the key names are the platform's. */
    struct Hint
    {
        const char* text;
        int width;
    };
    static Hint hintForMode (int mode) noexcept;
    static Hint fineTuneHint() noexcept;

    bool hasScaleMode() const noexcept { return withScaleMode; }
    int getSelectedMode() const noexcept { return selectedMode; }
    DMRadioButtons& getModeButtons() noexcept { return modeButtons; }
    DMSwitchButton& getFineTuneSwitch() noexcept { return fineTuneSwitch; }
    DMTooltip& getTooltip() noexcept { return tooltip; }

private:
    int numModes() const noexcept { return withScaleMode ? 4 : 3; }
    /** The mode the buttons show: the held keys' override, else the chosen one. */
    int shownMode() const noexcept;
    void showHint (juce::Component& target, Hint hint);

    bool withScaleMode = true;
    juce::Image background;
    int selectedMode = 0;
    DMSwitchButton fineTuneSwitch;
    DMRadioButtons modeButtons;
    bool optionHeld = false, commandHeld = false, commandShiftHeld = false;
    bool storedFineTune = false;
    MarluneSynth* synth = nullptr;
    DMTooltip tooltip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditModes)
};
