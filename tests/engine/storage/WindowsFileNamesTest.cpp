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
