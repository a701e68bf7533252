#pragma once

#include <juce_core/juce_core.h>

namespace veltora
{

/** Names and paths that Windows does not take as plain files: the product refuses them there.
    Plain string logic, so every platform's tests check it. */
class WindowsFileNames
{
public:
    /** True for CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$ and CONOUT$ in any case, alone or with an
        extension (Windows looks at the part before the first dot, trailing spaces removed). */
    static bool isReservedDeviceName (const juce::String& piece);

    /** True where a path piece would not name a plain file or folder on Windows: only dots and spaces
        (Windows drops trailing ones, so ".. " is ".."), a ':' (a drive or a data stream), or a device
        name ("con.vepatch" typed as a preset name would open the console). */
    static bool isUnsafeName (const juce::String& piece);

    /** True for a path that Windows hands to a device rather than to a file system, with either
        separator: "\\.\..." (pipes, consoles, volumes), "\\?\..." unless it continues with a
        drive path "X:\" or a share "UNC\server\share", "\??\..." (the object manager's own
        names), and a server's pipes and mail slots "\\server\pipe\..." (also as "\\?\UNC\...").
        Opening one, even only to read its attributes, can already connect to a pipe, so such a path
        must be refused before any call touches it. */
    static bool isDeviceNamespacePath (const juce::String& path);
};

} // namespace veltora
