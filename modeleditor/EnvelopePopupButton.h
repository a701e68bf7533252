#pragma once

#include "widgets/DMButton.h"

class BreakpointEnvelope;

/** The thumbnail of a zone's curve that opens the curve pop-up. */
class EnvelopePopupButton : public DMButton
{
public:
    void setCurve (BreakpointEnvelope* newCurve) noexcept { curve = newCurve; }
    BreakpointEnvelope* getCurve() const noexcept { return curve; }
    const juce::Image& getThumbnail() const noexcept { return thumbnail; }

    /** Draws the curve again at twice the button's size and repaints. */
    void renderThumbnail();

    void paint (juce::Graphics&) override;
    void resized() override { renderThumbnail(); }

private:
    BreakpointEnvelope* curve = nullptr;
    juce::Image thumbnail;
};
