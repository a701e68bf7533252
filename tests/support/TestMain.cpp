#include "engine/storage/PlatformDataRoot.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's message manager and GUI classes exist for the whole run; no display is needed. The product
// folder is an empty temporary folder, so no test sees or changes the user's presets and models.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;

    const auto root = juce::File::createTempFile ("veltora-tests");
    root.createDirectory();
    veltora::overridePlatformDataRoot (root);

    const int result = RUN_ALL_TESTS();
    root.deleteRecursively();
    return result;
}
