/*
 * Lays a picture over a component, stretched to its content rectangle or to its full bounds.
 * resized sizes the content and rebuilds its picture, so a new overlay image shows only after the
 * next resize. The content renders into an image twice its own size: the source's quarters go at
 * pixel size into the corners, and one source row and one column are stretched between them. paint
 * then scales that image down into the content's bounds.
 */
#include "widgets/DMOverlay.h"

void DMOverlay::setOverlayImage (const juce::Image& image)
{
    content.setSourceImage (image);
    // The content ignores clicks, so the overlay's own children under it still get them.
    content.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (content);
    content.toFront (false);
}

void DMOverlay::resized()
{
    content.setBounds (hasContentRect ? contentRect : getLocalBounds());
    content.render();
}

void DMOverlay::Content::render()
{
    // Example: a 50 x 30 content renders 100 x 60, and a 20 x 20 source gives 10-pixel corners,
    // with the top edge from x 10 to 90 repeating source column 10.
    const int dw = 2 * getWidth(), dh = 2 * getHeight();
    if (dw <= 0 || dh <= 0)
    {
        rendered = {};
        return;
    }

    rendered = juce::Image (juce::Image::ARGB, dw, dh, true);
    if (! source.isValid())
        return;

    const int sw = source.getWidth(), sh = source.getHeight();
    const int g = sw / 2, h = sh / 2;
    juce::Graphics gr (rendered);
    // Low quality keeps the stretched one-pixel strips from blending with neighbouring pixels.
    gr.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    const auto piece = [&] (int dx, int dy, int w, int ht, int sx, int sy, int sWidth, int sHeight)
    {
        if (w > 0 && ht > 0 && sWidth > 0 && sHeight > 0)
            gr.drawImage (source, dx, dy, w, ht, sx, sy, sWidth, sHeight);
    };

    // corners unscaled
    piece (0, 0, g, h, 0, 0, g, h);
    piece (dw - g, 0, g, h, sw - g, 0, g, h);
    piece (0, dh - h, g, h, 0, sh - h, g, h);
    piece (dw - g, dh - h, g, h, sw - g, sh - h, g, h);
    // the middle column along the top and bottom, the middle row down the sides
    piece (g, 0, dw - 2 * g, h, g, 0, 1, h);
    piece (g, dh - h, dw - 2 * g, h, g, sh - h, 1, h);
    piece (0, h, g, dh - 2 * h, 0, h, g, 1);
    piece (dw - g, h, g, dh - 2 * h, sw - g, h, g, 1);
    // the centre pixel over the middle
    piece (g, h, dw - 2 * g, dh - 2 * h, g, h, 1, 1);
}

void DMOverlay::Content::paint (juce::Graphics& g)
{
    if (rendered.isValid())
        g.drawImage (rendered, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
