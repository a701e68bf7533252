#include "engine/storage/WindowsFileNames.h"

namespace veltora
{
namespace
{
    // a server's pipes and mail slots, not a share of files: "\\localhost\pipe\x" is "\\.\pipe\x"
    bool isPipeShare (const juce::String& share)
    {
        return share.equalsIgnoreCase ("pipe") || share.equalsIgnoreCase ("mailslot");
    }
} // namespace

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

bool WindowsFileNames::isDeviceNamespacePath (const juce::String& path)
{
    // Windows reads '/' as '\' in these prefixes too: "//./pipe/x" is "\\.\pipe\x"
    const auto p = path.replaceCharacter ('/', '\\');
    if (p.startsWith ("\\??\\"))
        return true;
    if (! p.startsWith ("\\\\"))
        return false;

    // "\\." and "\\?" count alone or before a separator: "\\.name\share" is a server's share
    if (! (p[2] == '.' || p[2] == '?') || (p.length() > 3 && p[3] != '\\'))
        return isPipeShare (juce::StringArray::fromTokens (p.substring (2), "\\", "")[1]);
    if (p[2] == '.')
        return true;

    // a long path stays on a file system only as a drive path or as a share; "\\?\C:" alone is the volume
    const auto rest = p.substring (4);
    const auto drive = juce::CharacterFunctions::toUpperCase (rest[0]);
    if (drive >= 'A' && drive <= 'Z' && rest[1] == ':' && rest[2] == '\\')
        return false;
    if (! rest.startsWithIgnoreCase ("UNC\\"))
        return true;
    const auto serverAndShare = juce::StringArray::fromTokens (rest.substring (4), "\\", "");
    return serverAndShare[0].isEmpty() || serverAndShare[1].isEmpty() || isPipeShare (serverAndShare[1]);
}

} // namespace veltora
