#include "engine/storage/SafeFileWriter.h"
#include "tests/support/NamedPipe.h"

#include <gtest/gtest.h>

using veltora::SafeFileWriter;

namespace
{
class SafeFileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::StringArray entries() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    juce::File folder = juce::File::createTempFile ("safe-writer");
};
} // namespace

TEST_F (SafeFileWriterTest, ReplacesOnlyWithCompleteContent)
{
    const auto target = folder.getChildFile ("Pad.vemodel");
    ASSERT_TRUE (target.replaceWithText ("old"));

    // a writer that fails halfway keeps the old file and leaves nothing beside it
    EXPECT_FALSE (SafeFileWriter::write (target, [] (juce::OutputStream& out) { out.writeString ("half"); return false; }));
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (entries(), juce::StringArray ("Pad.vemodel"));

    EXPECT_TRUE (SafeFileWriter::write (target, "new", 3));
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_TRUE (SafeFileWriter::write (folder.getChildFile ("Empty.vepatch"), nullptr, 0));
    EXPECT_TRUE (folder.getChildFile ("Empty.vepatch").existsAsFile());
    EXPECT_EQ (entries().size(), 2);
}

TEST_F (SafeFileWriterTest, RefusesWhatIsNotARegularFile)
{
    const auto sub = folder.getChildFile ("Sub.vemodel");
    ASSERT_TRUE (sub.createDirectory());
    EXPECT_FALSE (SafeFileWriter::write (sub, "x", 1));
    EXPECT_TRUE (sub.isDirectory());
    EXPECT_FALSE (SafeFileWriter::write (folder.getChildFile ("missing/a.vemodel"), "x", 1));
    EXPECT_FALSE (SafeFileWriter::write ({}, "x", 1));

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    const NamedPipe pipe (folder.getChildFile ("pipe.vemodel"));
    ASSERT_TRUE (pipe.exists());
    bool written = true;
    EXPECT_TRUE (pipe.runsWithoutBlocking ([&] { written = SafeFileWriter::write (folder.getChildFile ("pipe.vemodel"), "x", 1); }));
    EXPECT_FALSE (written);
#endif
}

TEST_F (SafeFileWriterTest, TemporaryNamesAreShortHiddenAndNeverListed)
{
    // a target name near the file system's limit must not fail because of the temporary's name
    const auto longName = juce::String::repeatedString ("n", 240) + ".vemodel";
    EXPECT_TRUE (SafeFileWriter::write (folder.getChildFile (longName), "x", 1));

    const auto temporary = SafeFileWriter::makeTemporaryFile (folder);
    const auto name = temporary.getFileName();
    EXPECT_TRUE (SafeFileWriter::isTemporaryFileName (name)) << name;
    EXPECT_TRUE (name.startsWithChar ('.'));
    EXPECT_LT (name.length(), 32);
    for (const char* wildcard : { "*.vemodel", "*.vepatch", "*.wav" })
        EXPECT_FALSE (juce::WildcardFileFilter (wildcard, {}, {}).isFileSuitable (temporary)) << wildcard;
    EXPECT_FALSE (SafeFileWriter::isTemporaryFileName ("Pad.vemodel"));
}
