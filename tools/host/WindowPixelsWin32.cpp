/*
 * Reads a window's pixels on Windows. prepareDisplay has nothing to do here. read checks that the
 * window is visible and large enough, copies its client area through its device context into a
 * top-down 32-bit bitmap, and returns the pixels with alpha forced opaque.
 */
#include "WindowPixels.h"

#include <windows.h>

namespace veltora::host
{

void WindowPixels::prepareDisplay() {}

bool WindowPixels::read (void* nativeWindow, int width, int height, std::vector<std::uint32_t>& argb, std::string& error)
{
    const auto window = static_cast<HWND> (nativeWindow);
    RECT client {};
    if (window == nullptr || ! IsWindowVisible (window) || ! GetClientRect (window, &client))
    {
        error = "the editor's window is not shown";
        return false;
    }
    // The client area must cover the whole requested width and height.
    if (client.right - client.left < width || client.bottom - client.top < height)
    {
        error = "the editor's window is smaller than the editor";
        return false;
    }

    // The plug-in's editor is a child window: copying from the top-level window's device context
    // takes its pixels along.
    HDC source = GetDC (window);
    HDC memory = CreateCompatibleDC (source);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the first row in memory the top one, matching the row-by-row order
    // that read promises.
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection (memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

    bool ok = false;
    if (bitmap != nullptr && bits != nullptr)
    {
        const auto previous = SelectObject (memory, bitmap);
        if (BitBlt (memory, 0, 0, width, height, source, 0, 0, SRCCOPY))
        {
            // GDI may batch drawing, so the batch is flushed before the bitmap's bits are read.
            GdiFlush();
            const auto* rows = static_cast<const std::uint32_t*> (bits);
            argb.assign (rows, rows + (size_t) width * (size_t) height);
            for (auto& pixel : argb)
                pixel |= 0xff000000u;
            ok = true;
        }
        else
            error = "copying the window's pixels failed";
        // The original bitmap is put back so the DIB is no longer selected when it is deleted
        // below.
        SelectObject (memory, previous);
    }
    else
        error = "cannot make a bitmap for the window's pixels";

    // Cleanup runs on every path: the bitmap, then the memory context, then the window's context.
    if (bitmap != nullptr)
        DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (window, source);
    return ok;
}

} // namespace veltora::host
