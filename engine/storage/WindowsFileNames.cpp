#include "engine/storage/WindowsFileNames.h"

namespace veltora
{

bool WindowsFileNames::isReservedDeviceName (const juce::String& piece)
{
    const auto base = piece.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

    for (const char* device : { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" })
        if (base == device)
            return true;

    return base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT"))
           && juce::CharacterFunctions::isDigit (base[3]);
}

bool WindowsFileNames::isUnsafeName (const juce::String& piece)
{
    return piece.trimCharactersAtEnd (". ").isEmpty() || piece.containsChar (':') || isReservedDeviceName (piece);
}

} // namespace veltora
