/*
 * Keeps a software ARGB image together with a read-write BitmapData that lives as long as the
 * object, so pixel calls write straight into the image's memory. setColour turns the pen colour
 * into a premultiplied native pixel. putPixel clamps the point to the image and lets the filter
 * combine the new pixel with the stored one. clear and fade rewrite every pixel row by row.
 */
#include "widgets/DMDynamicImage.h"

#include <algorithm>

DMDynamicImage::DMDynamicImage (int w, int h, std::unique_ptr<DMPixelFilter> filter)
    : pixelFilter (std::move (filter))
{
    if (w > 0 && h > 0)
    {
        width = w;
        height = h;
        image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        bitmap = std::make_unique<juce::Image::BitmapData> (image, juce::Image::BitmapData::readWrite);
    }
    setColour (colour);
}

DMDynamicImage::~DMDynamicImage()
{
    // The bitmap view is released before the image it refers to.
    bitmap.reset();
}

juce::uint32* DMDynamicImage::pixelAt (int x, int y) const noexcept
{
    return reinterpret_cast<juce::uint32*> (bitmap->getPixelPointer (x, y));
}

void DMDynamicImage::clear()
{
    if (bitmap != nullptr)
        for (int y = 0; y < height; ++y)
            std::fill (pixelAt (0, y), pixelAt (0, y) + width, 0u);
}

void DMDynamicImage::fade (int alphaStep, int colourStep)
{
    if (bitmap == nullptr)
        return;

    // Each byte drops by the step and stops at 0: an alpha of 48 with a step of 64 becomes 0, and
    // 200 becomes 136.
    auto lower = [] (juce::uint32 byte, int step) { return (juce::uint32) juce::jmax (0, (int) byte - step); };
    for (int y = 0; y < height; ++y)
    {
        auto* p = pixelAt (0, y);
        for (int x = 0; x < width; ++x)
        {
            const auto v = p[x];
            p[x] = (lower (v >> 24, alphaStep) << 24) | (lower ((v >> 16) & 0xff, colourStep) << 16)
                 | (lower ((v >> 8) & 0xff, colourStep) << 8) | lower (v & 0xff, colourStep);
        }
    }
}

void DMDynamicImage::setPixelFilter (std::unique_ptr<DMPixelFilter> filter)
{
    pixelFilter = std::move (filter);
}

void DMDynamicImage::setColour (juce::Colour newColour)
{
    colour = newColour;
    auto premultiplied = juce::PixelARGB (newColour.getAlpha(), newColour.getRed(), newColour.getGreen(), newColour.getBlue());
    // Stored pixels are premultiplied, so white at alpha 128 becomes about 128 in each colour
    // byte.
    premultiplied.premultiply();
    pixelValue = premultiplied.getNativeARGB();
}

void DMDynamicImage::putPixel (int x, int y)
{
    putPixel (x, y, pixelValue);
}

void DMDynamicImage::putPixel (int x, int y, juce::uint32 pixel)
{
    // Without a filter nothing is written at all, not even the plain colour.
    if (bitmap == nullptr || pixelFilter == nullptr)
        return;

    // A point outside is pulled to the nearest edge: x = -5 on a 100-wide image writes column 0,
    // and x = 150 writes column 99.
    pixelFilter->apply (*pixelAt (juce::jlimit (0, width - 1, x), juce::jlimit (0, height - 1, y)), pixel);
}

juce::uint32 DMDynamicImage::getPixel (int x, int y) const
{
    // the text asks for coordinates inside; outside ones read 0 rather than stray memory
    if (bitmap == nullptr || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return *pixelAt (x, y);
}
