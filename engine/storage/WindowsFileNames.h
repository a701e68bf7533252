#pragma once

#include <juce_core/juce_core.h>

namespace veltora
{

/** Names that Windows does not take as plain file names: the product folder refuses them there.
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
};

} // namespace veltora
