#pragma once

#include "widgets/DMAssetArchive.h"

#include <juce_core/juce_core.h>

/** The asset archive this build produced (tests that look at real artwork and fonts). */
inline juce::String builtAssetArchivePath()
{
    return juce::File (VELTORA_BUILD_DIR).getChildFile ("Assets.dma").getFullPathName();
}
