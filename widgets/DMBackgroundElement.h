#pragma once

#include "widgets/DMTextStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DMDynamicImage;

/** The static part of a widget, rendered once into the enclosing panel's background cache: a
    picture centred on the widget and a text label placed by the label style. All coordinates
    here are canvas pixels, twice the screen size. */
class DMBackgroundElement
{
public:
    DMBackgroundElement();
    virtual ~DMBackgroundElement() = default;

    virtual void paintBackgroundImage (juce::Graphics&, juce::Rectangle<int> bounds, juce::Point<float> origin);
    virtual void paintLabel (juce::Graphics&, juce::Rectangle<int> bounds, juce::Point<float> origin);
    virtual void renderBackground (juce::Component& owner, float x, float y, DMDynamicImage& canvas);
    virtual juce::Rectangle<float> getLabelBounds (juce::Rectangle<int> bounds, juce::Point<float> origin);
    virtual void setup (const juce::Image& image, const juce::String& text, const DMTextStyle& style);
    virtual void setBackgroundImage (const juce::Image& image);

    void setLabelStyle (const DMTextStyle& style) { labelStyle = style; }
    void setLabelText (const juce::String& text) { labelText = text; }
    void setImageOffset (float x, float y) noexcept { imageOffsetX = x; imageOffsetY = y; }

    const DMTextStyle& getLabelStyle() const noexcept { return labelStyle; }
    const juce::String& getLabelText() const noexcept { return labelText; }
    const juce::Image& getBackgroundImage() const noexcept { return backgroundImage; }

    static juce::Justification justificationForPosition (int positionCode) noexcept;

protected:
    DMTextStyle labelStyle;
    juce::Image backgroundImage;
    int backgroundImageWidth = 0, backgroundImageHeight = 0;
    juce::String labelText;
    float imageOffsetX = 0.0f, imageOffsetY = 0.0f;
};
