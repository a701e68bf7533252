#include "engine/storage/WindowsFileNames.h"

#include <gtest/gtest.h>

namespace
{
struct NameCase
{
    const char* name;
    bool reserved;
};

const NameCase nameCases[] = {
    { "CON", true },          { "con", true },           { "Nul.vepatch", true },    { "aux .vemodel", true },
    { "PRN.tar.gz", true },   { "COM1", true },          { "lpt9.vepatch", true },   { "CONOUT$", true },
    { "COM", false },         { "COM10", false },        { "console", false },       { "nully.vepatch", false },
    { "My CON", false },      { "Bass.con", false },     { "", false },              { "LPTX", false },
};
} // namespace

TEST (WindowsFileNames, DeviceNamesAreRecognisedWithAnyCaseAndExtension)
{
    for (const auto& c : nameCases)
        EXPECT_EQ (veltora::WindowsFileNames::isReservedDeviceName (c.name), c.reserved) << c.name;
}

TEST (WindowsFileNames, PiecesWindowsWouldReadDifferentlyAreUnsafe)
{
    for (const char* unsafe : { "..", ". .", " ", "...", "C:", "a:b", "file.vepatch:stream", "NUL", "com3.vemodel" })
        EXPECT_TRUE (veltora::WindowsFileNames::isUnsafeName (unsafe)) << unsafe;
    for (const char* plain : { "User Presets", "Bass 1.vepatch", ".hidden", "a..b", "Factory Models" })
        EXPECT_FALSE (veltora::WindowsFileNames::isUnsafeName (plain)) << plain;
}

TEST (WindowsFileNames, OnlyDrivePathsAndSharesAreOutsideTheDeviceNamespace)
{
    const struct { const char* path; bool device; } cases[] = {
        // pipes, consoles and volumes, with either separator
        { R"(\\.\pipe\x.vemodel)", true },            { "//./pipe/x.vemodel", true },
        { R"(\\.\C:\x.vemodel)", true },              { R"(\\.)", true },
        { R"(\\?)", true },                           { R"(\\?/pipe/x)", true },
        { R"(\\?\pipe\x.vemodel)", true },            { R"(\\?\GLOBALROOT\Device\NamedPipe\x)", true },
        { R"(\??\C:\x.vemodel)", true },              { "/??/pipe/x", true },
        // a long path that is neither a drive path nor a whole share
        { R"(\\?\C:)", true },                        { R"(\\?\1:\x.vemodel)", true },
        { R"(\\?\Volume{0}\x.vemodel)", true },       { R"(\\?\UNC\server)", true },
        { R"(\\?\UNC\server\)", true },               { R"(\\?\UNC\\share\x)", true },
        // a server's pipes and mail slots
        { R"(\\localhost\pipe\x.vemodel)", true },    { "//server/PIPE/x", true },
        { R"(\\?\UNC\server\pipe\x)", true },         { R"(\\server\mailslot\x)", true },
        // files
        { R"(\\?\C:\x.vemodel)", false },             { R"(\\?\z:\)", false },
        { "//?/C:/x.vemodel", false },                { R"(\\?\UNC\server\share\x.vemodel)", false },
        { R"(\\?\unc\server\share)", false },         { R"(\\server\share\x.vemodel)", false },
        { R"(\\.server\share\x.vemodel)", false },    { R"(C:\pipe\x.vemodel)", false },
        { R"(\\server\pipes\x.vemodel)", false },     { R"(\\pipe\x.vemodel)", false },
        { "/home/user/x.vemodel", false },            { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (veltora::WindowsFileNames::isDeviceNamespacePath (c.path), c.device) << c.path;
}
