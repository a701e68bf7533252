/*
 * Checks an sfnt font's table directory, then reads or rewrites its vertical metrics in a byte
 * vector. parse walks every directory entry and refuses any table that runs past the data. It
 * notes where head, hhea and OS/2 lie, then checks their sizes, the head magic and that they do
 * not overlap; both public functions call it first. metricsOf reads big-endian fields at fixed
 * offsets in hhea and OS/2. alignToHhea writes only after parsing and its sign check pass, then
 * recomputes the OS/2 directory checksum and after it the head table's whole-file adjustment.
 */
#include "SfntVerticalMetrics.h"

namespace
{
// sizes the fields we touch need (the tables' documented fixed parts)
constexpr std::size_t headSize = 54, hheaSize = 36, os2SizeWithWinMetrics = 78;
// headMagic is compared at head offset 12; checksumMagic is the total the whole-file adjustment
// aims for.
constexpr std::uint32_t headMagic = 0x5F0F3CF5, checksumMagic = 0xB1B0AFBA;

std::uint32_t u32 (const std::vector<std::uint8_t>& d, std::size_t at)
{
    // Big-endian: the byte at `at` is the most significant.
    return (std::uint32_t) d[at] << 24 | (std::uint32_t) d[at + 1] << 16 | (std::uint32_t) d[at + 2] << 8 | d[at + 3];
}
int u16 (const std::vector<std::uint8_t>& d, std::size_t at) { return d[at] << 8 | d[at + 1]; }
// Reinterprets the 16 bits as two's complement: 0xFFFF gives -1 and 0x8000 gives -32768.
int s16 (const std::vector<std::uint8_t>& d, std::size_t at) { return (std::int16_t) (std::uint16_t) u16 (d, at); }

void put16 (std::vector<std::uint8_t>& d, std::size_t at, int value)
{
    // Writes the low 16 bits big-endian, so a negative value is stored in two's complement: -200
    // gives 0xFF 0x38.
    d[at] = (std::uint8_t) ((unsigned) value >> 8);
    d[at + 1] = (std::uint8_t) value;
}
void put32 (std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        d[at + (std::size_t) i] = (std::uint8_t) (value >> (24 - 8 * i));
}

// sum of big-endian 32-bit words, the last one padded with zeros
std::uint32_t checksum (const std::vector<std::uint8_t>& d, std::size_t offset, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += (std::uint32_t) d[offset + i] << (24 - 8 * (i % 4));
    return sum;
}

struct Table
{
    // entry is the directory record's byte offset, and the record's checksum field at entry + 4
    // gets rewritten; offset and length locate the table's data.
    std::size_t entry = 0, offset = 0, length = 0;
    bool found = false;
};

struct Layout
{
    Table head, hhea, os2;
};

bool fail (std::string& error, std::string text)
{
    error = std::move (text);
    return false;
}

bool overlap (const Table& a, const Table& b)
{
    // Treats the ranges as half-open: [0,54) and [54,90) do not overlap, because 54 < 54 is false.
    return a.offset < b.offset + b.length && b.offset < a.offset + a.length;
}

bool parse (const std::vector<std::uint8_t>& d, Layout& layout, std::string& error)
{
    if (d.size() < 12)
        return fail (error, "too short for an sfnt header");
    const auto version = u32 (d, 0);
    if (version == 0x74746366 /* ttcf */)
        return fail (error, "a font collection, not a single font");
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)
        return fail (error, "not a TrueType or OpenType font");

    const auto numTables = (std::size_t) u16 (d, 4);
    // numTables is at most 65535, so this sum cannot overflow.
    if (12 + 16 * numTables > d.size())
        return fail (error, "the table directory runs past the end of the file");

    for (std::size_t i = 0; i < numTables; ++i)
    {
        const auto entry = 12 + 16 * i;
        // every table, not only the three rewritten: a cut-off file is refused, not passed on
        // (64-bit sums: offset and length are each at most 2^32 - 1)
        const auto offset = (std::uint64_t) u32 (d, entry + 8), length = (std::uint64_t) u32 (d, entry + 12);
        if (offset + length > d.size())
            return fail (error, "a table runs past the end of the file (truncated?)");

        const auto tag = u32 (d, entry);
        // Only the three tags that select head, hhea and OS/2 are kept; other tables were
        // bounds-checked above and are skipped.
        Table* table = tag == 0x68656164 ? &layout.head : tag == 0x68686561 ? &layout.hhea
                     : tag == 0x4F532F32 ? &layout.os2 : nullptr;
        if (table == nullptr)
            continue;
        if (table->found)
            return fail (error, "a table is listed twice");
        *table = { entry, (std::size_t) offset, (std::size_t) length, true };
    }

    if (! layout.head.found || ! layout.hhea.found || ! layout.os2.found)
        return fail (error, "the head, hhea or OS/2 table is missing");
    // The minimum lengths cover every field used later: head through the adjustment and magic,
    // hhea through the line gap, and OS/2 through offset 77, the end of winDescent.
    if (layout.head.length < headSize || u32 (d, layout.head.offset + 12) != headMagic)
        return fail (error, "the head table is damaged");
    if (layout.hhea.length < hheaSize)
        return fail (error, "the hhea table is too short");
    if (layout.os2.length < os2SizeWithWinMetrics)
        return fail (error, "the OS/2 table is too short to hold win metrics");
    // a rewrite of one table must not change another one behind the checksums' back
    if (overlap (layout.head, layout.hhea) || overlap (layout.head, layout.os2) || overlap (layout.hhea, layout.os2))
        return fail (error, "the head, hhea and OS/2 tables overlap");
    return true;
}

SfntVerticalMetrics::Metrics metricsOf (const std::vector<std::uint8_t>& d, const Layout& layout)
{
    const auto hhea = layout.hhea.offset, os2 = layout.os2.offset;
    SfntVerticalMetrics::Metrics m;
    m.hheaAscender = s16 (d, hhea + 4);
    m.hheaDescender = s16 (d, hhea + 6);
    m.hheaLineGap = s16 (d, hhea + 8);
    m.typoAscender = s16 (d, os2 + 68);
    m.typoDescender = s16 (d, os2 + 70);
    m.typoLineGap = s16 (d, os2 + 72);
    m.winAscent = u16 (d, os2 + 74);
    m.winDescent = u16 (d, os2 + 76);
    return m;
}
} // namespace

bool SfntVerticalMetrics::read (const std::vector<std::uint8_t>& font, Metrics& metrics, std::string& error)
{
    Layout layout;
    if (! parse (font, layout, error))
        return false;
    metrics = metricsOf (font, layout);
    return true;
}

bool SfntVerticalMetrics::alignToHhea (std::vector<std::uint8_t>& font, std::string& error)
{
    Layout layout;
    if (! parse (font, layout, error))
        return false;
    const auto m = metricsOf (font, layout);
    // the win metrics are unsigned distances above and below the baseline
    if (m.hheaAscender <= 0 || m.hheaDescender > 0)
        return fail (error, "the hhea ascender or descender has the wrong sign");

    const auto os2 = layout.os2.offset, head = layout.head.offset;

    put16 (font, os2 + 68, m.hheaAscender);
    put16 (font, os2 + 70, m.hheaDescender);
    put16 (font, os2 + 72, m.hheaLineGap);
    put16 (font, os2 + 74, m.hheaAscender);
    // The hhea descender is negative below the baseline, so winDescent gets its negation: -250 is
    // stored as 250.
    put16 (font, os2 + 76, -m.hheaDescender);
    // The OS/2 record's checksum is updated before the whole-file sum below, because that sum
    // includes the directory.
    put32 (font, layout.os2.entry + 4, checksum (font, os2, layout.os2.length));

    // the whole file's sum is taken with the adjustment zeroed; the head table's own directory
    // checksum is defined that way too, so it stays as it was
    put32 (font, head + 8, 0);
    // Chosen so that the whole file then sums to checksumMagic modulo 2^32.
    put32 (font, head + 8, checksumMagic - checksum (font, 0, font.size()));
    return true;
}
