#pragma once

#include "widgets/DMBackgroundElement.h"
#include "widgets/DMParameterComponent.h"
#include "widgets/DMSwitchButton.h"

/** A switch bound to a parameter: on is 1, off is 0; the value turns it on from 0.5. The switch
    fills the checkbox and so takes the mouse: its hover is reported as the checkbox's own. */
class DMCheckbox : public DMParameterComponent,
                   public DMBackgroundElement,
                   public DMSwitchButton::Delegate
{
public:
    DMCheckbox() = default;

    void setup (int index, DMParameterDelegate* newDelegate, const juce::Image& onPicture,
                const juce::Image& offPicture, const juce::Image& pressedPicture);

    void setValue (float newValue, bool shouldRepaint) override;
    void setValue (float newValue) override;
    void setNormalisedValue (float newValue) override { setValue (newValue); }

    DMSwitchButton& getSwitch() noexcept { return toggle; }

    void switchChanged (DMSwitchButton*, bool on) override;
    void switchMouseEntered (DMSwitchButton*) override;
    void switchMouseExited (DMSwitchButton*) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;

private:
    DMSwitchButton toggle;
};
