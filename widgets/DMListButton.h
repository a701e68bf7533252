#pragma once

#include "widgets/DMButton.h"
#include "widgets/DMListButtonStyle.h"

/** The button that opens a list and shows its current choice as text and, optionally, icon. */
class DMListButton : public DMButton
{
public:
    DMListButton();

    void setStyle (const DMListButtonStyle& newStyle) { style = newStyle; repaint(); }
    const DMListButtonStyle& getStyle() const noexcept { return style; }
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    /** The chosen row's icon, drawn at the given aspect. */
    void setIcon (const juce::Image& picture, float width, float height);
    const juce::Image& getIcon() const noexcept { return icon; }

    void paint (juce::Graphics&) override;

private:
    DMListButtonStyle style;
    juce::String text;
    juce::Image icon;
    float iconWidth = 0.0f, iconHeight = 0.0f;
};
