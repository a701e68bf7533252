/*
 * Tests the font tool that aligns a font's OS/2 vertical metrics to its hhea ones, checking the
 * result with helpers written here that read the sfnt table directory and recompute checksums. The
 * first test runs the tool on both archive fonts and compares the output byte by byte with the
 * input. The second damages a good font fifteen ways and expects each one to be refused with a
 * reason and left untouched.
 */
#include "tools/fontmetrics/SfntVerticalMetrics.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes loadFont (const char* path)
{
    juce::MemoryBlock block;
    juce::File (path).loadFileAsData (block);
    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    return Bytes (bytes, bytes + block.getSize());
}

// Reads a big-endian 32-bit word with no bounds check, so callers must keep at + 3 inside the
// data.
std::uint32_t be32 (const Bytes& d, size_t at)
{
    return (std::uint32_t) d[at] << 24 | (std::uint32_t) d[at + 1] << 16 | (std::uint32_t) d[at + 2] << 8 | d[at + 3];
}

void setBe32 (Bytes& d, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        d[at + (size_t) i] = (std::uint8_t) (value >> (24 - 8 * i));
}

// Stores the low 16 bits big-endian, so -10 is written as 0xFF 0xF6.
void setBe16 (Bytes& d, size_t at, int value)
{
    d[at] = (std::uint8_t) ((unsigned) value >> 8);
    d[at + 1] = (std::uint8_t) value;
}

// Written here from the font format's rules, independently of the tool: a table's checksum is the sum
// of its big-endian words padded with zeros, the head table's taken with checkSumAdjustment zeroed,
// and the whole file sums to 0xB1B0AFBA.
std::uint32_t sumOf (Bytes d, size_t offset, size_t length)
{
    // Three zero bytes past the end let a table that ends the file be read as whole words; between
    // tables, the font's own padding supplies the zeros. A table of 6 bytes is read as (6 + 3) / 4
    // = 2 words.
    d.resize (d.size() + 3, 0);
    std::uint32_t sum = 0;
    for (size_t i = 0; i < (length + 3) / 4; ++i)
        sum += be32 (d, offset + 4 * i);
    return sum;
}

size_t entryOf (const Bytes& font, const char* tag)
{
    // The table count is the big-endian word at bytes 4 and 5; 16-byte directory entries follow
    // the 12-byte header, each holding tag, checksum, offset and length in that order.
    const auto numTables = (size_t) (font[4] << 8 | font[5]);
    for (size_t i = 0; i < numTables; ++i)
        if (std::memcmp (&font[12 + 16 * i], tag, 4) == 0)
            return 12 + 16 * i;
    // 0 when the tag is absent.
    return 0;
}

size_t offsetOf (const Bytes& font, const char* tag) { return be32 (font, entryOf (font, tag) + 8); }

std::string checksumFaults (const Bytes& font)
{
    std::string faults;
    const auto numTables = (size_t) (font[4] << 8 | font[5]);
    for (size_t i = 0; i < numTables; ++i)
    {
        const auto entry = 12 + 16 * i;
        // A fresh copy for each table, so zeroing head's checkSumAdjustment at its offset 8
        // touches only that table's sum.
        auto table = font;
        if (std::memcmp (&font[entry], "head", 4) == 0)
            setBe32 (table, be32 (font, entry + 8) + 8, 0);
        if (sumOf (table, be32 (font, entry + 8), be32 (font, entry + 12)) != be32 (font, entry + 4))
            faults += std::string (reinterpret_cast<const char*> (&font[entry]), 4) + " ";
    }
    // The whole file is summed with checkSumAdjustment in place. The result names the tag of each
    // failing table, then this, and is empty when every sum holds.
    if (sumOf (font, 0, font.size()) != 0xB1B0AFBA)
        faults += "checkSumAdjustment";
    return faults;
}

const char* const archiveFonts[] = { VELTORA_SANS_REGULAR_FONT, VELTORA_SANS_BOLD_FONT };
} // namespace

// The archive's two typefaces: afterwards OS/2's win and typo metrics equal hhea's, every checksum
// holds, nothing but those fields, the OS/2 checksum and head.checkSumAdjustment changed, and
// FreeType still reads the font with the same name and ascent (the Linux look stays as it is).
TEST (SfntVerticalMetrics, AlignsTheArchiveFontsAndKeepsThemValid)
{
    for (const auto* path : archiveFonts)
    {
        SCOPED_TRACE (path);
        const auto original = loadFont (path);
        ASSERT_GT (original.size(), 1000u);
        ASSERT_EQ (checksumFaults (original), "");

        auto font = original;
        std::string error;
        ASSERT_TRUE (SfntVerticalMetrics::alignToHhea (font, error)) << error;

        SfntVerticalMetrics::Metrics m;
        ASSERT_TRUE (SfntVerticalMetrics::read (font, m, error)) << error;
        EXPECT_GT (m.hheaAscender, 0);
        EXPECT_EQ (m.winAscent, m.hheaAscender);
        EXPECT_EQ (m.winDescent, -m.hheaDescender);
        EXPECT_EQ (m.typoAscender, m.hheaAscender);
        EXPECT_EQ (m.typoDescender, m.hheaDescender);
        EXPECT_EQ (m.typoLineGap, m.hheaLineGap);
        EXPECT_EQ (checksumFaults (font), "");

        ASSERT_EQ (font.size(), original.size());
        const auto os2 = offsetOf (font, "OS/2"), head = offsetOf (font, "head");
        const auto os2Checksum = entryOf (font, "OS/2") + 4;
        for (size_t i = 0; i < font.size(); ++i)
        {
            // The ten bytes at OS/2 offsets 68 to 77 are its five 16-bit typo and win metrics; the
            // other allowed ranges are OS/2's directory checksum and head's checkSumAdjustment.
            const bool mayChange = (i >= os2 + 68 && i < os2 + 78) || (i >= os2Checksum && i < os2Checksum + 4)
                                   || (i >= head + 8 && i < head + 12);
            if (! mayChange)
                ASSERT_EQ (font[i], original[i]) << "byte " << i;
        }

        // A second alignment must change nothing.
        auto again = font;
        ASSERT_TRUE (SfntVerticalMetrics::alignToHhea (again, error));
        EXPECT_EQ (again, font);

        // The original and the aligned font are both loaded by the platform's typeface loader, so
        // their names and ascents can be compared.
        const auto before = juce::Typeface::createSystemTypefaceFor (original.data(), original.size());
        const auto after = juce::Typeface::createSystemTypefaceFor (font.data(), font.size());
        ASSERT_NE (after, nullptr);
        EXPECT_EQ (after->getName(), before->getName());
        EXPECT_FLOAT_EQ (after->getAscent(), before->getAscent());
    }
}

// A truncated or damaged font is refused with a reason and left as it was; no size or offset in it
// is used before it is checked against the data's length.
TEST (SfntVerticalMetrics, RefusesDamagedFonts)
{
    const auto good = loadFont (VELTORA_SANS_REGULAR_FONT);
    ASSERT_GT (good.size(), 1000u);

    struct Case
    {
        const char* what;
        std::function<void (Bytes&)> damage;
        const char* reason;
    };
    // "hhea listed twice" renames OS/2's entry, so the expected reason is the duplicate and not
    // the missing OS/2. "OS/2 without win metrics" cuts that table to 68 bytes, ending where those
    // fields begin. 0xfffffff0 plus any value above 15 wraps past 2^32 in 32-bit arithmetic, so a
    // range check that adds offset and length that way would pass.
    const Case cases[] = {
        { "empty", [] (Bytes& f) { f.clear(); }, "too short" },
        { "cut inside the directory", [] (Bytes& f) { f.resize (60); }, "directory runs past the end" },
        { "cut in half", [] (Bytes& f) { f.resize (f.size() / 2); }, "past the end" },
        { "a collection", [] (Bytes& f) { std::memcpy (f.data(), "ttcf", 4); }, "collection" },
        { "not a font", [] (Bytes& f) { std::memcpy (f.data(), "PK\3\4", 4); }, "not a TrueType" },
        { "table count too large", [] (Bytes& f) { setBe16 (f, 4, 0xffff); }, "directory runs past the end" },
        { "offset near 2^32", [] (Bytes& f) { setBe32 (f, entryOf (f, "OS/2") + 8, 0xfffffff0u); }, "past the end" },
        { "length near 2^32", [] (Bytes& f) { setBe32 (f, entryOf (f, "OS/2") + 12, 0xfffffff0u); }, "past the end" },
        { "OS/2 missing", [] (Bytes& f) { std::memcpy (&f[entryOf (f, "OS/2")], "OS/3", 4); }, "missing" },
        { "hhea listed twice", [] (Bytes& f) { std::memcpy (&f[entryOf (f, "OS/2")], "hhea", 4); }, "twice" },
        { "OS/2 without win metrics", [] (Bytes& f) { setBe32 (f, entryOf (f, "OS/2") + 12, 68); }, "OS/2 table is too short" },
        { "head damaged", [] (Bytes& f) { f[offsetOf (f, "head") + 12] ^= 0xff; }, "head table is damaged" },
        { "OS/2 over hhea", [] (Bytes& f) { setBe32 (f, entryOf (f, "OS/2") + 8, (std::uint32_t) offsetOf (f, "hhea")); }, "overlap" },
        { "negative ascender", [] (Bytes& f) { setBe16 (f, offsetOf (f, "hhea") + 4, -10); }, "wrong sign" },
        { "positive descender", [] (Bytes& f) { setBe16 (f, offsetOf (f, "hhea") + 6, 10); }, "wrong sign" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto font = good;
        c.damage (font);
        // The damaged bytes are kept to show that a refusal wrote nothing into the font.
        const auto damaged = font;
        std::string error;
        EXPECT_FALSE (SfntVerticalMetrics::alignToHhea (font, error));
        // Only a fragment of the reason is matched, so the wording around it may change.
        EXPECT_NE (error.find (c.reason), std::string::npos) << error;
        EXPECT_EQ (font, damaged);
    }
}
