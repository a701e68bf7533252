#include "engine/storage/PathPieces.h"

namespace veltora
{

juce::StringArray PathPieces::split (const juce::String& path)
{
    juce::String separators ("/");
    if (juce::File::getSeparatorChar() != '/')
        separators << juce::File::getSeparatorString();
    return juce::StringArray::fromTokens (path, separators, "");
}

juce::String PathPieces::last (const juce::String& path)
{
    const int cut = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar (juce::File::getSeparatorChar()));
    return path.substring (cut + 1);
}

} // namespace veltora
