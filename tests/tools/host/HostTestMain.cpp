#include "HostTestBundle.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace veltora::host
{
juce::String& bundleUnderTest()
{
    static juce::String path { VELTORA_VST3_BUNDLE };
    return path;
}
} // namespace veltora::host

// The plug-in is hosted on this (message) thread, as a host does. --bundle <path> tests another build.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--bundle")
            veltora::host::bundleUnderTest() = argv[i + 1];

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
