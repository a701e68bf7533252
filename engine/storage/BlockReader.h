#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

/** Reads little-endian fields from a block of bytes and never past its end: a number read beyond the
    end is 0, a bool false and a text empty. Stored state, patches and models are read through it. */
class BlockReader
{
public:
    BlockReader (const void* data, size_t size) noexcept
        : bytes (static_cast<const juce::uint8*> (data)), size (data == nullptr ? 0 : size) {}

    size_t getPosition() const noexcept { return position; }
    size_t getRemaining() const noexcept { return size - position; }
    bool isExhausted() const noexcept { return position >= size; }
    /** The next `count` bytes all lie within the data: a field of that size can be read whole. */
    bool holds (size_t count) const noexcept { return count <= getRemaining(); }
    /** A text (up to its zero byte) starts `offset` bytes further on and ends within the data. */
    bool holdsText (size_t offset = 0) const noexcept
    {
        if (! holds (offset + 1))
            return false;
        return std::memchr (bytes + position + offset, 0, getRemaining() - offset) != nullptr;
    }

    juce::int32 readInt() noexcept
    {
        juce::uint8 b[4] {};
        readBytes (b, 4);
        return (juce::int32) ((juce::uint32) b[0] | ((juce::uint32) b[1] << 8) | ((juce::uint32) b[2] << 16) | ((juce::uint32) b[3] << 24));
    }

    float readFloat() noexcept
    {
        const auto bits = (juce::uint32) readInt();
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    bool readBool() noexcept
    {
        juce::uint8 b = 0;
        readBytes (&b, 1);
        return b != 0;
    }

    /** UTF-8 text up to its zero byte (or the end of the data). */
    juce::String readString()
    {
        const size_t start = position;
        while (position < size && bytes[position] != 0)
            ++position;
        const auto* utf8 = reinterpret_cast<const char*> (bytes + start);
        const int length = (int) (position - start);
        // text that is not valid UTF-8 reads as empty: JUCE's string walkers assume well-formed
        // sequences and would step past the end of a broken one
        const auto text = juce::CharPointer_UTF8::isValidString (utf8, length) ? juce::String::fromUTF8 (utf8, length)
                                                                               : juce::String();
        if (position < size)
            ++position; // the terminator
        return text;
    }

    /** Copies up to `count` bytes; what lies beyond the end reads as zero. Returns the bytes really read. */
    size_t readBytes (void* dest, size_t count) noexcept
    {
        const size_t available = std::min (count, getRemaining());
        if (available > 0)
            std::memcpy (dest, bytes + position, available);
        if (count > available)
            std::memset (static_cast<juce::uint8*> (dest) + available, 0, count - available);
        position += available;
        return available;
    }

    void skip (size_t count) noexcept { position += std::min (count, getRemaining()); }

private:
    const juce::uint8* bytes;
    size_t size;
    size_t position = 0;
};
