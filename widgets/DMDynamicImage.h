#pragma once

#include "widgets/DMPixelFilter.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** An ARGB canvas, cleared to transparent black, whose pixels can also be written one by one
    through a pixel filter. A size of zero or less gives a null image and ignores pixel calls. */
class DMDynamicImage
{
public:
    DMDynamicImage (int width, int height, std::unique_ptr<DMPixelFilter> filter);
    virtual ~DMDynamicImage();

    virtual void clear();
    /** Lowers every pixel's colour bytes by `colourStep` and its alpha by `alphaStep`, never below 0. */
    virtual void fade (int alphaStep, int colourStep);
    virtual void setPixelFilter (std::unique_ptr<DMPixelFilter> filter);
    virtual void setColour (juce::Colour colour);
    virtual void putPixel (int x, int y);
    virtual void putPixel (int x, int y, juce::uint32 pixel);
    virtual juce::uint32 getPixel (int x, int y) const;

    juce::Image& getImage() noexcept { return image; }
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

private:
    juce::uint32* pixelAt (int x, int y) const noexcept;

    int width = 0, height = 0;
    juce::Image image;
    std::unique_ptr<juce::Image::BitmapData> bitmap;
    juce::Colour colour { 0xffffffff };
    juce::uint32 pixelValue = 0xffffffff;
    std::unique_ptr<DMPixelFilter> pixelFilter;
};
