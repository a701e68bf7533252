/*
 * Reads the modifier keys straight from the keyboard: on Windows from the asynchronous key state,
 * elsewhere from JUCE's real-time modifier query. A source set through setSourceForTesting
 * replaces both.
 */
#include "widgets/DMModifierKeys.h"

#if defined(_WIN32)
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <juce_gui_basics/juce_gui_basics.h>
#endif

namespace
{
// Null means the real keyboard is read; there is one process-wide source shared by every caller.
DMModifierKeys::Source testSource = nullptr;

DMModifierKeys readKeyboard()
{
    DMModifierKeys keys;
#if defined(_WIN32)
    // The high bit of the asynchronous state is set while the key is down, whichever window has focus.
    const auto down = [] (int key) { return (GetAsyncKeyState (key) & 0x8000) != 0; };
    keys.command = down (VK_CONTROL);
    keys.shift = down (VK_SHIFT);
    // VK_MENU is the Alt key, reported as option.
    keys.option = down (VK_MENU);
#else
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
    keys.command = mods.isCommandDown();
    keys.shift = mods.isShiftDown();
    keys.option = mods.isAltDown();
#endif
    return keys;
}
} // namespace

DMModifierKeys DMModifierKeys::now()
{
    return testSource != nullptr ? testSource() : readKeyboard();
}

void DMModifierKeys::setSourceForTesting (Source source)
{
    testSource = source;
}
