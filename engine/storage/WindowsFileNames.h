#pragma once

#include <juce_core/juce_core.h>

namespace veltora
{

/** File names that Windows gives to devices. "con.vepatch" or "NUL" typed as a preset name would
    open a device instead of a file there, so the product folder refuses them on Windows. Plain string
    logic, so every platform's tests check it. */
class WindowsFileNames
{
public:
    /** True for CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$ and CONOUT$ in any case, alone or with an
        extension (Windows looks at the part before the first dot, trailing spaces removed). */
    static bool isReservedDeviceName (const juce::String& piece);
};

} // namespace veltora
