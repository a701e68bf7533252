/*
 * Tests DMAssetArchive reading files built by DMAssetArchiveWriter, and the writer's name rules.
 * As these tests lay it out, a file has a 32-byte header whose count sits at byte 4, then one
 * 72-byte directory slot per entry, holding a 64-byte name, an offset at 64 and a size at 68, then
 * the data. Lookups match names exactly, the first duplicate wins, and data stays cached until
 * released. Images are released after decoding while fonts stay cached. Damaged headers leave the
 * archive closed, and damaged entries read as missing.
 */
#include "widgets/DMAssetArchive.h"
#include "widgets/DMAssetArchiveWriter.h"

#include "engine/storage/BinaryData.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
juce::MemoryBlock bytesOf (const char* text)
{
    // strlen leaves out the terminator, so "first" is stored as exactly 5 bytes.
    return juce::MemoryBlock (text, std::strlen (text));
}

// Encodes a filled image as PNG bytes, for entries that should decode.
juce::MemoryBlock pngOf (juce::Colour colour, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** A temporary archive file that is deleted with the fixture. */
class ArchiveFile
{
public:
    // Writes the given bytes into the temporary file; the archive then opens the file by path.
    explicit ArchiveFile (const juce::MemoryBlock& contents)
    {
        file.replaceWithData (contents.getData(), contents.getSize());
    }
    juce::String path() const { return file.getFullPathName(); }

    // The TemporaryFile deletes its file when the fixture is destroyed.
    juce::TemporaryFile temp { ".dma" };
    // Members initialise in declaration order, so temp already exists when file is taken from it.
    juce::File file = temp.getFile();
};

// Includes a duplicated name and a 63-character name, the longest the writer accepts.
juce::MemoryBlock standardArchive()
{
    DMAssetArchiveWriter w;
    w.addEntry ("bg_main.png", pngOf (juce::Colours::red, 4, 2));
    w.addEntry ("dup", bytesOf ("first"));
    w.addEntry ("dup", bytesOf ("second"));
    w.addEntry (juce::String::repeatedString ("n", 63), bytesOf ("long name"));
    return w.build();
}
} // namespace

TEST (DMAssetArchive, FindsEntriesByExactNameAndFirstOfDuplicates)
{
    auto block = standardArchive();
    // the reserved header bytes may hold anything
    for (int i = 8; i < 32; ++i)
        static_cast<char*> (block.getData())[i] = (char) (0xA0 + i);
    ArchiveFile f (block);
    DMAssetArchive archive (f.path());
    ASSERT_TRUE (archive.isOpen());

    struct Case { const char* name; const char* expected; };
    // Matching is byte-exact. Changed case, a leading slash, a trailing space and the empty name
    // all miss, and 64 characters exceed the name slot.
    const Case cases[] = {
        { "dup", "first" },
        { "BG_MAIN.png", nullptr },
        { "bg_main.PNG", nullptr },
        { "/bg_main.png", nullptr },
        { "bg_main.png ", nullptr },
        { "", nullptr },
        { "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "long name" },
        { "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", nullptr }, // 64 bytes
    };
    for (const auto& c : cases)
    {
        int size = -1;
        const char* data = archive.getData (c.name, size);
        if (c.expected == nullptr)
        {
            EXPECT_EQ (data, nullptr) << c.name;
            // size starts at -1, so expecting 0 proves a miss writes it.
            EXPECT_EQ (size, 0) << c.name;
        }
        else
        {
            ASSERT_NE (data, nullptr) << c.name;
            // The data has no terminator, so the string is built with the returned size.
            EXPECT_EQ (std::string (data, (size_t) size), c.expected) << c.name;
        }
    }
}

TEST (DMAssetArchive, CachesUntilReleasedThenReadsAgain)
{
    ArchiveFile f (standardArchive());
    DMAssetArchive archive (f.path());

    int size1 = 0, size2 = 0;
    const char* first = archive.getData ("dup", size1);
    const char* again = archive.getData ("dup", size2);
    // The second lookup returns the same cached pointer without a second file read.
    EXPECT_EQ (first, again);
    EXPECT_EQ (size1, 5);
    EXPECT_EQ (archive.getNumFileReads(), 1);

    archive.releaseData ("dup");
    // Releasing a name that was never cached is allowed and does not disturb the cache.
    archive.releaseData ("never cached");
    int size3 = 0;
    const char* reread = archive.getData ("dup", size3);
    ASSERT_NE (reread, nullptr);
    EXPECT_EQ (std::string (reread, (size_t) size3), "first");
    // The released entry is read from the file again, raising the count to 2.
    EXPECT_EQ (archive.getNumFileReads(), 2);

    archive.getData ("missing.png", size3);
    // A name absent from the directory is rejected without reading the file.
    EXPECT_EQ (archive.getNumFileReads(), 2);
}

TEST (DMAssetArchive, DecodesImagesAndFontsAndFallsBack)
{
    int fontSize = 0;
    // A real TrueType font compiled into BinaryData supplies valid font bytes.
    const char* fontData = BinaryData::getNamedResource ("RobotoMonoMedium_ttf", fontSize);
    ASSERT_NE (fontData, nullptr);

    DMAssetArchiveWriter w;
    w.addEntry ("pic.png", pngOf (juce::Colours::blue, 6, 3));
    w.addEntry ("junk.png", bytesOf ("not a picture"));
    w.addEntry ("font.ttf", juce::MemoryBlock (fontData, (size_t) fontSize));
    w.addEntry ("junk.ttf", bytesOf ("not a font"));
    // Only the first 300 bytes are kept.
    w.addEntry ("cut.ttf", juce::MemoryBlock (fontData, 300)); // header intact, tables cut off
    juce::MemoryBlock scrambled (fontData, (size_t) fontSize);
    // Every seventh byte from offset 400 onwards is flipped, damaging the tables while leaving the
    // start of the file intact.
    for (size_t i = 400; i < scrambled.getSize(); i += 7)
        scrambled[i] = (char) (scrambled[i] ^ 0x5a);
    w.addEntry ("scrambled.ttf", scrambled);
    ArchiveFile f (w.build());
    DMAssetArchive archive (f.path());

    const auto image = DMAssetArchive::loadImage (&archive, "pic.png");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 6);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::blue);
    EXPECT_FALSE (DMAssetArchive::loadImage (&archive, "junk.png").isValid());
    EXPECT_FALSE (DMAssetArchive::loadImage (&archive, "missing.png").isValid());
    // Undecodable bytes, a missing name and a null archive all give an invalid image rather than
    // failing.
    EXPECT_FALSE (DMAssetArchive::loadImage (nullptr, "pic.png").isValid());

    // images are released after decoding, fonts stay cached
    const int readsBefore = archive.getNumFileReads();
    DMAssetArchive::loadImage (&archive, "pic.png");
    // The second load of the same image reads the file again, which shows its data was released
    // after decoding.
    EXPECT_EQ (archive.getNumFileReads(), readsBefore + 1);

    // makeArchiveFont applies the requested height and extra kerning factor to the loaded
    // typeface.
    const auto font = DMAssetArchive::makeArchiveFont (&archive, "font.ttf", 23.0f, 0.06f);
    EXPECT_EQ (font.getTypefaceName(), "Roboto Mono");
    EXPECT_FLOAT_EQ (font.getHeight(), 23.0f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.06f);
    const int readsAfterFont = archive.getNumFileReads();
    DMAssetArchive::loadFont (&archive, "font.ttf");
    // Loading the same font again does not read the file, because font data stays cached.
    EXPECT_EQ (archive.getNumFileReads(), readsAfterFont);

    const auto defaultName = juce::Font().getTypefaceName();
    // Every failed font load falls back to the default juce::Font typeface.
    EXPECT_EQ (DMAssetArchive::loadFont (&archive, "missing.ttf").getTypefaceName(), defaultName);
    EXPECT_EQ (DMAssetArchive::loadFont (&archive, "junk.ttf").getTypefaceName(), defaultName);
    EXPECT_EQ (DMAssetArchive::loadFont (&archive, "cut.ttf").getTypefaceName(), defaultName);
    // damaged tables may still open; what matters is that drawing with it does not crash
    const auto scrambledFont = DMAssetArchive::makeArchiveFont (&archive, "scrambled.ttf", 12.0f, 0.0f);
    juce::Image canvas (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (canvas);
    g.setFont (scrambledFont);
    g.drawText ("Ag", canvas.getBounds(), juce::Justification::centred);
    EXPECT_EQ (DMAssetArchive::loadFont (nullptr, "font.ttf").getTypefaceName(), defaultName);
    // Even with a null archive the height is applied, and 1e6 is capped to 10000.
    EXPECT_FLOAT_EQ (DMAssetArchive::makeArchiveFont (nullptr, "x", 1.0e6f, 0.0f).getHeight(), 10000.0f);
}

namespace
{
// Writes v as four bytes, low byte first, at offset. The cast to uint32 makes negative values come
// out as their two's-complement bytes.
void putInt (juce::MemoryBlock& b, size_t offset, juce::int32 v)
{
    auto* p = static_cast<unsigned char*> (b.getData()) + offset;
    for (int i = 0; i < 4; ++i)
        p[i] = (unsigned char) (((juce::uint32) v >> (8 * i)) & 0xff);
}

// one-entry archive "a.png" with five bytes: directory 32 + 72 = 104 bytes, data at 104
juce::MemoryBlock oneEntry()
{
    // The file is 104 + 5 = 109 bytes long.
    DMAssetArchiveWriter w;
    w.addEntry ("a.png", bytesOf ("hello"));
    return w.build();
}
} // namespace

TEST (DMAssetArchive, HostileFilesFailCleanly)
{
    using Mutate = std::function<void (juce::MemoryBlock&)>;
    struct Case { const char* label; Mutate mutate; bool opens; };
    // The entry's offset and size fields follow the 32-byte header and the 64-byte name.
    const size_t offsetSlot = 32 + 64, sizeSlot = 32 + 68;

    // Damage to the header or directory must keep the archive closed. Damage to the entry alone
    // still opens it, but "a.png" must read as missing. Two entries need 32 + 144 = 176 bytes,
    // more than the 109 in the file. A size of 6 at offset 104 reaches 110, one byte past the end.
    const Case cases[] = {
        { "valid file still reads", [] (juce::MemoryBlock&) {}, true },
        { "empty file", [] (juce::MemoryBlock& b) { b.setSize (0); }, false },
        { "header cut short", [] (juce::MemoryBlock& b) { b.setSize (6); }, false },
        { "wrong magic", [] (juce::MemoryBlock& b) { static_cast<char*> (b.getData())[0] = 'R'; }, false },
        { "negative count", [] (juce::MemoryBlock& b) { putInt (b, 4, -1); }, false },
        { "count far beyond the file", [] (juce::MemoryBlock& b) { putInt (b, 4, 0x7fffffff); }, false },
        { "count one beyond the file", [] (juce::MemoryBlock& b) { putInt (b, 4, 2); }, false },
        { "directory cut short", [] (juce::MemoryBlock& b) { b.setSize (90); }, false },
        { "negative offset", [=] (juce::MemoryBlock& b) { putInt (b, offsetSlot, -4); }, true },
        { "offset past the end", [=] (juce::MemoryBlock& b) { putInt (b, offsetSlot, 1000); }, true },
        { "negative size", [=] (juce::MemoryBlock& b) { putInt (b, sizeSlot, -5); }, true },
        { "size past the end", [=] (juce::MemoryBlock& b) { putInt (b, sizeSlot, 6); }, true },
        { "huge size", [=] (juce::MemoryBlock& b) { putInt (b, sizeSlot, 0x7fffffff); }, true },
        { "offset plus size overflows 32 bits", [=] (juce::MemoryBlock& b) { putInt (b, offsetSlot, 0x7ffffff0); putInt (b, sizeSlot, 0x7ffffff0); }, true },
        { "data cut short", [] (juce::MemoryBlock& b) { b.setSize (b.getSize() - 1); }, true },
        { "name slot without terminator", [] (juce::MemoryBlock& b) { std::memset (static_cast<char*> (b.getData()) + 32, 'a', 64); }, true },
    };

    for (const auto& c : cases)
    {
        auto block = oneEntry();
        c.mutate (block);
        ArchiveFile f (block);
        DMAssetArchive archive (f.path());
        EXPECT_EQ (archive.isOpen(), c.opens) << c.label;

        int size = -1;
        const char* data = archive.getData ("a.png", size);
        // Only the unchanged file may return the entry.
        const bool intact = std::string (c.label) == "valid file still reads";
        EXPECT_EQ (data != nullptr, intact) << c.label;
        EXPECT_EQ (size, intact ? 5 : 0) << c.label;
        // loadImage fails even for the intact case, because "hello" is not a picture.
        EXPECT_FALSE (DMAssetArchive::loadImage (&archive, "a.png").isValid()) << c.label;
        int longSize = -1;
        // A 64-character name matches nothing, including the slot filled with 64 'a's and no
        // terminator.
        EXPECT_EQ (archive.getData (juce::String::repeatedString ("a", 64).toRawUTF8(), longSize), nullptr) << c.label;
    }
}

TEST (DMAssetArchive, MissingOrUnopenableFilesHaveNoEntries)
{
    // A temp file name turned into a directory gives a path that exists but cannot be opened as an
    // archive.
    const auto dir = juce::File::createTempFile ("dir");
    dir.createDirectory();
    const juce::String paths[] = { {}, dir.getChildFile ("absent.dma").getFullPathName(), dir.getFullPathName() };
    for (const auto& path : paths)
    {
        DMAssetArchive archive (path);
        EXPECT_FALSE (archive.isOpen()) << path;
        int size = -1;
        EXPECT_EQ (archive.getData ("bg_main.png", size), nullptr);
        EXPECT_EQ (size, 0);
        // Font loading from an unopened archive falls back to the default typeface.
        EXPECT_EQ (DMAssetArchive::loadFont (&archive, "Sofia-Pro-Regular.ttf").getTypefaceName(), juce::Font().getTypefaceName());
    }
    dir.deleteRecursively();
}

TEST (DMAssetArchiveWriter, RejectsNamesThatDoNotFitTheSlot)
{
    DMAssetArchiveWriter w;
    // An empty name and a 64-character name are refused, and only the accepted entry is counted.
    EXPECT_FALSE (w.addEntry ("", bytesOf ("x")));
    EXPECT_FALSE (w.addEntry (juce::String::repeatedString ("n", 64), bytesOf ("x")));
    EXPECT_TRUE (w.addEntry (juce::String::repeatedString ("n", 63), bytesOf ("x")));
    EXPECT_EQ (w.getNumEntries(), 1);
}
