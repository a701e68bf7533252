/*
 * Packs the added entries into one block in the format the archive reader expects: a 32-byte
 * header, then every name slot, then every offset, then every size, then the data bytes back to
 * back. addEntry only checks and stores a name and its bytes. build lays the entries out in the
 * order they were added, and writeTo builds the block and replaces the file with it.
 */
#include "widgets/DMAssetArchiveWriter.h"
#include "widgets/DMAssetArchive.h"

#include <cstring>
#include <limits>

bool DMAssetArchiveWriter::addEntry (const juce::String& name, const juce::MemoryBlock& data)
{
    const auto utf8 = name.toRawUTF8();
    const auto length = std::strlen (utf8);
    // The limit counts UTF-8 bytes, not characters. At most 63 bytes leaves at least one zero byte
    // in the 64-byte slot. Duplicate names are not rejected.
    if (length == 0 || length >= (size_t) DMAssetArchive::nameSlotSize)
        return false;

    entries.push_back ({ juce::MemoryBlock (utf8, length), data });
    return true;
}

juce::MemoryBlock DMAssetArchiveWriter::build() const
{
    const auto count = (int) entries.size();
    juce::MemoryOutputStream out;

    out.writeInt ((int) DMAssetArchive::magic);
    out.writeInt (count);
    for (int i = 0; i < 24; ++i)
        out.writeByte (0);

    for (const auto& e : entries)
    {
        juce::MemoryBlock slot ((size_t) DMAssetArchive::nameSlotSize, true);
        slot.copyFrom (e.name.getData(), 0, e.name.getSize());
        out.write (slot.getData(), slot.getSize());
    }

    // Data starts after the header and the whole directory. With two entries that is 32 + 72 × 2 =
    // 176, so the first offset is 176 and the second is 176 plus the first entry's size.
    auto offset = (juce::int64) DMAssetArchive::headerSize + (juce::int64) DMAssetArchive::directoryBytesPerEntry * count;
    for (const auto& e : entries)
    {
        out.writeInt ((int) offset);
        offset += (juce::int64) e.data.getSize();
    }
    for (const auto& e : entries)
        out.writeInt ((int) e.data.getSize());

    for (const auto& e : entries)
        out.write (e.data.getData(), e.data.getSize());

    return out.getMemoryBlock();
}

bool DMAssetArchiveWriter::writeTo (const juce::File& file) const
{
    const auto block = build();
    if (block.getSize() > (size_t) std::numeric_limits<juce::int32>::max())
        return false; // offsets are signed 32-bit

    return file.replaceWithData (block.getData(), block.getSize());
}
