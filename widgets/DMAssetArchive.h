#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <unordered_map>

/** The packed file of the editor's pictures and fonts, read by entry name.

    The directory is read once when the archive opens; an entry's bytes are read on first request
    and stay cached until released. A missing, foreign or damaged file gives an archive with no
    entries, so every view falls back to its coded drawing and the default font.

    Message thread only: lookups move the one shared stream position. */
class DMAssetArchive
{
public:
    static constexpr juce::uint32 magic = 0x646D6172; // "ramd" read little-endian
    static constexpr int headerSize = 32;
    static constexpr int nameSlotSize = 64;
    static constexpr int directoryBytesPerEntry = nameSlotSize + 4 + 4;

    explicit DMAssetArchive (const juce::String& path);
    ~DMAssetArchive();

    /** The entry's bytes, owned by the archive and valid until `releaseData` for the same name
        or the archive's end; nullptr and size 0 when there is no such (readable) entry. */
    const char* getData (const char* name, int& size);

    /** Forgets the cached bytes of `name`; the next `getData` reads the file again. */
    void releaseData (const char* name);

    /** True when a directory was read; false for a missing, foreign or damaged file. */
    bool isOpen() const noexcept { return directory != nullptr; }
    int getNumEntries() const noexcept { return numEntries; }

    /** Decodes the entry as a picture and releases its bytes; a null image when the archive is
        null, the entry is missing or the bytes do not decode. */
    static juce::Image loadImage (DMAssetArchive* archive, const char* name);

    /** A font of the entry's typeface at the framework's default height; the bytes stay cached.
        The default font when the archive is null or the entry is missing or unusable. */
    static juce::Font loadFont (DMAssetArchive* archive, const char* name);

    static juce::Font makeArchiveFont (DMAssetArchive* archive, const char* name, float height,
                                       float extraKerning);

    /** Test hook: how many entry reads went to the file so far. */
    int getNumFileReads() const noexcept { return fileReads; }

private:
    struct CachedEntry
    {
        std::unique_ptr<char[]> bytes;
        int size = 0;
    };

    bool slotMatches (int index, const char* name, size_t nameLength) const noexcept;
    juce::int32 readDirectoryInt (juce::int64 offset) const noexcept;

    std::unordered_map<std::string, CachedEntry> cache;
    std::unique_ptr<juce::FileInputStream> input;
    std::unique_ptr<char[]> directory;
    juce::int64 fileLength = 0;
    int numEntries = 0;
    int fileReads = 0;

    JUCE_DECLARE_NON_COPYABLE (DMAssetArchive)
    JUCE_DECLARE_NON_MOVEABLE (DMAssetArchive)
};
