#pragma once

#include <juce_core/juce_core.h>

/** One preset of the library; for the current preset, `valid` tells that the state comes from it. */
struct PresetInfo
{
    bool valid = false;
    juce::String name;
    int presetIndex = -1;
    int categoryIndex = -1;
    bool inUserCategory = false;
    juce::File file;
};
