#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The translucent picture of a wave selection that follows the mouse while it is dragged. */
class SelectionDropComponent : public juce::Component
{
public:
    SelectionDropComponent();

    void setImage (const juce::Image& picture) { image = picture; repaint(); }
    const juce::Image& getImage() const noexcept { return image; }

    void paint (juce::Graphics&) override;

private:
    juce::Image image;
};
