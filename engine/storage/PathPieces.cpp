/*
 * Splits path texts on '/' and the platform separator, takes the text after the last separator,
 * and finds the shortest trailing pieces that tell two paths apart.
 */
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

std::pair<juce::String, juce::String> PathPieces::distinctEnds (const juce::String& a, const juce::String& b)
{
    const auto piecesOfA = split (a), piecesOfB = split (b);
    const auto end = [] (const juce::StringArray& pieces, int count) {
        return juce::StringArray (pieces.strings.end() - count, count).joinIntoString (juce::File::getSeparatorString());
    };
    // Compares from the last piece backwards: for "Pads/Soft.vemodel" and "Leads/Soft.vemodel",
    // count 1 matches and count 2 differs, so both two-piece ends are returned.
    for (int count = 1; count <= juce::jmin (piecesOfA.size(), piecesOfB.size()); ++count)
        if (! piecesOfA[piecesOfA.size() - count].equalsIgnoreCase (piecesOfB[piecesOfB.size() - count]))
            return { end (piecesOfA, count), end (piecesOfB, count) };
    return { a, b };
}

} // namespace veltora
