#include "engine/storage/PlatformDataRoot.h"

namespace veltora
{

juce::File getPlatformDataRoot()
{
   #if JUCE_LINUX || JUCE_BSD
    // The default data home of the freedesktop layout. JUCE's user application-data location is the
    // configuration folder (~/.config) on Linux, and the product never reads the environment itself.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
   #else
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
   #endif
}

} // namespace veltora
