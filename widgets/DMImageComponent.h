/*
 * A header-only picture component: setImage repaints at once, and paint draws nothing until a
 * valid image is set.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One picture stretched over the component; the mouse passes through. */
class DMImageComponent : public juce::Component
{
public:
    /* Neither this component nor its children take clicks, so controls underneath still receive
       them. */
    DMImageComponent() { setInterceptsMouseClicks (false, false); }

    void setImage (const juce::Image& picture) { image = picture; repaint(); }
    const juce::Image& getImage() const noexcept { return image; }

    void paint (juce::Graphics& g) override
    {
        if (image.isValid())
            g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

private:
    juce::Image image;
};
