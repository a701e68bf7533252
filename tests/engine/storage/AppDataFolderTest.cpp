/*
 * Exercises AppDataFolder against a fresh temporary root, with the product folder expected two
 * levels beneath it. Each test builds its files with makeFile, calls the static finders and
 * listers or the instance's writeFile and readUserFile, and checks both the result and what is
 * left on disk. Path checks cover climbing out, doubled separators and absolute paths. Write
 * checks cover replacement, part-way failure and leftover temporaries. Read checks cover folders,
 * pipes, Windows device names and a size cap. PipeServer lets the Windows tests show that a pipe
 * path is refused without ever connecting to the pipe.
 */
#include "engine/storage/AppDataFolder.h"
#include "tests/support/NamedPipe.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <csignal>
 #include <sys/resource.h>
#endif

#if JUCE_WINDOWS
 #include "engine/storage/WindowsFileAccess.h"
 #include "tests/support/OpenedWindowsPaths.h"
#endif

using veltora::AppDataFolder;

namespace
{
// Wraps the text's bytes without the terminating zero, so bytes ("abc") is a three-byte block.
juce::MemoryBlock bytes (const char* text)
{
    return { text, std::strlen (text) };
}

// A fresh data root in the temporary folder for every test; the product folder is not created.
class AppDataFolderTest : public ::testing::Test
{
protected:
    // createTempFile only picks an unused name, so the directory is made here; a failed assertion
    // in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_TRUE (root.createDirectory()); }
    // Removes everything the test left, including any product folder that a write created.
    void TearDown() override { root.deleteRecursively(); }

    // The fixture never creates this folder, so a test that needs it goes through makeFile or
    // writeFile.
    juce::File productFolder() const { return root.getChildFile ("Dunmarrow/Veltora"); }
    juce::File makeFile (const juce::String& relative, const char* content) const
    {
        // The relative path is taken under the product folder.
        auto f = productFolder().getChildFile (relative);
        // Missing parent folders are made first, so one call can place a file several levels deep.
        f.getParentDirectory().createDirectory();
        f.replaceWithText (content);
        return f;
    }
    // Counts files and folders directly inside dir, without recursion; tests use it to show that a
    // write left no extra entry beside its target.
    int countEntries (const juce::File& dir) const
    {
        // hidden entries count too: a leftover temporary file is a fault
        return (int) dir.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size();
    }

    // Declared before folder so that it is initialised first, since the member below is built from
    // it.
    juce::File root = juce::File::createTempFile ("appdata");
    // The second argument is what getGroupId reports.
    AppDataFolder folder { "Veltora", "group.dunmarrow.Veltora", root };
};

#if JUCE_WINDOWS
juce::String longPathOf (const juce::File& f)
{
    return R"(\\?\)" + f.getFullPathName();
}

// The server end of a named pipe, waiting for a client in the background: a client that opens the
// pipe, even only for its attributes, ends the wait.
class PipeServer
{
public:
    // Creates an overlapped, single-instance byte pipe with no buffers and starts an asynchronous
    // ConnectNamedPipe on it.
    explicit PipeServer (const juce::String& pipeName)
        : pipe (CreateNamedPipeW ((R"(\\.\pipe\)" + pipeName).toWideCharPointer(),
                                  PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr))
    {
        // A manual-reset event, initially unsignalled, which the pending connect sets once a
        // client arrives and which then stays set.
        connecting.hEvent = CreateEventW (nullptr, TRUE, FALSE, nullptr);
        // True only when the connect was left pending; a client that had already connected, or any
        // failed call, leaves it false, and the test stops at its ASSERT.
        waiting = pipe != INVALID_HANDLE_VALUE && connecting.hEvent != nullptr
                  && ! ConnectNamedPipe (pipe, &connecting) && GetLastError() == ERROR_IO_PENDING;
    }

    ~PipeServer()
    {
        if (waiting)
        {
            // the system writes into `connecting` until the wait has ended
            DWORD unused = 0;
            CancelIoEx (pipe, &connecting);
            // Waiting with TRUE makes the destructor return only after the cancelled connect has
            // completed, before the OVERLAPPED and the handles go away.
            GetOverlappedResult (pipe, &connecting, &unused, TRUE);
        }
        if (pipe != INVALID_HANDLE_VALUE)
            CloseHandle (pipe);
        if (connecting.hEvent != nullptr)
            CloseHandle (connecting.hEvent);
    }

    bool isWaiting() const noexcept { return waiting; }
    // Zero milliseconds only polls. Because the event is never reset, the result is true once any
    // client has connected since construction.
    bool hasClientWithin (DWORD milliseconds) const
    {
        return WaitForSingleObject (connecting.hEvent, milliseconds) == WAIT_OBJECT_0;
    }

private:
    HANDLE pipe;
    OVERLAPPED connecting {};
    // Set only in the constructor; it tells the destructor whether a pending connect must be
    // cancelled.
    bool waiting = false;
};
#endif
} // namespace

// The constructor and the getters only name paths: the base, user and factory roots all resolve to
// one product folder, and none of them makes it exist.
TEST_F (AppDataFolderTest, NamesTheProductFolderWithoutCreatingIt)
{
    EXPECT_EQ (folder.getBaseFolder(), productFolder());
    EXPECT_EQ (folder.getUserRoot(), productFolder());
    EXPECT_EQ (folder.getFactoryRoot(), productFolder());
    EXPECT_EQ (folder.getGroupId(), "group.dunmarrow.Veltora");
    EXPECT_EQ (folder.getProductName(), "Veltora");
    EXPECT_FALSE (productFolder().exists());
}

// With no product folder, a file, a folder and the empty path all give an empty File, and listing
// a missing folder gives an empty array; writeFile then creates both missing folder levels itself.
TEST_F (AppDataFolderTest, MissingProductFolderFindsAndListsNothingButWriteCreatesIt)
{
    for (auto* relative : { "appdata/Assets.dma", "Factory Models", "" })
        EXPECT_EQ (AppDataFolder::findInstalledFile (root, "Veltora", relative), juce::File()) << relative;
    EXPECT_TRUE (AppDataFolder::listFolder (productFolder().getChildFile ("User Presets"), "*",
                                            juce::File::findFiles).isEmpty());

    ASSERT_TRUE (folder.writeFile ("User Presets/Deep", "a.vepatch", bytes ("abc")));
    EXPECT_EQ (productFolder().getChildFile ("User Presets/Deep/a.vepatch").loadFileAsString(), "abc");
}

TEST_F (AppDataFolderTest, FindInstalledFileWalksExistingLevelsOnly)
{
    const auto archive = makeFile ("appdata/Assets.dma", "x");
    makeFile ("Factory Models/m.vemodel", "x");
    // A file beside the product folder, reachable only by climbing out with "..".
    root.getChildFile ("Dunmarrow/outside").replaceWithText ("x");

    // A found entry comes back as its full path under the product folder, for a file and for a
    // folder.
    EXPECT_EQ (AppDataFolder::findInstalledFile (root, "Veltora", "appdata/Assets.dma"), archive);
    EXPECT_EQ (AppDataFolder::findInstalledFile (root, "Veltora", "Factory Models"),
               productFolder().getChildFile ("Factory Models"));

    // missing levels, and paths that would leave the product folder although their target exists
    for (auto* relative : { "appdata/Other.dma", "nothing/Assets.dma", "../outside", "appdata/../appdata",
                            "/etc", "appdata//Assets.dma" })
        EXPECT_EQ (AppDataFolder::findInstalledFile (root, "Veltora", relative), juce::File()) << relative;
}

// Each case has either a folder that is empty, absolute, holds dot pieces or doubled separators,
// or a name that is empty or carries a separator; a backslash is refused on every platform.
TEST_F (AppDataFolderTest, WriteRefusesNamesThatAreNotPlainAndTouchesNothing)
{
    const struct { const char* folder; const char* name; } cases[] = {
        { "", "a.vepatch" },           { "/tmp/abs", "a.vepatch" },   { "..", "a.vepatch" },
        { "x/../..", "a.vepatch" },    { "x//y", "a.vepatch" },      { "./x", "a.vepatch" },
        { "x\\..\\..", "a.vepatch" },  { "User Presets", "" },       { "User Presets", ".." },
        { "User Presets", "../a" },    { "User Presets", "sub/a" },  { "User Presets", "/tmp/a" },
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE (folder.writeFile (c.folder, c.name, bytes ("abc"))) << c.folder << " | " << c.name;
        EXPECT_FALSE (productFolder().exists()) << c.folder << " | " << c.name;
    }
    // The root is still empty after all cases, so no intermediate folder was left either.
    EXPECT_EQ (countEntries (root), 0);
}

TEST_F (AppDataFolderTest, FolderOnTheWayThatIsAFilePrintsAndWritesNothing)
{
    // A plain file stands where the write needs a folder to pass through.
    const auto blocker = makeFile ("User Presets", "keep");

    // Standard output is captured to check the exact message that the refused write prints.
    testing::internal::CaptureStdout();
    const bool written = folder.writeFile ("User Presets/Sub", "a.vepatch", bytes ("abc"));
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "Invalid path (pathname is file)\n");

    EXPECT_FALSE (written);
    EXPECT_EQ (blocker.loadFileAsString(), "keep");
    // Only the blocking file remains, so neither the Sub folder nor a temporary was created.
    EXPECT_EQ (countEntries (productFolder()), 1);
}

TEST_F (AppDataFolderTest, WriteReplacesAnExistingFileAndLeavesNoTemporary)
{
    // The old content is longer than the new. An in-place overwrite without truncation would leave
    // "new content that is longer", which the check below would catch.
    const auto old = makeFile ("User Presets/a.vepatch", "old content that is longer");
    ASSERT_TRUE (folder.writeFile ("User Presets", "a.vepatch", bytes ("new")));
    EXPECT_EQ (old.loadFileAsString(), "new");

    // an empty block gives an empty file, not a deleted one
    ASSERT_TRUE (folder.writeFile ("User Presets", "a.vepatch", {}));
    EXPECT_TRUE (old.existsAsFile());
    EXPECT_EQ (old.getSize(), 0);
    // One entry only: whatever the replacement used is gone.
    EXPECT_EQ (countEntries (old.getParentDirectory()), 1);
}

TEST_F (AppDataFolderTest, TargetThatIsAFolderIsKept)
{
    const auto dir = productFolder().getChildFile ("User Presets/a.vepatch");
    ASSERT_TRUE (dir.createDirectory());
    // A folder in the target's place makes the write fail, and the folder is neither removed nor
    // replaced.
    EXPECT_FALSE (folder.writeFile ("User Presets", "a.vepatch", bytes ("abc")));
    EXPECT_TRUE (dir.isDirectory());
}

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
// The file-size limit makes the write of the new content fail part-way, as a full disk would.
TEST_F (AppDataFolderTest, FailedWriteKeepsTheOldFile)
{
    const auto old = makeFile ("User Presets/a.vepatch", "old");
    // 256 KiB of zeroes, four times the 64 KiB limit set below, so the write must stop part-way.
    juce::MemoryBlock big (256 * 1024, true);

    rlimit saved {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; while it is
    // ignored, the write fails with an error instead.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, which is what allows the saved limit to be restored
    // afterwards.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);

    const bool written = folder.writeFile ("User Presets", "a.vepatch", big);

    // Limit and handler are restored right after the write, so the checks and the later tests run
    // without the limit.
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (written);
    // The old file keeps its content, and no partial temporary remains beside it.
    EXPECT_EQ (old.loadFileAsString(), "old");
    EXPECT_EQ (countEntries (old.getParentDirectory()), 1);
}
#endif

TEST_F (AppDataFolderTest, ReadUserFileReturnsWholeFilesOnly)
{
    const auto file = makeFile ("User Presets/a.vepatch", "patch");
    makeFile ("Empty/e.bin", "");
    productFolder().getChildFile ("Folder").createDirectory();

    // A null expected value means readUserFile must return null and isRegularFile must be false;
    // an empty string is an empty regular file, which still yields a block.
    const struct { juce::String path; const char* expected; } cases[] = {
        { "User Presets/a.vepatch", "patch" },
        { file.getFullPathName(), "patch" }, // the preset library passes full paths
        { "Empty/e.bin", "" },
        { "Folder", nullptr },
        { "missing.bin", nullptr },
       #if JUCE_WINDOWS
        { longPathOf (file), "patch" }, // a long path, as Windows itself writes paths past 260 characters
        { longPathOf (productFolder().getChildFile ("Folder")), nullptr },
       #endif
    };
    for (const auto& c : cases)
    {
        // The two calls must agree: each case is regular exactly when it can be read.
        EXPECT_EQ (AppDataFolder::isRegularFile (productFolder().getChildFile (c.path)), c.expected != nullptr) << c.path;
        auto* block = folder.readUserFile (c.path);
        EXPECT_EQ (block == nullptr, c.expected == nullptr) << c.path;
        if (block != nullptr && c.expected != nullptr)
            EXPECT_EQ (block->toString(), c.expected) << c.path;
        // Called for every result, including null.
        AppDataFolder::deleteMemoryBlock (block);
    }
}

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
TEST_F (AppDataFolderTest, PipesAreNeitherListedNorRead)
{
    makeFile ("User Presets/a.vepatch", "patch");
    // A FIFO named like a preset, in the same folder as a real preset.
    const NamedPipe pipe (productFolder().getChildFile ("User Presets/x.vepatch"));
    ASSERT_TRUE (pipe.exists());

    juce::StringArray listed;
    juce::MemoryBlock* block = nullptr;
    // On POSIX, opening a FIFO for reading waits for a writer, so the check passes only if neither
    // call opens it in a way that waits.
    EXPECT_TRUE (pipe.runsWithoutBlocking ([&] {
        listed = AppDataFolder::listFolder (productFolder().getChildFile ("User Presets"), "*.vepatch",
                                            juce::File::findFiles);
        block = folder.readUserFile ("User Presets/x.vepatch");
    }));
    // Only the real preset is listed, and as a full path.
    EXPECT_EQ (listed, juce::StringArray (productFolder().getChildFile ("User Presets/a.vepatch").getFullPathName()));
    EXPECT_EQ (block, nullptr);
    AppDataFolder::deleteMemoryBlock (block);
}
#endif

#if JUCE_WINDOWS
TEST_F (AppDataFolderTest, DeviceNameInAFolderIsNotARegularFile)
{
    const auto dir = productFolder().getChildFile ("User Models");
    ASSERT_TRUE (dir.createDirectory());

    // Windows itself takes the name for its device in any folder (newer versions may not)
    const auto device = dir.getChildFile ("NUL");
    // Opening for attributes shows how this system resolves the name; a failure means it is
    // treated as a missing plain file, and there is nothing to check.
    const auto handle = veltora::WindowsFileAccess::openForAttributes (device);
    if (handle == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "this Windows takes NUL in a folder for a plain name";
    // A character-device type confirms that the name reached the device, not a file in the folder.
    EXPECT_EQ (GetFileType (handle), (DWORD) FILE_TYPE_CHAR);
    CloseHandle (handle);

    EXPECT_FALSE (AppDataFolder::isRegularFile (device));
    auto* block = folder.readUserFile (device.getFullPathName());
    EXPECT_EQ (block, nullptr);
    AppDataFolder::deleteMemoryBlock (block);
}

TEST_F (AppDataFolderTest, DeviceNamesInAFolderAreRefusedWithoutBeingOpened)
{
    const auto dir = productFolder().getChildFile ("User Models");
    ASSERT_TRUE (dir.createDirectory());

    // Windows itself takes the name for its device in any folder (newer versions may not)
    const auto handle = veltora::WindowsFileAccess::openForAttributes (dir.getChildFile ("NUL"));
    if (handle == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "this Windows takes NUL in a folder for a plain name";
    CloseHandle (handle);

    // a device by the part before the first dot, trailing spaces dropped, in any case; a name's own
    // trailing dots and spaces go too. Names that only start like a device's are files.
    const struct { const char* name; bool device; } cases[] = {
        { "COM1.vemodel", true },    { "LPT1.vemodel", true },      { "AUX", true },               { "PRN", true },
        { "CON", true },             { "NUL", true },               { "CONIN$", true },            { "CONOUT$", true },
        { "com9", true },            { "Lpt3.VeModel", true },      { "conin$.vemodel", true },    { "conOUT$.x.y", true },
        { "nul.", true },            { "NUL ", true },              { "aux .vemodel", true },      { "Con.vemodel. ", true },
        { "prn...", true },          { "COM2 . ", true },
        { "COM10.vemodel", false },  { "console.vemodel", false },  { "nul-pad.vemodel", false },
    };
    for (const auto& c : cases)
    {
        const auto file = dir.getChildFile (c.name);
        // Only the non-device names become real files, each holding its own name as text, which
        // the read below compares against.
        if (! c.device)
            ASSERT_TRUE (file.replaceWithText (c.name)) << c.name;

        // A fresh instance for each case; the last check expects its list to be empty exactly for
        // the device names.
        const OpenedWindowsPaths opened;
        EXPECT_EQ (AppDataFolder::isRegularFile (file), ! c.device) << c.name;
        auto* block = folder.readUserFile (file.getFullPathName());
        // A file reads back as its own name, while a device gives no block, shown as "(none)".
        EXPECT_EQ (block == nullptr ? juce::String ("(none)") : block->toString(), c.device ? "(none)" : c.name);
        AppDataFolder::deleteMemoryBlock (block);
        // a file is judged by opening it: the device is not opened at all
        EXPECT_EQ (opened.get().isEmpty(), c.device) << c.name << " opened as " << opened.get().joinIntoString (", ");
    }
}

TEST_F (AppDataFolderTest, PipeNamesAreRefusedWithoutConnecting)
{
    // A random 64-bit part in hex keeps the pipe name from meeting one left by another run.
    const auto name = "veltora-" + juce::String::toHexString (juce::Random().nextInt64()) + ".vemodel";
    const PipeServer server (name);
    ASSERT_TRUE (server.isWaiting());

    for (const auto& path : { R"(\\.\pipe\)" + name, "//./pipe/" + name, R"(\\?\pipe\)" + name,
                              R"(\\?\GLOBALROOT\Device\NamedPipe\)" + name, R"(\??\pipe\)" + name })
    {
        // as a stored path becomes a juce::File (which drops the '.' of "\\.\"), and as it is written
        for (const auto& file : { juce::File (path), juce::File::createFileWithoutCheckingPath (path) })
            EXPECT_FALSE (AppDataFolder::isRegularFile (file)) << file.getFullPathName();
        auto* block = folder.readUserFile (path);
        EXPECT_EQ (block, nullptr) << path;
        AppDataFolder::deleteMemoryBlock (block);
    }
    // A zero timeout only polls: no call above connected to the pipe.
    EXPECT_FALSE (server.hasClientWithin (0));

    // the server does see a client that opens the pipe for its attributes only
    const auto client = veltora::WindowsFileAccess::openForAttributes (
        juce::File::createFileWithoutCheckingPath (R"(\\.\pipe\)" + name));
    ASSERT_NE (client, INVALID_HANDLE_VALUE);
    CloseHandle (client);
    // Shows that the poll above could have seen a client, so its false result means none
    // connected; up to ten seconds are allowed.
    EXPECT_TRUE (server.hasClientWithin (10000));
}
#endif

TEST_F (AppDataFolderTest, ReadUserFileRefusesFilesOverTheCap)
{
    // The cap itself is tried, and then one byte past it.
    const auto limit = (size_t) AppDataFolder::maxUserFileSize;
    for (const auto size : { limit, limit + 1 })
    {
        const auto file = productFolder().getChildFile ("big.bin");
        file.getParentDirectory().createDirectory();
        // Removes the previous round's file so the new one is exactly size bytes long.
        file.deleteFile();
        {
            juce::FileOutputStream out (file); // sparse: only the last byte is written
            // Seeking to size - 1 and writing one byte sets the length to size without writing the
            // bytes before it.
            ASSERT_TRUE (out.setPosition ((juce::int64) size - 1));
            ASSERT_TRUE (out.writeByte (1));
        }
        ASSERT_EQ (file.getSize(), (juce::int64) size);

        auto* block = folder.readUserFile ("big.bin");
        // A file of exactly maxUserFileSize bytes is read whole; one byte more gives null.
        EXPECT_EQ (block != nullptr, size <= limit) << size;
        if (block != nullptr)
            EXPECT_EQ (block->getSize(), size);
        AppDataFolder::deleteMemoryBlock (block);
    }
}

TEST_F (AppDataFolderTest, GetUserAndFactoryFileJoinAndReportExistence)
{
    makeFile ("Factory Presets/01_Pads/01_Soft.vepatch", "x");
    juce::File out;
    // getFactoryFile sets out to the joined path and returns true because that folder exists.
    EXPECT_TRUE (folder.getFactoryFile ("Factory Presets/01_Pads", out));
    EXPECT_EQ (out, productFolder().getChildFile ("Factory Presets/01_Pads"));
    // getUserFile still sets out when the folder is missing, and only the return value reports
    // that it is absent.
    EXPECT_FALSE (folder.getUserFile ("User Presets", out));
    EXPECT_EQ (out, productFolder().getChildFile ("User Presets"));
}

TEST_F (AppDataFolderTest, ListFolderFiltersByKindAndWildcardAndSortsIgnoringCase)
{
    for (auto* name : { "b.vepatch", "A.vepatch", "C.vepatch", "notes.txt" })
        makeFile (juce::String ("User Presets/") + name, "x");
    // A folder whose name matches the wildcard, showing that findFiles leaves folders out.
    productFolder().getChildFile ("User Presets/a folder.vepatch").createDirectory();
    const auto dir = productFolder().getChildFile ("User Presets");
    const auto path = [&] (const char* name) { return dir.getChildFile (name).getFullPathName(); };

    // Sorted ignoring case as A, b, C, while notes.txt fails the wildcard.
    EXPECT_EQ (AppDataFolder::listFolder (dir, "*.vepatch", juce::File::findFiles),
               juce::StringArray (path ("A.vepatch"), path ("b.vepatch"), path ("C.vepatch")));
    EXPECT_EQ (AppDataFolder::listFolder (dir, "*", juce::File::findDirectories),
               juce::StringArray (path ("a folder.vepatch")));
    // Listing a path that is a file gives nothing.
    EXPECT_TRUE (AppDataFolder::listFolder (dir.getChildFile ("notes.txt"), "*", juce::File::findFiles).isEmpty());
}
