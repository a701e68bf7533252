#include "WindowPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <set>
#include <utility>

namespace veltora::host
{
namespace
{
int logAndContinue (Display* display, XErrorEvent* event)
{
    // each kind once: a bare server refuses the same window manager hint for every window
    static std::set<std::pair<int, int>> reported;
    if (reported.insert ({ (int) event->error_code, (int) event->request_code }).second)
    {
        char text[128] = {};
        XGetErrorText (display, event->error_code, text, sizeof (text));
        std::fprintf (stderr, "X error ignored: %s (request %d)\n", text, (int) event->request_code);
    }
    return 0;
}

int channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    const auto value = (pixel & mask) >> shift;
    const auto maximum = mask >> shift;
    return (int) ((value * 255u + maximum / 2u) / maximum);
}
} // namespace

void WindowPixels::prepareDisplay()
{
    // JUCE locks the display from several threads (the plug-in's own copy of JUCE too), which Xlib
    // allows only after XInitThreads, called before any other Xlib call.
    XInitThreads();
    XSetErrorHandler (logAndContinue);
}

bool WindowPixels::read (void* nativeWindow, int width, int height, std::vector<std::uint32_t>& argb, std::string& error)
{
    // A connection of our own: the window id is the server's, so any client may read it.
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        error = "cannot open the X display (is DISPLAY set?)";
        return false;
    }

    const auto window = (Window) reinterpret_cast<std::uintptr_t> (nativeWindow);
    XWindowAttributes attributes {};
    bool ok = false;
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        error = "the editor's window is not shown";
    else if (attributes.width < width || attributes.height < height)
        error = "the editor's window is smaller than the editor";
    else if (XImage* image = XGetImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap))
    {
        // Without a compositor the server returns the window with its child windows drawn in, which
        // is where the plug-in's editor paints.
        argb.resize ((size_t) width * (size_t) height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                argb[(size_t) y * (size_t) width + (size_t) x] = 0xff000000u
                    | (std::uint32_t) channel (pixel, image->red_mask) << 16
                    | (std::uint32_t) channel (pixel, image->green_mask) << 8
                    | (std::uint32_t) channel (pixel, image->blue_mask);
            }
        XDestroyImage (image);
        ok = true;
    }
    else
        error = "the X server did not return the window's pixels";

    XCloseDisplay (display);
    return ok;
}

} // namespace veltora::host
