#include "engine/storage/PathPieces.h"

#include <gtest/gtest.h>

using veltora::PathPieces;

TEST (PathPieces, TheProductsSlashAndThePlatformsSeparatorDivide)
{
    const bool windows = juce::File::getSeparatorChar() == '\\';
    // (text; its pieces and last piece on Windows; the same elsewhere, where '\' is part of a name)
    const struct { const char* text; juce::StringArray windowsPieces; const char* windowsLast;
                   juce::StringArray otherPieces; const char* otherLast; } cases[] = {
        { "Pads/Soft.vemodel",  { "Pads", "Soft.vemodel" }, "Soft.vemodel", { "Pads", "Soft.vemodel" }, "Soft.vemodel" },
        { "Pads\\Soft.vemodel", { "Pads", "Soft.vemodel" }, "Soft.vemodel", { "Pads\\Soft.vemodel" },    "Pads\\Soft.vemodel" },
        { "a\\b/c",             { "a", "b", "c" },          "c",            { "a\\b", "c" },             "c" },
        { "Soft.vemodel",       { "Soft.vemodel" },         "Soft.vemodel", { "Soft.vemodel" },          "Soft.vemodel" },
        { "a//b",               { "a", "", "b" },           "b",            { "a", "", "b" },            "b" },
        { "..\\x",              { "..", "x" },              "x",            { "..\\x" },                 "..\\x" },
        { "Pads/",              { "Pads", "" },             "",             { "Pads", "" },              "" },
        { "",                   {},                         "",             {},                          "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (PathPieces::split (c.text), windows ? c.windowsPieces : c.otherPieces);
        EXPECT_EQ (PathPieces::last (c.text), windows ? c.windowsLast : c.otherLast);
    }
}
