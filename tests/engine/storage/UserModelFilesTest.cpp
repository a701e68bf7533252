#include "engine/storage/UserModelFiles.h"

#include <gtest/gtest.h>

using veltora::UserModelFiles;

namespace
{
    struct Folders
    {
        Folders()
        {
            userModels.createDirectory();
            sub.createDirectory();
            outside.createDirectory();
            existing.replaceWithText ("model");
            note.replaceWithText ("text");
            foreign.replaceWithText ("model");
        }
        ~Folders() { root.deleteRecursively(); }

        juce::File root = juce::File::createTempFile ("veltora_models");
        juce::File userModels = root.getChildFile ("User Models");
        juce::File sub = userModels.getChildFile ("Pads");
        juce::File outside = root.getChildFile ("Factory Models");
        juce::File existing = userModels.getChildFile ("Old.vemodel");
        juce::File note = userModels.getChildFile ("readme.txt");
        juce::File foreign = outside.getChildFile ("Init.vemodel");
    };
}

TEST (UserModelFiles, SaveAsNamesStayInsideTheUserFolder)
{
    Folders f;
    const struct { const char* typed; bool inSub; const char* expected; } cases[] = {
        { "Choir",            false, "Choir.vemodel" },
        { "Choir.vemodel",    false, "Choir.vemodel" },
        { "Choir.VEMODEL",    false, "Choir.VEMODEL.vemodel" },
        { "Old.vemodel",      false, "Old.vemodel" },          // exists: the page asks before overwriting
        { "Choir",            true,  "Pads/Choir.vemodel" },
        { "",                 false, nullptr },
        { "..\\x",            false, nullptr },
        { "../x",             false, nullptr },
        { "..",               false, nullptr },
        { "C:\\x",            false, nullptr },
        { "/tmp/x",           false, nullptr },
        { "a/b",              false, nullptr },
        { "a\\b",             false, nullptr },
        { "x:stream",         false, nullptr },
        { "con",              false, nullptr },
        { "COM1.vemodel",     false, nullptr },
        { "x.",               false, nullptr },
        { "x ",               false, nullptr },
        { " . ",              false, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto target = UserModelFiles::saveTarget (c.inSub ? f.sub : f.userModels, f.userModels, c.typed);
        if (c.expected == nullptr)
            EXPECT_EQ (target, juce::File());
        else
            EXPECT_EQ (target, f.userModels.getChildFile (c.expected));
    }

    // a folder the tree offers outside "User Models", or a file instead of a folder
    EXPECT_EQ (UserModelFiles::saveTarget (f.outside, f.userModels, "Choir"), juce::File());
    EXPECT_EQ (UserModelFiles::saveTarget (f.userModels.getChildFile ("../Factory Models"), f.userModels, "Choir"), juce::File());
    EXPECT_EQ (UserModelFiles::saveTarget (f.existing, f.userModels, "Choir"), juce::File());
}

TEST (UserModelFiles, OnlyModelFilesInTheUserFolderAreDeletable)
{
    Folders f;
    const struct { juce::File file; bool deletable; } cases[] = {
        { f.existing, true },
        { f.sub, false },                                       // a folder
        { f.userModels, false },
        { f.foreign, false },                                   // outside "User Models"
        { f.sub.getChildFile ("../../Factory Models/Init.vemodel"), false },
        { f.note, false },                                      // not a model file
        { f.userModels.getChildFile ("Gone.vemodel"), false },  // no such file
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName().toStdString());
        EXPECT_EQ (UserModelFiles::isDeletable (c.file, f.userModels), c.deletable);
    }
}
