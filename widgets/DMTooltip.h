#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class DMAssetArchive;

/** The fading bubble beside a hovered or dragged widget. It moves into the nearest ancestor
    marked as a tooltip parent, above that ancestor's other children, and fades in while shown
    and out after its owner clears `showing`. */
class DMTooltip : public juce::Component,
                  public juce::Timer
{
public:
    DMTooltip();
    ~DMTooltip() override;

    virtual void paintBubble (juce::Graphics&);
    virtual void paintText (juce::Graphics&);
    /** Placement: 0 above, 1 right, 2 below, 3 left, 4 above left, 5 above right, 6 below left,
        7 below right, anything else centred on the target. Clears the text. */
    virtual void showFor (juce::Component* target, int width, int height, int placement, float gap,
                          juce::Point<float> offset, juce::Justification justification);

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    float getFadeValue() const noexcept { return fadeValue; }

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    juce::Justification justification { juce::Justification::centred };
    juce::Colour textColour { 0xa0000000 }, fillColour { 0xd0ffffe0 }, borderColour { 0xa0000000 };
    float borderThickness = 0.5f, cornerRadius = 2.0f;
    juce::Font font;
    bool showing = false;
    float fadeValue = 0.0f, fadeStep = 0.1f;

protected:
    juce::String text;
};

/** The editor's common tooltip look, with the archive's regular face. */
void applyTooltipStyle (DMTooltip& tooltip, DMAssetArchive* archive);
