#pragma once

#include <juce_core/juce_core.h>

namespace veltora::host
{
/** The .vst3 bundle the host tests load: the one this build made, unless --bundle names another. */
juce::String& bundleUnderTest();
}
