#pragma once

#include <juce_core/juce_core.h>

#include <utility>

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

    /** The shortest ends of two paths, in whole pieces counted from the last, that tell them apart
        ("Pads/Soft.vemodel" and "Leads/Soft.vemodel"), joined by the platform's separator. Pieces
        are compared regardless of case, as Windows names files. Where one path ends with the other,
        only the whole paths can tell them apart, and they are returned as they are. */
    static std::pair<juce::String, juce::String> distinctEnds (const juce::String& a, const juce::String& b);
};

} // namespace veltora
