#include "widgets/DMAssetArchive.h"

#include <cstring>
#include <limits>
#include <new>

#if JUCE_LINUX || JUCE_BSD
 #include <ft2build.h>
 #include FT_FREETYPE_H
#endif

namespace
{
juce::uint32 readLittleEndian32 (const char* p) noexcept
{
    return juce::ByteOrder::littleEndianInt (p);
}

/** Whether the bytes can be handed to the framework as a typeface. Its FreeType back end
    dereferences a null face for data that FreeType rejects (and a
    missing character map), so archive bytes are tried here
    first: an sfnt header whose table directory lies inside the data, then (where FreeType is
    the back end) a real open of the face. */
bool looksLikeFont (const char* data, int size)
{
    if (data == nullptr || size < 12)
        return false;

    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    const auto tag = juce::ByteOrder::bigEndianInt (bytes);
    if (tag != 0x00010000 && tag != 0x4f54544f /* OTTO */ && tag != 0x74727565 /* true */)
        return false;

    const int numTables = juce::ByteOrder::bigEndianShort (bytes + 4);
    if (numTables <= 0 || 12 + 16 * (juce::int64) numTables > size)
        return false;

    for (int i = 0; i < numTables; ++i)
    {
        const auto* record = bytes + 12 + 16 * i;
        const auto offset = (juce::int64) juce::ByteOrder::bigEndianInt (record + 8);
        const auto length = (juce::int64) juce::ByteOrder::bigEndianInt (record + 12);
        if (offset + length > size)
            return false;
    }

   #if JUCE_LINUX || JUCE_BSD
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return false;
    FT_Face face = nullptr;
    bool opens = FT_New_Memory_Face (library, bytes, (FT_Long) size, 0, &face) == 0 && face != nullptr;
    // without a Unicode map the framework falls back to the first map, which must exist
    if (opens)
        opens = FT_Select_Charmap (face, FT_ENCODING_UNICODE) == 0 || (face->num_charmaps > 0 && face->charmaps != nullptr);
    if (face != nullptr)
        FT_Done_Face (face);
    FT_Done_FreeType (library);
    return opens;
   #else
    return true;
   #endif
}
} // namespace

DMAssetArchive::DMAssetArchive (const juce::String& path)
{
    if (path.isEmpty())
        return;

    const juce::File file (path);
    if (! file.existsAsFile())
        return;

    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk())
        return;

    // Everything below comes from the file: the count must fit the file, and the directory is
    // only accepted when every byte of it was actually read.
    char head[8] = {};
    if (stream->read (head, 8) != 8 || readLittleEndian32 (head) != magic)
        return;

    const auto length = stream->getTotalLength();
    const auto count = (juce::int32) readLittleEndian32 (head + 4);
    if (count < 0 || (juce::int64) count > (length - headerSize) / directoryBytesPerEntry)
        return;

    const auto directorySize = (juce::int64) headerSize + (juce::int64) directoryBytesPerEntry * count;
    if (directorySize > (juce::int64) std::numeric_limits<int>::max())
        return; // one read must cover it
    std::unique_ptr<char[]> dir (new (std::nothrow) char[(size_t) directorySize]);
    if (dir == nullptr || ! stream->setPosition (0) || stream->read (dir.get(), (int) directorySize) != (int) directorySize)
        return;

    input = std::move (stream);
    directory = std::move (dir);
    fileLength = length;
    numEntries = count;
}

DMAssetArchive::~DMAssetArchive()
{
    cache.clear();
    directory.reset();
    input.reset();
}

juce::int32 DMAssetArchive::readDirectoryInt (juce::int64 offset) const noexcept
{
    return (juce::int32) readLittleEndian32 (directory.get() + offset);
}

bool DMAssetArchive::slotMatches (int index, const char* name, size_t nameLength) const noexcept
{
    // the compare includes the terminating zero and never leaves the 64-byte slot
    const char* slot = directory.get() + headerSize + (juce::int64) nameSlotSize * index;
    return std::memcmp (slot, name, nameLength + 1) == 0;
}

const char* DMAssetArchive::getData (const char* name, int& size)
{
    size = 0;
    if (name == nullptr)
        return nullptr;

    const auto found = cache.find (name);
    if (found != cache.end())
    {
        size = found->second.size;
        return found->second.bytes.get();
    }

    if (directory == nullptr || readLittleEndian32 (directory.get()) != magic)
        return nullptr;

    const auto nameLength = std::strlen (name);
    if (nameLength >= (size_t) nameSlotSize)
        return nullptr;

    for (int i = 0; i < numEntries; ++i)
    {
        if (! slotMatches (i, name, nameLength))
            continue;

        const auto offset = (juce::int64) readDirectoryInt (headerSize + (juce::int64) nameSlotSize * numEntries + 4 * (juce::int64) i);
        const auto entrySize = (juce::int64) readDirectoryInt (headerSize + (juce::int64) (nameSlotSize + 4) * numEntries + 4 * (juce::int64) i);

        // only the first entry of a name counts, so a damaged first entry hides later ones
        if (offset < 0 || entrySize <= 0 || offset + entrySize > fileLength)
            return nullptr;

        std::unique_ptr<char[]> bytes (new (std::nothrow) char[(size_t) entrySize]);
        if (bytes == nullptr || ! input->setPosition (offset))
            return nullptr;

        ++fileReads;
        if (input->read (bytes.get(), (int) entrySize) != (int) entrySize)
            return nullptr;

        auto& entry = cache[name];
        entry.bytes = std::move (bytes);
        entry.size = (int) entrySize;
        size = entry.size;
        return entry.bytes.get();
    }

    return nullptr;
}

void DMAssetArchive::releaseData (const char* name)
{
    if (name != nullptr)
        cache.erase (name);
}

juce::Image DMAssetArchive::loadImage (DMAssetArchive* archive, const char* name)
{
    if (archive == nullptr)
        return {};

    int size = 0;
    const char* data = archive->getData (name, size);
    juce::Image image;
    if (data != nullptr && size > 0)
        image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    archive->releaseData (name);
    return image;
}

juce::Font DMAssetArchive::loadFont (DMAssetArchive* archive, const char* name)
{
    if (archive == nullptr)
        return {};

    int size = 0;
    const char* data = archive->getData (name, size);
    if (! looksLikeFont (data, size))
        return {};

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    // bytes that are no font give a typeface without a name; the default font draws better
    if (typeface == nullptr || typeface->getName().isEmpty())
        return {};

    return juce::Font (typeface);
}

juce::Font DMAssetArchive::makeArchiveFont (DMAssetArchive* archive, const char* name, float height,
                                            float extraKerning)
{
    auto font = loadFont (archive, name);
    font.setExtraKerningFactor (extraKerning);
    font.setHeight (height);
    return font;
}
