#pragma once

#include <juce_core/juce_core.h>

namespace veltora
{

/** Cutting path texts into pieces by the platform's rules. The product writes relative paths (model
    references, folders below the product folder) with '/'; the platform's own separator divides
    them as well, so on Windows a '\' does too, while on Linux it is a character of a name. */
class PathPieces
{
public:
    /** The pieces between separators, empty ones included (a check may refuse them). */
    static juce::StringArray split (const juce::String& path);

    /** The text after the last separator; the whole text without one. */
    static juce::String last (const juce::String& path);
};

} // namespace veltora
