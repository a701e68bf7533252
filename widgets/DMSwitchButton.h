#pragma once

#include "widgets/DMBackgroundElement.h"

#include <functional>

/** An on/off toggle drawn from an on and an off picture at half their pixel size, or as a
    plain "On"/"Off" box when either picture is missing. It flips on release inside. */
class DMSwitchButton : public juce::Component,
                       public DMBackgroundElement
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void switchChanged (DMSwitchButton*, bool on) = 0;
        virtual void switchMouseEntered (DMSwitchButton*) {}
        virtual void switchMouseExited (DMSwitchButton*) {}
    };

    DMSwitchButton() = default;

    void setup (const juce::Image& onPicture, const juce::Image& offPicture, bool initialState, Delegate* d);
    void setPressedImage (const juce::Image& image) { pressedImage = image; }
    void setDelegate (Delegate* d) noexcept { delegate = d; }

    /** Sets the state without reporting it. */
    void setOn (bool shouldBeOn);
    bool isOn() const noexcept { return on; }
    bool isPressed() const noexcept { return pressed; }

    /** Called after the delegate with the new state. */
    std::function<void (bool, DMSwitchButton*)> onChange;

    virtual void paintDefaultSwitch (juce::Graphics&);

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    juce::Image onImage, offImage, pressedImage;
    bool on = false;
    bool pressed = false;
    Delegate* delegate = nullptr;
};
