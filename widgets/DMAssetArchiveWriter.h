#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Packs files into the archive format that `DMAssetArchive` reads: header, directory of
    64-byte name slots, offsets and sizes, then the unchanged bytes of each entry in order. */
class DMAssetArchiveWriter
{
public:
    /** Adds an entry; false (and nothing added) for an empty name or one of 64 bytes or more. */
    bool addEntry (const juce::String& name, const juce::MemoryBlock& data);

    /** The whole archive as one block; entries keep the order they were added in. */
    juce::MemoryBlock build() const;

    /** Writes the archive, replacing `file`; false when it cannot be written completely. */
    bool writeTo (const juce::File& file) const;

    int getNumEntries() const noexcept { return (int) entries.size(); }

private:
    struct Entry
    {
        juce::MemoryBlock name;
        juce::MemoryBlock data;
    };
    std::vector<Entry> entries;
};
