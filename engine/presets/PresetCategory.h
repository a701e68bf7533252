#pragma once

#include "engine/presets/PresetInfo.h"

/** One folder of patch files: a factory category or the user category. */
struct PresetCategory
{
    bool isUserCategory = false;
    juce::String name;
    juce::String folder;
    int index = 0;
    juce::Array<PresetInfo> presets;
};
