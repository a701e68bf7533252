#include "HostTestBundle.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>

namespace veltora::host
{
juce::String& bundleUnderTest()
{
    static juce::String path { VELTORA_VST3_BUNDLE };
    return path;
}
} // namespace veltora::host

// The plug-in is hosted on this (message) thread, as a host does. --bundle <path> tests another build.
//
// The hosted module finds its product folder under the home folder (~/.local/share/Dunmarrow/Veltora)
// and loads the installed default patch from there: the tests give it a home folder of their own,
// empty, so that what a user installed never changes a result.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--bundle")
            veltora::host::bundleUnderTest() = argv[i + 1];

    const auto home = juce::File::createTempFile ("veltora-host-home");
    if (! home.createDirectory() || ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1) != 0)
    {
        std::cerr << "cannot set up a home folder for the hosted plug-in at " << home.getFullPathName() << std::endl;
        return 1;
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
