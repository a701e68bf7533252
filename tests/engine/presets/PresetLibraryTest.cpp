/*
 * Exercises the preset library against real folders: pure file-name rules first, then header
 * checks on patch data, then scans of a temporary product folder that holds numbered factory
 * category folders and a user folder. The fixture writes patch files whose 16-byte header comes
 * from a throwaway library. Each test then builds the library it checks, and that library's
 * category list is used by the test's selection, saving, deletion and hasNext calls. Every test
 * that looks for it finds the user category as the last entry. The library also keeps one current
 * preset, which each of these calls may change or leave invalid.
 */
#include "engine/presets/PresetLibrary.h"
#include "engine/storage/SafeFileWriter.h"
#include "tests/support/NamedPipe.h"

#include <gtest/gtest.h>

namespace
{
    // Raw state bytes with no header. The fill byte only makes two blocks of the same size differ,
    // as 0x11 against 0x22 do in the save test.
    juce::MemoryBlock headerless (size_t size, juce::uint8 fill = 0x11)
    {
        juce::MemoryBlock block (size);
        block.fillWith (fill);
        return block;
    }

    // addHeader puts the 16-byte header in front of the state, so a 600-byte state becomes a
    // 616-byte patch.
    juce::MemoryBlock withHeader (const PresetLibrary& library, size_t stateSize)
    {
        auto block = headerless (stateSize);
        library.addHeader (block);
        return block;
    }

    // A temporary product folder with factory categories and user presets.
    struct LibraryFixture : public ::testing::Test
    {
        // Used only for a unique path: SetUp turns that path into a folder, and TearDown removes
        // it with everything written under it.
        juce::TemporaryFile tempRoot;
        juce::File root;

        void SetUp() override
        {
            root = tempRoot.getFile();
            root.createDirectory();
        }

        void TearDown() override { root.deleteRecursively(); }

        // The third argument is root, and product() below is the folder under root where the
        // library's Factory Presets and User Presets folders are written.
        veltora::AppDataFolder folders() const { return veltora::AppDataFolder ("Veltora", "group.dunmarrow.Veltora", root); }
        juce::File product() const { return root.getChildFile ("Dunmarrow/Veltora"); }

        void writePatch (const juce::String& relativePath, const juce::MemoryBlock& data)
        {
            const auto file = product().getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            // A fatal assertion here returns only from this helper. gtest still marks the test
            // failed, but the caller carries on.
            ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
        }

        void writeValid (const juce::String& relativePath)
        {
            // Constructed only to add a header; its own list of categories is never used.
            PresetLibrary scratch ("Factory Presets", "User Presets", folders());
            writePatch (relativePath, withHeader (scratch, 600));
        }
    };
}

TEST (PresetLibraryNames, DisplayNamesFollowTheFileNameRules)
{
    struct Case
    {
        const char* fileName;
        bool isUser;
        const char* expected;
    };
    // Factory names lose a numeric prefix such as 01_ and the extension, and without a prefix they
    // become Unknown name. User names keep the whole stem but lose every dot, so a.b.c.vepatch
    // reads abc. Folder names follow the factory rule, an underscore after the prefix stays, and a
    // bare prefix leaves an empty name.
    const Case cases[] = {
        { "01_Soft Pad.vepatch", false, "Soft Pad" },
        { "Pad.vepatch", false, "Unknown name" },
        { "My.Pad.vepatch", true, "MyPad" },
        { "02_Natural Voices", false, "Natural Voices" },
        { "03_Split_Name.vepatch", false, "Split_Name" },
        { "01_.vepatch", false, "" },
        { "NoDots", true, "NoDots" },
        { "a.b.c.vepatch", true, "abc" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetLibrary::presetNameFromFileName (c.fileName, c.isUser), juce::String (c.expected)) << c.fileName;
}

TEST (PresetLibraryNames, FileNamesTypedByUsersAreChecked)
{
    // Accepted: spaces, digits, one inner dot and non-ASCII letters.
    for (const char* good : { "Pad", "My Pad 2", "Pad.v2", "Ünïcode" })
        EXPECT_TRUE (PresetLibrary::isAcceptableFileName (good)) << good;
    // Refused: empty or blank names, any two dots in a row, either path separator, a colon, and
    // reserved Windows device names in any case, even with an extension as nul.txt shows.
    for (const char* bad : { "", "  ", "..", "../evil", "a/b", "a\\b", "c:x", "x..y", "con", "Aux", "lpt1", "nul.txt" })
        EXPECT_FALSE (PresetLibrary::isAcceptableFileName (bad)) << bad;
}

TEST_F (LibraryFixture, HeaderValidation)
{
    PresetLibrary library ("Factory Presets", "User Presets", folders());

    // Headerless data fails at 3 bytes and passes from 4 bytes up, including the 1113 bytes of the
    // compiled-in state.
    EXPECT_FALSE (library.isValidPresetData (headerless (3)));
    EXPECT_TRUE (library.isValidPresetData (headerless (4)));
    EXPECT_TRUE (library.isValidPresetData (headerless (1113)));

    auto valid = withHeader (library, 100);
    // 100 state bytes plus the 16-byte header.
    ASSERT_EQ (valid.getSize(), 116u);
    EXPECT_TRUE (library.isValidPresetData (valid));
    const auto* bytes = static_cast<const char*> (valid.getData());
    // The header opens with these two four-byte tags. The second is the one changed below to make
    // wrongPlugin.
    EXPECT_EQ (juce::String (bytes, 4), "mnuD");
    EXPECT_EQ (juce::String (bytes + 4, 4), "qdiP");

    // One byte appended makes the block's size disagree with its header, and the block is refused.
    auto wrongSize = valid;
    wrongSize.append ("x", 1);
    EXPECT_FALSE (library.isValidPresetData (wrongSize));

    auto wrongPlugin = valid;
    static_cast<char*> (wrongPlugin.getData())[4] = 'x';
    EXPECT_FALSE (library.isValidPresetData (wrongPlugin));

    // a bare header of 16 bytes is not a patch
    juce::MemoryBlock bare;
    // addHeader works on an empty block too, giving the header alone.
    library.addHeader (bare);
    EXPECT_EQ (bare.getSize(), 16u);
    EXPECT_FALSE (library.isValidPresetData (bare));

    // Returns a copy without the 16-byte header, so 116 bytes give 100. The block with the extra
    // byte gives null.
    auto stripped = library.validatePresetData (valid.getData(), valid.getSize());
    ASSERT_NE (stripped, nullptr);
    EXPECT_EQ (stripped->getSize(), 100u);
    EXPECT_EQ (library.validatePresetData (wrongSize.getData(), wrongSize.getSize()), nullptr);
}

TEST_F (LibraryFixture, CategoriesAreSortedWithUserPresetsLast)
{
    // Two category folders are numbered and Misc is not. Keys also gets a 2-byte file and a bare
    // 16-byte header, and the user folder gets a valid patch under a .txt name.
    writeValid ("Factory Presets/02_Natural Voices/01_Breath.vepatch");
    writeValid ("Factory Presets/02_Natural Voices/02_Choir.vepatch");
    writeValid ("Factory Presets/01_Keys/01_Glass.vepatch");
    writeValid ("Factory Presets/Misc/Orphan.vepatch");
    writePatch ("Factory Presets/01_Keys/02_Broken.vepatch", headerless (2));
    {
        PresetLibrary scratch ("Factory Presets", "User Presets", folders());
        juce::MemoryBlock bareHeader;
        scratch.addHeader (bareHeader);
        writePatch ("Factory Presets/01_Keys/03_Bare.vepatch", bareHeader);
    }
    writeValid ("User Presets/Mine.vepatch");
    writeValid ("User Presets/notes.txt");

    PresetLibrary library ("Factory Presets", "User Presets", folders());
    const auto categories = library.getCategories();
    // Numbered folders come first in prefix order, then the unnumbered one under the fallback
    // name, then the user category. The .txt file does not add a preset.
    ASSERT_EQ (categories.size(), 4);
    EXPECT_EQ (categories[0].name, "Keys");
    EXPECT_EQ (categories[1].name, "Natural Voices");
    EXPECT_EQ (categories[2].name, "Unknown name");
    EXPECT_EQ (categories[3].name, "User Presets");
    EXPECT_TRUE (categories[3].isUserCategory);

    ASSERT_EQ (categories[0].presets.size(), 1); // broken and 16-byte files are skipped
    EXPECT_EQ (categories[0].presets[0].name, "Glass");
    ASSERT_EQ (categories[1].presets.size(), 2);
    EXPECT_EQ (categories[1].presets[1].name, "Choir");
    // presetIndex and categoryIndex are the entry's own position, the pair that selectPreset and
    // loadPresetData take.
    EXPECT_EQ (categories[1].presets[1].presetIndex, 1);
    EXPECT_EQ (categories[1].presets[1].categoryIndex, 1);
    EXPECT_EQ (categories[2].presets[0].name, "Unknown name");
    ASSERT_EQ (categories[3].presets.size(), 1);
    EXPECT_EQ (categories[3].presets[0].name, "Mine");

    // A scan selects nothing, so the current preset is invalid and carries the placeholder name.
    EXPECT_FALSE (library.getCurrentPreset().valid);
    EXPECT_EQ (library.getCurrentPreset().name, "missing preset");
}

TEST_F (LibraryFixture, SelectByNameAndByHash)
{
    // Both folders show the name Natural Voices once their prefixes are dropped, and the 02_
    // folder sorts first.
    writeValid ("Factory Presets/02_Natural Voices/01_Breath.vepatch");
    writeValid ("Factory Presets/03_Natural Voices/01_Other.vepatch");
    PresetLibrary library ("Factory Presets", "User Presets", folders());

    EXPECT_TRUE (library.selectPresetByName ("Natural Voices", "Breath"));
    EXPECT_EQ (library.getCurrentPreset().categoryIndex, 0);

    // only the first category with that name is searched
    EXPECT_FALSE (library.selectPresetByName ("Natural Voices", "Other"));
    // A failed lookup by name still replaces the current preset, with an invalid one carrying the
    // name that was asked for.
    EXPECT_FALSE (library.getCurrentPreset().valid);
    EXPECT_EQ (library.getCurrentPreset().name, "Other");

    // The hashes are juce::String::hashCode of the display names, so the category and the preset
    // are matched by name hash.
    EXPECT_TRUE (library.selectPresetByHash (juce::String ("Natural Voices").hashCode(), juce::String ("Breath").hashCode()));
    EXPECT_TRUE (library.getCurrentPreset().valid);
    EXPECT_EQ (library.getCurrentPreset().name, "Breath");

    // Unlike the name lookup, a failed hash lookup leaves the current preset as it was.
    EXPECT_FALSE (library.selectPresetByHash (1, 2));
    EXPECT_TRUE (library.getCurrentPreset().valid); // unchanged
    // Each character is added after the running value is multiplied by 31: 'a' is 97, times 31
    // gives 3007, and adding 'b' (98) gives 3105.
    EXPECT_EQ (PresetLibrary::textHash ("ab"), 'a' * 31 + 'b');
}

TEST_F (LibraryFixture, SaveWritesHeaderRescansAndSelects)
{
    PresetLibrary library ("Factory Presets", "User Presets", folders());
    // The user category is the last entry, so user + 1 is an index past the end, and savePreset
    // refuses it.
    const int user = library.getCategories().size() - 1;

    auto data = headerless (700);
    EXPECT_FALSE (library.savePreset (data, "Pad", user + 1));
    ASSERT_TRUE (library.savePreset (data, "Pad", user));
    const auto file = product().getChildFile ("User Presets/Pad.vepatch");
    ASSERT_TRUE (file.existsAsFile());
    // 700 state bytes plus the 16-byte header written in front.
    EXPECT_EQ (file.getSize(), 716);
    EXPECT_TRUE (library.getCurrentPreset().valid);
    EXPECT_EQ (library.getCurrentPreset().name, "Pad");

    // a name with dots is found by its file, not by its dot-less display name
    auto dotted = headerless (700);
    ASSERT_TRUE (library.savePreset (dotted, "Pad.v2", user));
    // Under the user rule its display name would be Padv2, so the file name is what shows which
    // save became current.
    EXPECT_EQ (library.getCurrentPreset().file.getFileName(), "Pad.v2.vepatch");

    // names that differ only in case replace the existing file
    auto other = headerless (800, 0x22);
    // PAD lands on Pad.vepatch. The count stays 2 (Pad and Pad.v2), and the file grows to 800 + 16
    // bytes.
    ASSERT_TRUE (library.savePreset (other, "PAD", user));
    EXPECT_EQ (library.getCategories()[user].presets.size(), 2);
    EXPECT_EQ (file.getSize(), 816);

    auto bad = headerless (10);
    const auto before = library.getCurrentPreset();
    // A name that climbs out of the user folder is refused. Nothing appears beside the folder, and
    // the current preset keeps its file.
    EXPECT_FALSE (library.savePreset (bad, "../escape", user));
    EXPECT_FALSE (product().getChildFile ("escape.vepatch").exists());
    EXPECT_EQ (library.getCurrentPreset().file, before.file);
}

TEST_F (LibraryFixture, DeleteOnlyInTheUserCategory)
{
    writeValid ("Factory Presets/01_Keys/01_Glass.vepatch");
    writeValid ("User Presets/A.vepatch");
    writeValid ("User Presets/B.vepatch");
    PresetLibrary library ("Factory Presets", "User Presets", folders());

    // (0, 0) is the factory preset. The refusal leaves its file on disk.
    EXPECT_FALSE (library.deletePreset (0, 0));
    EXPECT_TRUE (product().getChildFile ("Factory Presets/01_Keys/01_Glass.vepatch").existsAsFile());

    ASSERT_TRUE (library.selectPreset (1, 0));
    // Deleting the current preset leaves no valid current preset, and the list that follows moves
    // B down to index 0.
    EXPECT_TRUE (library.deletePreset (1, 0));
    EXPECT_FALSE (library.getCurrentPreset().valid);
    EXPECT_EQ (library.getCategories()[1].presets.size(), 1);
    EXPECT_EQ (library.getCategories()[1].presets[0].name, "B");
    // Index 5 is past the one remaining preset.
    EXPECT_FALSE (library.deletePreset (1, 5));
}

TEST_F (LibraryFixture, AnUnfinishedWriteIsNeverListed)
{
    // what a crash in the middle of a save leaves beside the presets: a complete patch even, under
    // the writer's temporary name
    writeValid ("User Presets/A.vepatch");
    const auto user = product().getChildFile ("User Presets");
    // makeTemporaryFile gives the name the file writer uses before a save is finished. A full,
    // valid copy of A under that name must still stay out of the list.
    const auto leftover = veltora::SafeFileWriter::makeTemporaryFile (user);
    ASSERT_TRUE (user.getChildFile ("A.vepatch").copyFileTo (leftover));

    PresetLibrary library ("Factory Presets", "User Presets", folders());
    const auto presets = library.getCategories().getLast().presets;
    ASSERT_EQ (presets.size(), 1);
    EXPECT_EQ (presets[0].name, "A");
}

TEST_F (LibraryFixture, HasNextAtTheEnds)
{
    writeValid ("Factory Presets/01_Keys/01_Glass.vepatch");
    writeValid ("Factory Presets/01_Keys/02_Bell.vepatch");
    PresetLibrary library ("Factory Presets", "User Presets", folders());

    // With no current preset there is nothing to step from.
    EXPECT_FALSE (library.hasNext()); // nothing current
    ASSERT_TRUE (library.selectPreset (0, 0));
    EXPECT_TRUE (library.hasNext());
    ASSERT_TRUE (library.selectPreset (0, 1));
    // hasNext looks past the current category, and with the user category empty nothing follows
    // the last factory preset.
    EXPECT_FALSE (library.hasNext()); // last factory preset, user category empty

    writeValid ("User Presets/Mine.vepatch");
    // The library does not list the new file until this category is scanned again.
    library.scanCategory (1);
    EXPECT_TRUE (library.hasNext());
    ASSERT_TRUE (library.selectPreset (1, 0));
    // The only user preset is the last entry of all.
    EXPECT_FALSE (library.hasNext());
}

TEST_F (LibraryFixture, LoadPresetDataStripsTheHeaderAndRangesAreChecked)
{
    writeValid ("Factory Presets/01_Keys/01_Glass.vepatch");
    PresetLibrary library ("Factory Presets", "User Presets", folders());
    // The 616-byte file comes back as the 600-byte state.
    const auto data = library.loadPresetData (0, 0);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (data->getSize(), 600u);
    // Category 0 holds one preset, and a negative category is refused too, so neither call gives
    // data.
    EXPECT_EQ (library.loadPresetData (0, 1), nullptr);
    EXPECT_EQ (library.loadPresetData (-1, 0), nullptr);
    EXPECT_EQ (library.getPresetName (0, 0), "Glass");
    // Out-of-range indices give an empty name rather than failing.
    EXPECT_EQ (library.getPresetName (3, 0), "");
    // findPreset matches display names regardless of case, within the one category given.
    EXPECT_TRUE (library.findPreset ("glass", 0).valid);
    EXPECT_FALSE (library.findPreset ("glass", 7).valid);

    // A file from outside the library: its name follows the user rule and loses its dots and
    // extension, but the current preset stays invalid.
    library.setExternalPresetName ("My.Export.vepatch");
    EXPECT_FALSE (library.getCurrentPreset().valid);
    EXPECT_EQ (library.getCurrentPreset().name, "MyExport");
}

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
// On POSIX, opening a FIFO for reading blocks until a writer appears, so a scan that opened these
// files would hang. The guard limits the test to systems with named pipes.
TEST_F (LibraryFixture, APipeNamedLikeAPatchIsSkippedWithoutBlocking)
{
    writeValid ("Factory Presets/01_Pads/01_Soft.vepatch");
    writeValid ("User Presets/Mine.vepatch");
    const NamedPipe factoryPipe (product().getChildFile ("Factory Presets/01_Pads/02_Pipe.vepatch"));
    const NamedPipe userPipe (product().getChildFile ("User Presets/x.vepatch"));
    ASSERT_TRUE (factoryPipe.exists() && userPipe.exists());

    juce::Array<PresetCategory> categories;
    // Construction, with its scan, and the first getCategories both run inside the lambda, and
    // that lambda is what runsWithoutBlocking checks against the two pipes.
    EXPECT_TRUE (NamedPipe::runsWithoutBlocking ([&] {
        PresetLibrary library ("Factory Presets", "User Presets", folders());
        categories = library.getCategories();
    }, { &factoryPipe, &userPipe }));
    // Both pipes are left out, so each category keeps only its one real patch.
    ASSERT_EQ (categories.size(), 2);
    ASSERT_EQ (categories[0].presets.size(), 1);
    EXPECT_EQ (categories[0].presets[0].name, "Soft");
    ASSERT_EQ (categories[1].presets.size(), 1);
    EXPECT_EQ (categories[1].presets[0].name, "Mine");
}
#endif
