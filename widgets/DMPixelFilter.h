#pragma once

#include <juce_core/juce_core.h>

/** Decides how a value written to the canvas combines with the pixel already there. */
class DMPixelFilter
{
public:
    virtual ~DMPixelFilter() = default;
    virtual void apply (juce::uint32& destination, juce::uint32 value) = 0;
};
