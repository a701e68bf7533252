#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component with a framed picture laid over it: the picture is stretched as a nine-patch
    (quarters unscaled in the corners, its middle row and column stretched) to the content area. */
class DMOverlay : public juce::Component
{
public:
    class Content : public juce::Component
    {
    public:
        void setSourceImage (const juce::Image& image) { source = image; }
        /** Draws the source into a fresh picture of twice the component's size. */
        void render();
        const juce::Image& getRenderedImage() const noexcept { return rendered; }
        void paint (juce::Graphics&) override;

    private:
        juce::Image source, rendered;
    };

    DMOverlay() = default;

    void setOverlayImage (const juce::Image& image);
    Content& getContent() noexcept { return content; }
    void resized() override;

protected:
    void setContentRect (juce::Rectangle<int> area) { contentRect = area; hasContentRect = true; }

    juce::Rectangle<int> contentRect;
    bool hasContentRect = false;

private:
    Content content;
};
