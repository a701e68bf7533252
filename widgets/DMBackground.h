#pragma once

#include "widgets/DMDynamicImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A panel's cache of everything that never moves: fill colour, background picture, the
    owner's own background painting and the static parts of the widgets inside it, rendered at
    twice the panel's size once per resize and then drawn as one image. */
class DMBackground
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** Paints in screen units; the context is already scaled to the 2x canvas. */
        virtual void paintBackground (juce::Graphics&, float width, float height) = 0;
    };

    void setDelegate (Delegate* newDelegate) noexcept { delegate = newDelegate; }
    void setBackgroundColour (juce::Colour colour) noexcept { backgroundColour = colour; }
    void setBackgroundImage (const juce::Image& image) { backgroundImage = image; }

    void rebuild (juce::Component& component, float width, float height);

    const juce::Image& getImage() const noexcept { return canvas != nullptr ? canvas->getImage() : emptyImage; }
    DMDynamicImage* getCanvas() const noexcept { return canvas.get(); }

    /** Draws the cache over the whole of `bounds`, so the 2x image fills a 1x component. */
    void draw (juce::Graphics&, juce::Rectangle<float> bounds) const;

private:
    void renderElements (juce::Component& parent, float x, float y);

    Delegate* delegate = nullptr;
    juce::Colour backgroundColour { 0xff7f7f7f };
    juce::Image backgroundImage;
    std::unique_ptr<DMDynamicImage> canvas;
    juce::Image emptyImage;
};
