#pragma once

#include "widgets/DMButton.h"
#include "widgets/DMList.h"
#include "widgets/DMPopupView.h"
#include "widgets/DMSwitchButton.h"

class DMAssetArchive;
class DMParameterDelegate;
class MarluneAudioProcessor;
class MarluneKnob;
class MarluneSlider;

/** The base of the settings pop-ups: a dark panel with a close button over a dimming plate. It
    builds its contents once, re-reads the processor when the editor refreshes, and keeps one
    main-page control in step with itself. Processor, parameter delegate and linked control may
    all be absent (pop-ups of the model editor have none). */
class MarlunePopup : public DMPopupView
{
public:
    MarlunePopup() = default;

    void setup (juce::Component* parent, DMPopupView::Delegate* popupDelegate, DMAssetArchive* assets,
                MarluneAudioProcessor* processor, DMParameterDelegate* parameterDelegate, juce::Component* linkedControl);

    /** Shows the pop-up with its host-parameter widgets already following the processor. */
    void show() override;

    /** Called once, at the end of setup. */
    virtual void buildContents() {}
    /** Called by the editor after the processor changed; may run while the pop-up is hidden. */
    virtual void updateFromProcessor() {}
    virtual juce::Point<int> getContentSize() const { return {}; }

    void setupSlider (MarluneSlider& slider, int parameterIndex, const juce::String& label);
    void setupKnob (MarluneKnob& knob, int parameterIndex, const juce::String& label, bool bipolar, bool showValueText,
                    float labelOffsetY, int steps);
    /** The reverb character list, opening over the editor from `button`. */
    void setupDropdownList (DMListButton& button, DMList& list, DMList::Delegate* listDelegate);

    juce::Component* getLinkedControl() const noexcept { return linkedControl; }
    DMButton& getCloseButton() noexcept { return closeButton; }
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }

    void paint (juce::Graphics&) override;
    void resized() override;

protected:
    juce::Image loadImage (const char* name) const;
    /** Puts the linked main-page switch in the given state. For a row of switches it is the one
        `offset` places after the linked switch among its parent's children, or, when the linked
        control is the panel holding the row, its child at `offset`. */
    void setLinkedSwitch (bool on, int offset = 0);

    juce::Image dropdownImage;
    juce::Component* linkedControl = nullptr;
    DMButton closeButton;
    juce::Colour backgroundColour { 0 };
    DMAssetArchive* assets = nullptr;
    MarluneAudioProcessor* processor = nullptr;
    DMParameterDelegate* parameterDelegate = nullptr;
};
