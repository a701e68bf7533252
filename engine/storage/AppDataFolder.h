#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace veltora
{

/** The product's folder (<data root>/"Dunmarrow"/<product>) and the file operations on it.

    Message thread only. Every operation reports failure through its result and changes nothing else;
    `writeFile` also prints a line when a folder on its way is a file. */
class AppDataFolder
{
public:
    /** The root is the platform's data folder (see getPlatformDataRoot). Nothing is created on disk. */
    AppDataFolder (const juce::String& productName, const juce::String& groupId);

    /** The same with an explicit data root, the folder that holds "Dunmarrow". */
    AppDataFolder (const juce::String& productName, const juce::String& groupId, const juce::File& dataRoot);

    /** Files larger than this are never read whole into memory (patches and states are a few kB). */
    static constexpr juce::int64 maxUserFileSize = 8 * 1024 * 1024;

    /** <data root>/"Dunmarrow"/productName/relativePath when every level of it exists, else the empty path.
        relativePath is '/'-separated (on Windows '\' divides too); a path that is empty, absolute or
        climbs with ".." finds nothing. */
    static juce::File findInstalledFile (const juce::String& productName, const juce::String& relativePath);
    static juce::File findInstalledFile (const juce::File& dataRoot, const juce::String& productName,
                                         const juce::String& relativePath);

    /** out := root joined with relative (an absolute path stays as it is); true when something exists there. */
    bool getUserFile (const juce::String& relative, juce::File& out) const;
    bool getFactoryFile (const juce::String& relative, juce::File& out) const;

    /** The whole file userRoot/relative (or the absolute path given) as a new block owned by the caller,
        who frees it with deleteMemoryBlock. nullptr when it is missing, not a regular file, unreadable,
        larger than maxUserFileSize or shorter than its announced size. */
    [[nodiscard]] juce::MemoryBlock* readUserFile (const juce::String& relative) const;
    static void deleteMemoryBlock (juce::MemoryBlock* block) noexcept;

    /** Full paths of the direct children of folder that match wildcard and kind (File::findFiles or
        File::findDirectories), sorted by path ignoring case; empty when folder is not a folder.
        Files are regular files only (see isRegularFile). */
    static juce::StringArray listFolder (const juce::File& folder, const juce::String& wildcard, int kind);

    /** Writes data as the whole content of userRoot/relativeFolder/fileName, creating missing folders.
        The data goes to a temporary file beside the target, which replaces the old file only once
        it is complete, so a failed write keeps the old file. Refused (false, nothing touched): an
        empty, absolute or climbing ("..") folder, a file name that is empty or not a single name, a
        folder on the way that is a file (prints "Invalid path (pathname is file)"), a target that is
        a folder. */
    bool writeFile (const juce::String& relativeFolder, const juce::String& fileName,
                    const juce::MemoryBlock& data) const;

    const juce::String& getProductName() const noexcept { return productName; }
    const juce::String& getGroupId() const noexcept { return groupId; }
    const juce::File& getBaseFolder() const noexcept { return baseFolder; }
    const juce::File& getUserRoot() const noexcept { return userRoot; }
    const juce::File& getFactoryRoot() const noexcept { return factoryRoot; }

    /** True for a '/'-separated relative path of plain names: not empty, not absolute, no empty,
        "." or ".." segment. Names come from what users type, so nothing may point outside the folder. */
    static bool isPlainRelativePath (const juce::String& path);

    /** True for a regular file (after following links). A pipe, socket or device passes for a file
        by name and size, but opening or reading one can block or never end. On Windows a path in the
        device namespace (WindowsFileNames::isDeviceNamespacePath), as written or as Windows resolves
        it (a device name in any folder, "C:\x\NUL"), is refused without being opened. */
    static bool isRegularFile (const juce::File& file);

private:
    void initFolders (const juce::File& dataRoot);

    juce::String groupId;
    juce::File baseFolder;
    juce::File userRoot;
    juce::File factoryRoot;
    juce::String productName;
};

} // namespace veltora
