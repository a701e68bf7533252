/*
 * Filter that replaces each destination pixel with the new value.
 */
#pragma once

#include "widgets/DMPixelFilter.h"

/** Overwrites the pixel. */
class DefaultPixelFilter : public DMPixelFilter
{
public:
    void apply (juce::uint32& destination, juce::uint32 value) override { destination = value; }
};
