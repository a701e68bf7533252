#include "engine/storage/AppDataFolder.h"
#include "engine/storage/PathPieces.h"
#include "engine/storage/PlatformDataRoot.h"
#include "engine/storage/SafeFileWriter.h"
#include "engine/storage/WindowsFileAccess.h"
#include "engine/storage/WindowsFileNames.h"

#include <cstdio>
#include <memory>

#if ! JUCE_WINDOWS
 #include <filesystem>
#endif

namespace veltora
{
namespace
{
    const char* const companyFolderName = "Dunmarrow";

    bool isPlainName (const juce::String& segment)
    {
        if (segment.isEmpty() || segment == "." || segment == "..")
            return false;

       #if JUCE_WINDOWS
        if (WindowsFileNames::isUnsafeName (segment))
            return false;
       #endif
        return true;
    }

    juce::File productFolder (const juce::File& dataRoot, const juce::String& productName)
    {
        return dataRoot.getChildFile (companyFolderName).getChildFile (productName);
    }
} // namespace

AppDataFolder::AppDataFolder (const juce::String& product, const juce::String& group)
    : AppDataFolder (product, group, getPlatformDataRoot())
{
}

AppDataFolder::AppDataFolder (const juce::String& product, const juce::String& group, const juce::File& dataRoot)
    : groupId (group), productName (product)
{
    initFolders (dataRoot);
}

void AppDataFolder::initFolders (const juce::File& dataRoot)
{
    baseFolder = productFolder (dataRoot, productName);
    userRoot = baseFolder;
    factoryRoot = baseFolder;
}

bool AppDataFolder::isPlainRelativePath (const juce::String& path)
{
    if (path.isEmpty() || juce::File::isAbsolutePath (path))
        return false;

    // both separators are checked, so "a\..\b" cannot climb on Windows either
    for (const auto& segment : juce::StringArray::fromTokens (path, "/\\", ""))
        if (! isPlainName (segment))
            return false;
    return true;
}

juce::File AppDataFolder::findInstalledFile (const juce::String& product, const juce::String& relativePath)
{
    return findInstalledFile (getPlatformDataRoot(), product, relativePath);
}

juce::File AppDataFolder::findInstalledFile (const juce::File& dataRoot, const juce::String& product,
                                             const juce::String& relativePath)
{
    auto path = productFolder (dataRoot, product);
    if (! path.exists() || ! isPlainRelativePath (relativePath))
        return {};

    for (const auto& segment : PathPieces::split (relativePath))
    {
        path = path.getChildFile (segment);
        if (! path.exists())
            return {};
    }
    return path;
}

bool AppDataFolder::getUserFile (const juce::String& relative, juce::File& out) const
{
    out = userRoot.getChildFile (relative);
    return out.exists();
}

bool AppDataFolder::getFactoryFile (const juce::String& relative, juce::File& out) const
{
    out = factoryRoot.getChildFile (relative);
    return out.exists();
}

juce::MemoryBlock* AppDataFolder::readUserFile (const juce::String& relative) const
{
    const auto file = userRoot.getChildFile (relative);
    if (! isRegularFile (file))
        return nullptr;

    // the size is checked before anything is allocated: a huge or hostile file is refused, not read
    const auto size = file.getSize();
    if (size < 0 || size > maxUserFileSize)
        return nullptr;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return nullptr;

    auto block = std::make_unique<juce::MemoryBlock> ((size_t) size);
    if (size > 0 && in.read (block->getData(), (int) size) != (int) size)
        return nullptr;

    return block.release();
}

bool AppDataFolder::isRegularFile (const juce::File& file)
{
   #if JUCE_WINDOWS
    // The C runtime's stat, which std::filesystem asks here, refuses every "\\?\" path and calls pipes
    // and devices regular files: Windows itself is asked. A device-namespace path is never opened, as
    // opening one connects to a pipe, nor one that Windows resolves into it: a device name in any
    // folder ("C:\x\COM1.vemodel") is the port itself, and opening a serial or printer port has effects
    // of its own. Resolving does no I/O; the written form counts too, as "\??\..." resolves as a folder.
    if (WindowsFileNames::isDeviceNamespacePath (WindowsFileAccess::win32PathOf (file)))
        return false;
    const auto resolved = WindowsFileAccess::resolvedPathOf (file);
    if (resolved.isEmpty() || WindowsFileNames::isDeviceNamespacePath (resolved))
        return false;

    const auto handle = WindowsFileAccess::openForAttributes (file);
    if (handle == INVALID_HANDLE_VALUE)
        return false;

    BY_HANDLE_FILE_INFORMATION info {};
    const bool regular = GetFileType (handle) == FILE_TYPE_DISK && GetFileInformationByHandle (handle, &info)
                         && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle (handle);
    return regular;
   #else
    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toStdString()), error);
   #endif
}

void AppDataFolder::deleteMemoryBlock (juce::MemoryBlock* block) noexcept
{
    delete block;
}

juce::StringArray AppDataFolder::listFolder (const juce::File& folder, const juce::String& wildcard, int kind)
{
    juce::StringArray paths;
    if (! folder.isDirectory())
        return paths;

    for (const auto& child : folder.findChildFiles (kind, false, wildcard))
        if (child.isDirectory() || isRegularFile (child))
            paths.add (child.getFullPathName());

    paths.sort (true);
    return paths;
}

bool AppDataFolder::writeFile (const juce::String& relativeFolder, const juce::String& fileName,
                               const juce::MemoryBlock& data) const
{
    // A single plain name: separators would reach into other folders.
    if (! isPlainRelativePath (relativeFolder) || ! isPlainRelativePath (fileName)
        || fileName.containsAnyOf ("/\\"))
        return false;

    auto dir = userRoot;
    for (const auto& segment : PathPieces::split (relativeFolder))
    {
        dir = dir.getChildFile (segment);
        if (dir.exists() && ! dir.isDirectory())
        {
            std::fputs ("Invalid path (pathname is file)\n", stdout);
            std::fflush (stdout);
            return false;
        }
        if (! dir.exists() && ! dir.createDirectory())
            return false;
    }

    const auto target = dir.getChildFile (fileName);
    if (target.isDirectory())
        return false;

    // The new content is written completely beside the target first; only a finished file replaces
    // the old one, so a full disk or an interrupted write never loses the previous version.
    return SafeFileWriter::write (target, data.getData(), data.getSize());
}

} // namespace veltora
