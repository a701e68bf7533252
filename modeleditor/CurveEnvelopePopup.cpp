/*
 * Loads the pop-up's three images when its contents are built and paints them around a dark panel
 * at fixed positions in the 332 by 270 content. An image that failed to load is skipped, so the
 * panel still shows.
 */
#include "modeleditor/CurveEnvelopePopup.h"

void CurveEnvelopePopup::buildContents()
{
    titleImage = loadImage ("e_lbl_popup_curve.png");
    ribbonImage = loadImage ("e_lbl_popup_curve_ribbon.png");
    stripImage = loadImage ("e_btn_popup_curve_ribbon.png");
}

void CurveEnvelopePopup::paintBackground (juce::Graphics& g, float, float)
{
    const auto draw = [&g] (const juce::Image& picture, juce::Rectangle<float> area)
    {
        if (picture.isValid())
            g.drawImage (picture, area, juce::RectanglePlacement::stretchToFit);
    };
    draw (titleImage, { 13.0f, 13.0f, 46.0f, 12.0f });
    g.setColour (juce::Colour (0xff171a1c));
    g.fillRect (13.0f, 40.0f, 306.0f, 147.0f);
    draw (ribbonImage, { 0.0f, 194.0f, 332.0f, 28.0f });
    // under the audition strip
    draw (stripImage, { 16.0f, 223.0f, 300.0f, 26.0f });
}
