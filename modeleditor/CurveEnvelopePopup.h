#pragma once

#include "editor/MarlunePopup.h"

/** The pop-up over the model page that holds a zone's curve editor, its preset menu and the
    audition strip; the bucket editor fills and places them. A click beside it closes it. */
class CurveEnvelopePopup : public MarlunePopup
{
public:
    static constexpr int contentWidth = 332, contentHeight = 270;

    void buildContents() override;
    juce::Point<int> getContentSize() const override { return { contentWidth, contentHeight }; }
    void paintBackground (juce::Graphics&, float width, float height) override;

private:
    juce::Image titleImage, ribbonImage, stripImage;
};
