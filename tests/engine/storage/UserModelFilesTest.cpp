/*
 * Tests the path rules of UserModelFiles against a real folder tree. isInside and isOutside judge
 * a file's place relative to a folder. isDeletable allows deletion only of existing model files
 * under the user folder. saveTarget turns a chosen folder and a typed name into a file under the
 * user folder, or an empty File when it refuses. Each test builds its own Folders, whose
 * constructor writes the tree and whose destructor deletes it. The cases cover '..' segments, a
 * sibling whose name starts with the folder's name, letter case, symbolic links, unresolvable
 * paths and Windows drive-relative paths.
 */
#include "engine/storage/UserModelFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using veltora::UserModelFiles;

namespace
{
    // Members are initialised in declaration order, so each path is built from the ones above it.
    // The constructor creates the four folders before writing the four files into them.
    struct Folders
    {
        Folders()
        {
            userModels.createDirectory();
            sub.createDirectory();
            outside.createDirectory();
            sibling.createDirectory();
            existing.replaceWithText ("model");
            nested.replaceWithText ("model");
            note.replaceWithText ("text");
            foreign.replaceWithText ("model");
        }
        ~Folders() { root.deleteRecursively(); }

        juce::File root = juce::File::createTempFile ("veltora_models");
        juce::File userModels = root.getChildFile ("User Models");
        juce::File sub = userModels.getChildFile ("Pads");
        juce::File outside = root.getChildFile ("Factory Models");
        juce::File sibling = root.getChildFile ("User Models Old");   // starts with the folder's name
        juce::File existing = userModels.getChildFile ("Old.vemodel");
        juce::File nested = sub.getChildFile ("Deep.vemodel");
        // A plain text file inside the user folder, used to show that only model files are
        // deletable.
        juce::File note = userModels.getChildFile ("readme.txt");
        juce::File foreign = outside.getChildFile ("Init.vemodel");
    };

    /** The same path with its letters in the other case. */
    juce::File otherCase (const juce::File& f)
    {
        // If the path is already all upper case it is lowered, otherwise raised. For example,
        // "/tmp/a" becomes "/TMP/A", so the result differs whenever the path holds a letter.
        return juce::File (f.getFullPathName().toUpperCase() == f.getFullPathName() ? f.getFullPathName().toLowerCase()
                                                                                     : f.getFullPathName().toUpperCase());
    }

    /** "User Models"/"Linked" leading to "Factory Models", which holds "Init.vemodel"; the folder
        holding both, or the empty file where this file system makes no links. Wine makes none for
        its programs (they see a Unix link of its drive as a plain folder): the test script made one
        beside the run and names it in VELTORA_LINK_FIXTURE. */
    juce::File linkScene (const Folders& f)
    {
       #if JUCE_WINDOWS
        if (const char* prepared = std::getenv ("VELTORA_LINK_FIXTURE"))
            return juce::File (juce::String::fromUTF8 (prepared));
       #endif
        const auto link = f.userModels.getChildFile ("Linked");
        // Both the link and a file reached through it must work. Otherwise the scene counts as
        // unavailable and the test is skipped.
        if (f.outside.createSymbolicLink (link, false) && link.getChildFile ("Init.vemodel").existsAsFile())
            return f.root;
        return {};
    }
}

TEST (UserModelFiles, InsideMeansTheFolderItselfOrBelowItOnThisPlatform)
{
    Folders f;
    // Replacing backslashes mixes separators on Windows; elsewhere the path is unchanged.
    const auto slashed = juce::File (f.nested.getFullPathName().replaceCharacter ('\\', '/'));
    // The sibling rows catch a plain prefix comparison, since "User Models Old" starts with "User
    // Models". The "not written yet" row shows that the file and its parent need not exist. The
    // last row expects a match in the other case only where names are not case-sensitive.
    const struct { const char* what; juce::File file, folder; bool inside; } cases[] = {
        { "the folder itself",               f.userModels,                          f.userModels, true },
        { "a file in it",                    f.existing,                            f.userModels, true },
        { "a file in a sub-folder",          f.nested,                              f.userModels, true },
        { "the sub-folder",                  f.sub,                                 f.userModels, true },
        { "written with '/'",                slashed,                               f.userModels, true },
        { "not written yet",                 f.sub.getChildFile ("New/Soon.vemodel"), f.userModels, true },
        { "a factory file",                  f.foreign,                             f.outside,    true },
        { "a factory file, user folder",     f.foreign,                             f.userModels, false },
        { "a sibling with a longer name",    f.sibling.getChildFile ("x.vemodel"),  f.userModels, false },
        { "the sibling itself",              f.sibling,                             f.userModels, false },
        { "the parent",                      f.userModels,                          f.sub,        false },
        { "'..' out of it",                  f.sub.getChildFile ("../../Factory Models/Init.vemodel"), f.userModels, false },
        { "'..' staying in it",              f.sub.getChildFile ("../Old.vemodel"), f.userModels, true },
        { "no file",                         juce::File(),                          f.userModels, false },
        { "letters in the other case",       otherCase (f.nested),                  f.userModels, ! juce::File::areFileNamesCaseSensitive() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (UserModelFiles::isInside (c.file, c.folder), c.inside) << c.file.getFullPathName();
    }
}

TEST (UserModelFiles, LinksAreFollowedBeforeTheFolderIsJudged)
{
    Folders f;
    const auto scene = linkScene (f);
    if (scene == juce::File())
        GTEST_SKIP() << "this file system makes no folder links";

    // Paths are taken from the scene rather than from f, since the scene may be a prepared folder
    // elsewhere.
    const auto userModels = scene.getChildFile ("User Models"), factory = scene.getChildFile ("Factory Models");
    const auto throughLink = userModels.getChildFile ("Linked/Init.vemodel");
    ASSERT_TRUE (throughLink.existsAsFile());
    // Through the link the file lies in Factory Models, so the link must be resolved before
    // deciding. Judging the path as written would call it inside the user folder.
    EXPECT_FALSE (UserModelFiles::isInside (throughLink, userModels));
    EXPECT_TRUE (UserModelFiles::isInside (throughLink, factory));
    EXPECT_FALSE (UserModelFiles::isDeletable (throughLink, userModels));
    // A linked folder under the user folder is refused as a save folder, because it resolves
    // outside.
    EXPECT_EQ (UserModelFiles::saveTarget (userModels.getChildFile ("Linked"), userModels, "Choir"), juce::File());
}

TEST (UserModelFiles, SaveAsNamesStayInsideTheUserFolder)
{
    Folders f;
    // Surrounding whitespace is trimmed, and ".vemodel" is appended unless the name already ends
    // with it in lower case, as "Choir.VEMODEL" shows. Names that are empty or blank, hold a
    // separator, a colon, a drive or a root, or are "..", are refused. So are names ending in a
    // dot and Windows device names, even with an extension or spaces around them.
    const struct { const char* typed; bool inSub; const char* expected; } cases[] = {
        { "Choir",            false, "Choir.vemodel" },
        { "Choir.vemodel",    false, "Choir.vemodel" },
        { "Choir.VEMODEL",    false, "Choir.VEMODEL.vemodel" },
        { "Old.vemodel",      false, "Old.vemodel" },          // exists: the page asks before overwriting
        { "Choir",            true,  "Pads/Choir.vemodel" },
        { " lead ",           false, "lead.vemodel" },         // spaces around a typed name are dropped
        { "x ",               false, "x.vemodel" },
        { "\tCello Pad\n",    true,  "Pads/Cello Pad.vemodel" },
        { "",                 false, nullptr },
        { "   ",              false, nullptr },
        { "..\\x",            false, nullptr },
        { "../x",             false, nullptr },
        { "..",               false, nullptr },
        { "C:\\x",            false, nullptr },
        { "/tmp/x",           false, nullptr },
        { "a/b",              false, nullptr },
        { "a\\b",             false, nullptr },
        { "x:stream",         false, nullptr },
        { "con",              false, nullptr },
        { " con ",            false, nullptr },
        { "COM1.vemodel",     false, nullptr },
        { "x.",               false, nullptr },
        { " x. ",             false, nullptr },
        { " . ",              false, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // The first argument is the folder picked in the tree; the second is the user folder every
        // target must stay under.
        const auto target = UserModelFiles::saveTarget (c.inSub ? f.sub : f.userModels, f.userModels, c.typed);
        if (c.expected == nullptr)
            EXPECT_EQ (target, juce::File());
        else
            EXPECT_EQ (target, f.userModels.getChildFile (c.expected));
    }

    // a folder the tree offers outside "User Models", or a file instead of a folder
    EXPECT_EQ (UserModelFiles::saveTarget (f.outside, f.userModels, "Choir"), juce::File());
    // The sibling's name starts with "User Models" but lies outside it.
    EXPECT_EQ (UserModelFiles::saveTarget (f.sibling, f.userModels, "Choir"), juce::File());
    // The '..' segment leaves the user folder even though the path starts inside it.
    EXPECT_EQ (UserModelFiles::saveTarget (f.userModels.getChildFile ("../Factory Models"), f.userModels, "Choir"), juce::File());
    EXPECT_EQ (UserModelFiles::saveTarget (f.existing, f.userModels, "Choir"), juce::File());
}

TEST (UserModelFiles, OnlyModelFilesInTheUserFolderAreDeletable)
{
    Folders f;
    const struct { juce::File file; bool deletable; } cases[] = {
        { f.existing, true },
        { f.nested, true },                                     // in a sub-folder
        { f.sub, false },                                       // a folder
        { f.userModels, false },
        { f.foreign, false },                                   // outside "User Models"
        { f.sibling.getChildFile ("x.vemodel"), false },
        { f.sub.getChildFile ("../../Factory Models/Init.vemodel"), false },
        { f.note, false },                                      // not a model file
        { f.userModels.getChildFile ("Gone.vemodel"), false },  // no such file
    };
    // The sibling's model file is written so that its refusal comes from its place, not from its
    // absence.
    f.sibling.getChildFile ("x.vemodel").replaceWithText ("model");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName().toStdString());
        EXPECT_EQ (UserModelFiles::isDeletable (c.file, f.userModels), c.deletable);
    }
}

TEST (UserModelFiles, OutsideFailsClosedWhereAPathCannotBeResolved)
{
    // the guard that keeps saves out of "Factory Models": a path that cannot be resolved is neither
    // inside nor outside, so it is refused there as well as where isInside must hold
    Folders f;
    // inside and outside are judged against Factory Models. Since a path that cannot be resolved
    // is neither, isOutside is not the negation of isInside.
    struct Case { juce::String what; juce::File file; bool inside, outside; };
    std::vector<Case> cases = {
        { "a user model",                    f.existing,                                          false, true },
        { "a new user model",                f.sub.getChildFile ("New.vemodel"),                  false, true },
        { "a factory model",                 f.foreign,                                           true,  false },
        { "the factory folder",              f.outside,                                           true,  false },
        { "'..' into the factory folder",    f.sub.getChildFile ("../../Factory Models/New.vemodel"), true, false },
        { "no file",                         juce::File(),                                        false, false },
    };
   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // a link that leads to itself: nothing below it resolves
    const auto loop = f.userModels.getChildFile ("Loop");
    // A relative target of "Loop" makes the link point at itself, so no path below it resolves.
    ASSERT_TRUE (juce::File::createSymbolicLink (loop, "Loop", false));
    cases.push_back ({ "below a link loop", loop.getChildFile ("New.vemodel"), false, false });
   #endif
   #if JUCE_WINDOWS
    // a drive that is not there, and a share of a server that is not there
    juce::Array<juce::File> roots;
    juce::File::findFileSystemRoots (roots);
    // The first letter from Q to Y that is not a file system root supplies the missing drive. If
    // every letter is present, no case is added.
    for (char letter = 'Q'; letter <= 'Y'; ++letter)
    {
        const auto drive = juce::String::charToString ((juce::juce_wchar) letter) + ":";
        if (! std::any_of (roots.begin(), roots.end(), [&] (const juce::File& r) { return r.getFullPathName().startsWithIgnoreCase (drive); }))
        {
            cases.push_back ({ "on a drive that is not there", juce::File (drive + "\\Veltora\\Factory Models\\New.vemodel"), false, false });
            break;
        }
    }
    cases.push_back ({ "on a share that is not there", juce::File ("\\\\veltora-offline-server\\share\\New.vemodel"), false, false });
   #endif
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (UserModelFiles::isInside (c.file, f.outside), c.inside) << c.file.getFullPathName();
        EXPECT_EQ (UserModelFiles::isOutside (c.file, f.outside), c.outside) << c.file.getFullPathName();
    }
    // An empty folder cannot be resolved either, so even a real user file is not judged outside
    // it.
    EXPECT_FALSE (UserModelFiles::isOutside (f.existing, juce::File())) << "nor with a folder that cannot be";
}

#if JUCE_WINDOWS
TEST (UserModelFiles, AMissingFolderBelowADriveIsJudgedFromTheDrivesRootNotItsCurrentFolder)
{
    // Windows reads "C:" as the current folder of drive C: the walk up to an existing folder must
    // end at "C:\"
    struct WorkingFolder
    {
        // The destructor restores the previous working folder before deleting this one, so the
        // folder is no longer in use when it is removed.
        WorkingFolder() { folder.createDirectory(); folder.setAsCurrentWorkingDirectory(); }
        ~WorkingFolder() { before.setAsCurrentWorkingDirectory(); folder.deleteRecursively(); }
        const juce::File before = juce::File::getCurrentWorkingDirectory();
        const juce::File folder = juce::File::createTempFile ("veltora-cwd");
    } cwd;
    const auto& working = cwd.folder;
    ASSERT_EQ (juce::File::getCurrentWorkingDirectory(), working);

    // Takes the drive letter and colon only, such as "C:", which Windows reads relative to that
    // drive's current folder.
    const auto drive = working.getFullPathName().substring (0, 2);
    // A random hexadecimal suffix makes it unlikely that the folder exists.
    const auto nowhere = "veltora-nowhere-" + juce::String::toHexString (juce::Random().nextInt64());
    const juce::File belowTheRoot (drive + "\\" + nowhere + "\\m.vemodel");
    // The parent must be missing, so that the rule has to walk up to an existing folder.
    ASSERT_FALSE (belowTheRoot.getParentDirectory().exists());
    // If "C:" were read as the current folder, the file would appear to lie in the working
    // folder's child of the same name.
    EXPECT_FALSE (UserModelFiles::isInside (belowTheRoot, working.getChildFile (nowhere)));
    EXPECT_TRUE (UserModelFiles::isInside (belowTheRoot, juce::File (drive + "\\" + nowhere)));
    // The file lies under the drive's root, not under the working folder.
    EXPECT_TRUE (UserModelFiles::isOutside (belowTheRoot, working));
}
#endif
