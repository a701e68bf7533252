/*
 * Tests SafeFileWriter::write, which takes either a callback that fills an output stream or a byte
 * buffer, and replaces a target file through a temporary file. Each test gets a fresh folder from
 * the fixture and then inspects the folder's contents. The tests check four things. A failed or
 * refused write keeps the old content and leaves nothing beside it. Temporary names stay short,
 * hidden and outside the app's file patterns. Failures injected through ScopedStepOverride into
 * the replace and move steps never lose both the old and the new content.
 */
#include "engine/storage/SafeFileWriter.h"
#include "tests/support/NamedPipe.h"

#include <gtest/gtest.h>

#include <memory>

using veltora::SafeFileWriter;

namespace
{
class SafeFileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // Lists every name in the folder, hidden ones included, so a leftover dot-named temporary
    // shows up. Sorting with case taken into account makes the comparison independent of the order
    // in which the file system lists entries.
    juce::StringArray entries() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    // createTempFile only picks an unused name in the system temporary folder. SetUp makes it a
    // directory, and TearDown deletes it with whatever a test left inside.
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
    // A single entry proves that the half-written temporary from the failed callback was removed.
    EXPECT_EQ (entries(), juce::StringArray ("Pad.vemodel"));

    EXPECT_TRUE (SafeFileWriter::write (target, "new", 3));
    EXPECT_EQ (target.loadFileAsString(), "new");
    // A null buffer with zero length still creates an empty file rather than being refused.
    EXPECT_TRUE (SafeFileWriter::write (folder.getChildFile ("Empty.vepatch"), nullptr, 0));
    EXPECT_TRUE (folder.getChildFile ("Empty.vepatch").existsAsFile());
    // Only Pad.vemodel and Empty.vepatch remain, so neither successful write left a temporary.
    EXPECT_EQ (entries().size(), 2);
}

TEST_F (SafeFileWriterTest, RefusesWhatIsNotARegularFile)
{
    const auto sub = folder.getChildFile ("Sub.vemodel");
    ASSERT_TRUE (sub.createDirectory());
    // The directory must survive a refused write unchanged.
    EXPECT_FALSE (SafeFileWriter::write (sub, "x", 1));
    EXPECT_TRUE (sub.isDirectory());
    // The writer does not create a missing parent folder.
    EXPECT_FALSE (SafeFileWriter::write (folder.getChildFile ("missing/a.vemodel"), "x", 1));
    EXPECT_FALSE (SafeFileWriter::write ({}, "x", 1));

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // Opening a named pipe for writing blocks until a reader appears, so the write must refuse the
    // pipe without opening it. runsWithoutBlocking catches a hang, and written starts true so that
    // only a real false return passes.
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
    // The name is 248 characters, which leaves no room under the usual 255-byte name limit for a
    // temporary named by adding a suffix to the target.
    EXPECT_TRUE (SafeFileWriter::write (folder.getChildFile (longName), "x", 1));

    const auto temporary = SafeFileWriter::makeTemporaryFile (folder);
    const auto name = temporary.getFileName();
    EXPECT_TRUE (SafeFileWriter::isTemporaryFileName (name)) << name;
    EXPECT_TRUE (name.startsWithChar ('.'));
    EXPECT_LT (name.length(), 32);
    // Temporaries must match none of these patterns, so lists of models, patches or audio filtered
    // by them never show one.
    for (const char* wildcard : { "*.vemodel", "*.vepatch", "*.wav" })
        EXPECT_FALSE (juce::WildcardFileFilter (wildcard, {}, {}).isFileSuitable (temporary)) << wildcard;
    EXPECT_FALSE (SafeFileWriter::isTemporaryFileName ("Pad.vemodel"));
}

TEST_F (SafeFileWriterTest, AFailedRenameNeverLosesBothTheOldAndTheNewContent)
{
    using Step = SafeFileWriter::Step;
    const auto target = folder.getChildFile ("Pad.vemodel");

    // fails `times` times, then does what `then` does
    const auto failing = [] (int times, Step then) -> Step {
        auto left = std::make_shared<int> (times);
        return [left, then] (const juce::File& temporary, const juce::File& to) {
            return (*left)-- > 0 ? false : then (temporary, to);
        };
    };
    const Step never = [] (const juce::File&, const juce::File&) { return false; };
    // as ReplaceFile's ERROR_UNABLE_TO_MOVE_REPLACEMENT: the target is gone, the temporary not moved
    const Step removesTarget = [] (const juce::File&, const juce::File& to) { to.deleteFile(); return false; };
    // as its ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the target renamed aside
    const Step renamesTargetAside = [this] (const juce::File&, const juce::File& to) {
        to.moveFileTo (folder.getChildFile ("Pad.replaced")); return false;
    };

    // replace and move are the injected steps, left empty where a case does not override them.
    // written is the expected return value. left is the expected target content, or nullptr when
    // no target may exist. temporaryKept requires exactly one temporary holding "new". In the
    // fifth row both steps fail after the target is gone, so the temporary is the only surviving
    // copy.
    const struct { const char* what; bool targetExists; Step replace, move; bool written; const char* left; bool temporaryKept; } cases[] = {
        { "held open twice, then let go",          true,  failing (2, SafeFileWriter::replaceTarget), {}, true, "new", false },
        { "the replace removes the target, fails", true,  removesTarget,      {},    true,  "new",   false },
        { "the replace renames it aside, fails",   true,  renamesTargetAside, {},    true,  "new",   false },
        { "the replace always fails",              true,  never,              {},    false, "old",   false },
        { "the target removed, the move fails",    true,  removesTarget,      never, false, nullptr, true },
        { "a new file moved on the second try",    false, {}, failing (1, SafeFileWriter::moveToTarget), true, "new", false },
        { "a new file that cannot be moved",       false, {},                 never, false, nullptr, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clearing all files, hidden temporaries and Pad.replaced included, makes each case start
        // from an empty folder.
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            ASSERT_TRUE (f.deleteFile());
        if (c.targetExists)
            ASSERT_TRUE (target.replaceWithText ("old"));

        {
            // The braces end the override before the folder is inspected.
            const SafeFileWriter::ScopedStepOverride steps (c.replace, c.move);
            EXPECT_EQ (SafeFileWriter::write (target, "new", 3), c.written);
        }

        if (c.left == nullptr)
            EXPECT_FALSE (target.exists());
        else
            EXPECT_EQ (target.loadFileAsString(), juce::String (c.left));
        juce::Array<juce::File> temporaries;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            if (SafeFileWriter::isTemporaryFileName (f.getFileName()))
                temporaries.add (f);
        ASSERT_EQ (temporaries.size(), c.temporaryKept ? 1 : 0);
        if (c.temporaryKept)
            EXPECT_EQ (temporaries[0].loadFileAsString(), "new") << "the only copy of the new content";
    }
}
