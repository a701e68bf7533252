#pragma once

#include "widgets/DMSwitchButton.h"
#include "widgets/DMTooltip.h"

class DMAssetArchive;

/** The model page's two switches that every bucket view consults: "Preview Audio (cmd)", which
    makes presses in the wave lists and the bucket row audition what they touch, and "Show cuts",
    which marks the seams between recordings in the wave lists.

    The audition is on while the switch is latched or while the command key is held; the owner
    polls the key from its timer, so holding it lights the switch without changing the latch. */
class EditorModes : public juce::Component,
                    public DMSwitchButton::Delegate
{
public:
    EditorModes();
    ~EditorModes() override;

    /** Builds the switches; `owner` is repainted when the cut markers are switched. */
    void setup (DMAssetArchive* archive, juce::Component* owner);
    /** Reads the command key now and shows the audition state it gives. */
    void updatePreviewState();
    /** Takes the latch, the held key and the cut markers from another page's switches. */
    void copyStateFrom (const EditorModes& other);
    /** Where the switches' hints appear, as a tooltip placement (above unless changed): switches at
        the top of the window show them below. */
    void setHintPlacement (int placement) noexcept { hintPlacement = placement; }

    bool isPreviewActive() const noexcept { return previewLatched || modifierHeld; }
    bool isPreviewLatched() const noexcept { return previewLatched; }
    bool showsCuts() const noexcept { return showCutsSwitch.isOn(); }

    DMSwitchButton& getPreviewSwitch() noexcept { return previewSwitch; }
    DMSwitchButton& getShowCutsSwitch() noexcept { return showCutsSwitch; }
    DMTooltip& getTooltip() noexcept { return tooltip; }

    void switchChanged (DMSwitchButton*, bool) override {}
    void switchMouseEntered (DMSwitchButton*) override;
    void switchMouseExited (DMSwitchButton*) override;

    void resized() override;

private:
    void previewSwitchClicked();

    DMTooltip tooltip;
    DMSwitchButton previewSwitch, showCutsSwitch;
    bool previewLatched = false;
    bool modifierHeld = false;
    int hintPlacement = 0;
    juce::Component* owner = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorModes)
};
