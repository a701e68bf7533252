#pragma once

#include "engine/presets/PresetInfo.h"
#include "presets/PMSimpleButton.h"
#include "presets/PresetManagerStyle.h"

/** The preset bar: the current preset's name between a previous and a next button. A click on the
    bar itself opens the preset browser. */
class PMRevealButton : public juce::Component,
                       public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void revealClicked() = 0;
        virtual void nextClicked() = 0;
        virtual void previousClicked() = 0;
        virtual bool hasNext() = 0;
        virtual bool hasPrevious() = 0;
    };

    PMRevealButton (Delegate* delegate, PresetManagerStyle style);

    /** Position of the previous button, and offset of the next button from the bar's right end
        (the buttons are squares as tall as the bar). */
    juce::Point<int> previousOffset, nextOffset;
    juce::Justification justification { juce::Justification::centred };
    /** The preset whose name is shown; a preset that is not from the library is shown dimmed. */
    PresetInfo shownPreset;
    /** Added to the bar's bounds to give the name area: (left, top, width + right, height + bottom). */
    int nameInsetLeft = 0, nameInsetTop = 0, nameInsetRight = 0, nameInsetBottom = 0;

    PMSimpleButton previousButton, nextButton;

    juce::Rectangle<int> getNameArea() const;
    const PresetManagerStyle& getStyle() const noexcept { return style; }
    bool isPressed() const noexcept { return pressed; }

    void simpleButtonClicked (PMSimpleButton*) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    PresetManagerStyle style;
    bool pressed = false;
    Delegate* delegate = nullptr;
};
