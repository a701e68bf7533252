#include "widgets/DialogFrameArt.h"

namespace DialogFrameArt
{
void draw (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Panel edges sit at the content insets (16 px left and top, 64 px right and bottom) and the
    // corner radius stays below the 16 px between the panel's bottom and the bottom margin, so the
    // stretched middle row and column cut only straight edges.
    const float sx = area.getWidth() / (float) width, sy = area.getHeight() / (float) height;
    const juce::Rectangle<float> panel (area.getX() + 16.0f * sx, area.getY() + 16.0f * sy,
                                        area.getWidth() - 80.0f * sx, area.getHeight() - 80.0f * sy);
    const float radius = 14.0f * juce::jmin (sx, sy);

    juce::Path shape;
    shape.addRoundedRectangle (panel, radius);
    juce::DropShadow (juce::Colour (0x5a0b1014), juce::roundToInt (16.0f * sx), { juce::roundToInt (6.0f * sx), juce::roundToInt (8.0f * sy) })
        .drawForPath (g, shape);

    g.setColour (juce::Colour (0xfff3f2dd));
    g.fillPath (shape);
    g.setColour (juce::Colour (0x3339464d));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

juce::Image makeImage()
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    draw (g, image.getBounds().toFloat());
    return image;
}
} // namespace DialogFrameArt
