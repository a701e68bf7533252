/*
 * Builds typefaces from compiled-in resources, caching each by name, and makes the Roboto Mono
 * Medium font from that cache a single time.
 */
#include "widgets/DMSharedFonts.h"

#include "engine/storage/BinaryData.h"

#include <map>
#include <string>

juce::Typeface::Ptr getCompiledTypeface (const char* resourceName)
{
    static std::map<std::string, juce::Typeface::Ptr> made;
    const auto found = made.find (resourceName);
    if (found != made.end())
        return found->second;

    int size = 0;
    const char* data = BinaryData::getNamedResource (resourceName, size);
    juce::Typeface::Ptr typeface;
    if (data != nullptr && size > 0)
        typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    // Null results are cached too, so a missing or empty resource is not searched for again on
    // later calls.
    made[resourceName] = typeface;
    return typeface;
}

juce::Font getRobotoMonoMediumFont()
{
    static const juce::Font font = []
    {
        auto typeface = getCompiledTypeface ("RobotoMonoMedium_ttf");
        return typeface != nullptr ? juce::Font (typeface) : juce::Font();
    }();
    return font;
}
