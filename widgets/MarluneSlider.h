#pragma once

#include "widgets/DMSlider.h"

/** The instrument's vertical fader: a track line and a thumb picture, dimmed when inactive;
    without a thumb picture a drawn line with an accent-coloured lower part and a mark. */
class MarluneSlider : public DMSlider
{
public:
    void setInactiveThumbImage (const juce::Image& image) { inactiveThumbImage = image; }
    void setActive (bool shouldBeActive) { active = shouldBeActive; repaint(); }
    bool isActive() const noexcept { return active; }

    void paint (juce::Graphics&) override;

private:
    juce::Image inactiveThumbImage;
    bool active = true;
};
