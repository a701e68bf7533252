#pragma once

#include "widgets/DMBackgroundElement.h"

#include <functional>

/** A push button drawn from pictures at twice the screen resolution (normal, pressed, disabled),
    or as a plain rounded box when there is no normal picture. It fires on release inside. */
class DMButton : public juce::Component,
                 public DMBackgroundElement
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void buttonClicked (DMButton*) = 0;
    };

    DMButton() = default;

    /** Sets the pictures and the size they are drawn at; clears the delegate. */
    void setup (const juce::Image& normal, float width, float height, const juce::Image& pressed = {});
    void setPressedImage (const juce::Image& image);
    void setDisabledImage (const juce::Image& image) { disabledImage = image; }
    void setDelegate (Delegate* d) noexcept { delegate = d; }
    void setShowFallbackText (bool show) noexcept { showFallbackText = show; }

    /** The button's own enabled flag, apart from the component's: off dims it and ignores clicks. */
    void setButtonEnabled (bool shouldBeEnabled);
    bool isButtonEnabled() const noexcept { return buttonEnabled; }
    bool isPressed() const noexcept { return pressed; }

    /** Called after the delegate on every click. */
    std::function<void (DMButton*)> onClick;

    virtual void paintDefaultButton (juce::Graphics&);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    juce::Image normalImage, pressedImage, disabledImage;
    bool hasPressedImage = false;
    float drawWidth = 0.0f, drawHeight = 0.0f;
    Delegate* delegate = nullptr;
    bool showFallbackText = true;
    bool buttonEnabled = true;
    bool pressed = false;
};
