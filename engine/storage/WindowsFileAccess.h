#pragma once

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>

namespace veltora
{

/** Windows' own file calls, given paths as they expect them. */
namespace WindowsFileAccess
{
    /** The path as Windows' own calls must be given it: juce::File names a drive's root "C:" (or
        "\\?\C:"), which Windows reads as the drive's current folder (or the volume itself). */
    juce::String win32PathOf (const juce::File& f);

    /** f's path as Windows resolves it, without touching the disk: a device name in any folder
        ("C:\x\COM1.vemodel", "C:\x\nul .txt") becomes the device ("\\.\COM1"), as an open would
        take it. Empty when Windows cannot resolve the path. */
    juce::String resolvedPathOf (const juce::File& f);

    /** f opened for its attributes only, links and junctions followed: nothing is read and every
        sharing mode is granted, so no other program is locked out. INVALID_HANDLE_VALUE when it
        cannot be opened; the caller closes the handle. A pipe opened this way sees a client. */
    HANDLE openForAttributes (const juce::File& f);

    /** Told of every openForAttributes before it happens, so a test can see that a path was judged
        without being opened. The product never sets it. */
    extern std::function<void (const juce::String& win32Path)> openObserver;
} // namespace WindowsFileAccess

} // namespace veltora
#endif
