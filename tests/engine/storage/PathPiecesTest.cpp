/*
 * Checks PathPieces, which splits a path text into pieces and finds the shortest trailing pieces
 * that tell two paths apart. '/' divides on every platform, while '\' divides only where it is the
 * platform separator, so each split case carries two expected results, chosen at run time. Empty
 * pieces from doubled or trailing separators are kept, and an empty text gives no pieces at all.
 */
#include "engine/storage/PathPieces.h"

#include <gtest/gtest.h>

using veltora::PathPieces;

TEST (PathPieces, TheProductsSlashAndThePlatformsSeparatorDivide)
{
    // The expected column is picked from the running platform's separator, not by a compile-time
    // switch.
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

// Last pieces that differ only in case count as equal, so Soft.vemodel against soft.VEMODEL grows
// both ends by one piece. Pads against PADS is treated the same way and reaches back to a and b.
TEST (PathPieces, TwoPathsAreToldApartByTheirShortestDistinctEnds)
{
    // written with '/', which divides on every platform; the ends come joined by the platform's
    // separator; (path a, path b, end of a, end of b)
    const struct { const char* a; const char* b; const char* endOfA; const char* endOfB; } cases[] = {
        { "/x/User Models/Soft.vemodel", "/y/Lost/Soft.vemodel",          "User Models/Soft.vemodel", "Lost/Soft.vemodel" },
        { "/x/Pads/Soft.vemodel",        "/y/Leads/soft.VEMODEL",         "Pads/Soft.vemodel",        "Leads/soft.VEMODEL" },
        { "/a/Pads/Soft.vemodel",        "/b/PADS/Soft.vemodel",          "a/Pads/Soft.vemodel",      "b/PADS/Soft.vemodel" },
        { "/x/Soft.vemodel",             "/x/Hard.vemodel",               "Soft.vemodel",             "Hard.vemodel" },
        // one ends with the other, or both are the same: nothing short tells them apart
        { "/x/Pads/Soft.vemodel",        "Pads/Soft.vemodel",             "/x/Pads/Soft.vemodel",     "Pads/Soft.vemodel" },
        { "/x/Soft.vemodel",             "/x/Soft.vemodel",               "/x/Soft.vemodel",          "/x/Soft.vemodel" },
        { "Soft.vemodel",                "",                              "Soft.vemodel",             "" },
    };
    // Turns each '/' in an expected end into the platform separator, since distinctEnds joins
    // pieces with it.
    const auto platform = [] (const char* path) { return juce::String (path).replaceCharacter ('/', juce::File::getSeparatorChar()); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.a) + " | " + c.b);
        const auto [endOfA, endOfB] = PathPieces::distinctEnds (c.a, c.b);
        // When the expected end is the whole path, distinctEnds returns the input unchanged with
        // its '/' kept, so that case is compared without conversion.
        const bool whole = juce::String (c.endOfA) == c.a;
        EXPECT_EQ (endOfA, whole ? juce::String (c.endOfA) : platform (c.endOfA));
        EXPECT_EQ (endOfB, whole ? juce::String (c.endOfB) : platform (c.endOfB));
    }
}
