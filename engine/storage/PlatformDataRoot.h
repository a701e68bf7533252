#pragma once

#include <juce_core/juce_core.h>

namespace veltora
{

/** The machine folder under which the product keeps its files (the parent of "Dunmarrow").

    Windows: the common application-data folder, shared by every user of the machine.
    Linux: the user's own data folder (~/.local/share), because the common folder there is /opt,
    which a user cannot write. */
juce::File getPlatformDataRoot();

} // namespace veltora
