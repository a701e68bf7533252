#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image button of the preset browser: normal, pressed and disabled pictures drawn centred at a
    given size (or stretched over the button), firing on a release inside. */
class PMSimpleButton : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void simpleButtonClicked (PMSimpleButton*) = 0;
    };

    PMSimpleButton() = default;

    /** A width or height of 0 stretches the picture over the whole button. */
    void setImages (const juce::Image& normal, const juce::Image& pressedPicture, const juce::Image& disabled,
                    Delegate* delegateToUse, float imageWidth, float imageHeight);

    /** Written by owners, who repaint the button when they change it. A disabled button ignores
        the mouse and shows its disabled picture. */
    bool enabled = true;
    /** Shown only when there is no normal picture. */
    juce::String text;

    bool isPressed() const noexcept { return pressed; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::Image normalImage, pressedImage, disabledImage;
    float imageWidth = 0.0f, imageHeight = 0.0f;
    Delegate* delegate = nullptr;
    bool pressed = false;
};
