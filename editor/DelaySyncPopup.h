#pragma once

#include "widgets/DMPopupView.h"

/** The small panel of tempo-sync choices that opens over the delay pop-up; it draws the name of
    each choice under its button. */
class DelaySyncPopup : public DMPopupView
{
public:
    static const char* const labels[8];

    void setArtwork (const juce::Image& background, const juce::Font& font);
    void paintBackground (juce::Graphics&, float width, float height) override;

private:
    juce::Image backgroundImage;
    juce::Font labelFont;
};
