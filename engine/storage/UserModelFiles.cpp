#include "engine/storage/UserModelFiles.h"

#include "engine/storage/AppDataFolder.h"
#include "engine/storage/WindowsFileAccess.h"
#include "engine/storage/WindowsFileNames.h"

#if JUCE_WINDOWS
 #include <vector>
#else
 #include <filesystem>
#endif

namespace veltora
{
namespace
{
   #if JUCE_WINDOWS
    bool existsOnWindows (const juce::File& f)
    {
        return GetFileAttributesW (WindowsFileAccess::win32PathOf (f).toWideCharPointer()) != INVALID_FILE_ATTRIBUTES;
    }

    /** Past the top of a path: a lone separator (the current drive's root), "\\server" or "\\?"
        (no folder at all). A walk up to an existing folder never goes there, or it would end
        somewhere the path does not name. */
    bool isAboveAnyRoot (const juce::File& f)
    {
        const auto path = f.getFullPathName();
        return path.length() < 2 || (path.startsWith ("\\\\") && path.indexOfChar (2, '\\') < 0);
    }

    /** The path Windows itself gives an existing file or folder: junctions and links followed,
        short names expanded, letters in their stored case. Empty when it cannot be opened. */
    juce::File finalPathOf (const juce::File& existing)
    {
        const auto handle = WindowsFileAccess::openForAttributes (existing);
        if (handle == INVALID_HANDLE_VALUE)
            return {};

        std::vector<wchar_t> buffer (MAX_PATH + 1);
        constexpr DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
        auto length = GetFinalPathNameByHandleW (handle, buffer.data(), (DWORD) buffer.size(), flags);
        if (length >= buffer.size())
        {
            buffer.resize (length + 1);
            length = GetFinalPathNameByHandleW (handle, buffer.data(), (DWORD) buffer.size(), flags);
        }
        CloseHandle (handle);
        if (length == 0 || length >= buffer.size())
            return {};

        // the answer is a long-path name: "\\?\C:\..." or "\\?\UNC\server\share\..."
        auto path = juce::String (buffer.data(), (size_t) length);
        if (path.startsWith ("\\\\?\\UNC\\"))
            path = "\\\\" + path.substring (8);
        else if (path.startsWith ("\\\\?\\"))
            path = path.substring (4);
        return juce::File (path);
    }
   #endif

    /** `f` as the file system resolves it: its existing part with links (and on Windows junctions)
        followed, the part that does not exist yet (a file about to be saved) kept as it is. ".."
        pieces are gone already: a juce::File drops them. The empty file when it cannot be resolved. */
    juce::File resolved (const juce::File& f)
    {
        if (f == juce::File())
            return {};
       #if JUCE_WINDOWS
        auto existing = f;
        juce::StringArray missing;
        while (! existsOnWindows (existing))
        {
            const auto parent = existing.getParentDirectory();
            if (parent == existing || isAboveAnyRoot (parent))
                return {};
            missing.insert (0, existing.getFileName());
            existing = parent;
        }
        auto result = finalPathOf (existing);
        if (result == juce::File())
            return {};
        for (const auto& piece : missing)
            result = result.getChildFile (piece);
        return result;
       #else
        std::error_code error;
        const auto p = std::filesystem::weakly_canonical (std::filesystem::u8path (f.getFullPathName().toStdString()), error);
        return error ? juce::File() : juce::File (juce::String::fromUTF8 (p.u8string().c_str()));
       #endif
    }
}

UserModelFiles::Placement UserModelFiles::placementOf (const juce::File& file, const juce::File& folder)
{
    // compared as the platform compares paths: its separator, and on Windows without regard to case
    const auto f = resolved (file), base = resolved (folder);
    if (f == juce::File() || base == juce::File())
        return Placement::unknown;
    return f == base || f.isAChildOf (base) ? Placement::inside : Placement::outside;
}

bool UserModelFiles::isInside (const juce::File& file, const juce::File& folder)
{
    return placementOf (file, folder) == Placement::inside;
}

bool UserModelFiles::isOutside (const juce::File& file, const juce::File& folder)
{
    return placementOf (file, folder) == Placement::outside;
}

juce::File UserModelFiles::saveTarget (const juce::File& folder, const juce::File& userModels,
                                       const juce::String& typedName)
{
    // spaces around a typed name are no part of it, as in a file manager
    const auto trimmed = typedName.trim();
    if (trimmed.isEmpty() || trimmed.containsAnyOf ("/\\:") || juce::File::isAbsolutePath (trimmed)
        || trimmed.endsWithChar ('.') || WindowsFileNames::isUnsafeName (trimmed))
        return {};
    if (! folder.isDirectory() || ! isInside (folder, userModels))
        return {};

    const auto name = trimmed.endsWith (extension) ? trimmed : trimmed + extension;
    if (WindowsFileNames::isUnsafeName (name))
        return {};
    return folder.getChildFile (name);
}

bool UserModelFiles::isDeletable (const juce::File& file, const juce::File& userModels)
{
    return file.getFileName().endsWith (extension) && AppDataFolder::isRegularFile (file)
        && ! file.isSymbolicLink() && isInside (file.getParentDirectory(), userModels);
}

} // namespace veltora
