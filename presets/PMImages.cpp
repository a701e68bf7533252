/*
 * Loads a preset browser picture from the compiled-in resource through the image cache, and draws
 * it at run time when that resource is missing or does not decode.
 */
#include "presets/PMImages.h"

#include "engine/storage/BinaryData.h"
#include "presets/PresetBrowserArt.h"
#include "widgets/DMSharedFonts.h"

namespace PMImages
{
juce::String resourceName (const char* fileName)
{
    return juce::String (fileName).replaceCharacter ('.', '_');
}

juce::Image draw (const char* fileName)
{
    const auto* picture = PresetBrowserArt::find (fileName);
    // A name with no drawn art gives an invalid image.
    if (picture == nullptr)
        return {};
    // The default font stands in when the typeface is missing.
    const auto typeface = getCompiledTypeface ("OverpassSemiBold_ttf");
    return PresetBrowserArt::makeImage (*picture, typeface != nullptr ? juce::Font (typeface) : juce::Font());
}

juce::Image load (const char* fileName)
{
    int size = 0;
    if (const char* data = BinaryData::getNamedResource (resourceName (fileName).toRawUTF8(), size))
    {
        // the cache keys on the compiled-in bytes, so every row shares one decoded icon
        auto image = juce::ImageCache::getFromMemory (data, size);
        if (image.isValid())
            return image;
    }
    return draw (fileName);
}
} // namespace PMImages
