#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The translucent sheet laid over the window behind a pop-up; a press on it asks the owner to
    close the pop-up. */
class DMPlateView : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void plateClicked (DMPlateView* plate) = 0;
    };

    DMPlateView() = default;

    void setDelegate (Delegate* d) noexcept { delegate = d; }
    void setPlateColour (juce::Colour c) { colour = c; repaint(); }
    juce::Colour getPlateColour() const noexcept { return colour; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::Colour colour { 0x7f000000 };
    Delegate* delegate = nullptr;
};
