/*
 * Appends fields to the end of a caller-owned MemoryBlock in the layout BlockReader reads back:
 * 4-byte little-endian ints and floats, one-byte bools, zero-terminated UTF-8 text.
 */
#pragma once

#include <juce_core/juce_core.h>

/** Appends little-endian fields to a memory block. */
class BlockWriter
{
public:
    explicit BlockWriter (juce::MemoryBlock& destination) : block (destination) {}

    void writeInt (juce::int32 value)
    {
        const auto v = (juce::uint32) value;
        /* The lowest byte comes first whatever the host order: 0x01020304 is appended as 04 03 02
           01. */
        const juce::uint8 b[4] = { (juce::uint8) v, (juce::uint8) (v >> 8), (juce::uint8) (v >> 16), (juce::uint8) (v >> 24) };
        block.append (b, 4);
    }

    void writeFloat (float value)
    {
        juce::uint32 bits;
        std::memcpy (&bits, &value, sizeof (bits));
        writeInt ((juce::int32) bits);
    }

    void writeBool (bool value)
    {
        const juce::uint8 b = value ? 1 : 0;
        block.append (&b, 1);
    }

    void writeString (const juce::String& text)
    {
        /* The +1 keeps the zero terminator, where readString stops. */
        block.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    }

    void writeBytes (const void* data, size_t size) { block.append (data, size); }

private:
    juce::MemoryBlock& block;
};
