#pragma once

// No JUCE here: the X11 side must not see JUCE's headers (their names clash with Xlib's macros), and
// the harness needs this before JUCE opens its own display connection.

#include <cstdint>
#include <string>
#include <vector>

namespace veltora::host
{

/** Reads what a native window shows on screen, its child windows included: a hosted plug-in's
    editor draws into a child window of its own (an X window or an HWND), which no JUCE snapshot of
    the host's components can see. */
struct WindowPixels
{
    /** Call first thing in main, before JUCE touches the display. A console program gets none of
        the lenient X error handling that JUCE installs inside an application object, and Xlib's
        default handler ends the process at the first harmless error (a window manager hint that a
        bare X server does not know). No-op where there is no X. */
    static void prepareDisplay();

    /** The window's top-left width x height pixels as 0xAARRGGBB (alpha always 0xff), row by row.
        False with a message when the window cannot be read (not shown, off screen, no display). */
    static bool read (void* nativeWindow, int width, int height, std::vector<std::uint32_t>& argb, std::string& error);
};

} // namespace veltora::host
