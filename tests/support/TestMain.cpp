#include "engine/storage/PlatformDataRoot.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include "WindowPixels.h"
#endif

// JUCE's message manager and GUI classes exist for the whole run; no display is needed, and with
// one the run goes on past the X errors a bare server reports, as a plug-in in a host does. The
// product folder is an empty temporary folder, so no test sees or changes the user's presets and
// models.
int main (int argc, char** argv)
{
   #if JUCE_LINUX
    // the X error handling a host gives a plug-in: JUCE installs its own only in a standalone
    // application, and Xlib's default handler would end the whole run at the first error a bare
    // server reports (Xvfb without a window manager refuses a window manager's atoms)
    veltora::host::WindowPixels::prepareDisplay();
   #endif
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;

    const auto root = juce::File::createTempFile ("veltora-tests");
    root.createDirectory();
    veltora::overridePlatformDataRoot (root);

    const int result = RUN_ALL_TESTS();
    root.deleteRecursively();
    return result;
}
