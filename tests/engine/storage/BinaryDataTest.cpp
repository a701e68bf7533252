/*
 * Checks BinaryData's name hash and its lookup of compiled resources. hashName multiplies by 31
 * and adds each byte as a signed char, with wrap-around in 32 bits. getNamedResource must return a
 * resource only for its exact name and set the size to 0 otherwise. knownResources lists the names
 * and sizes that must be built in, and the table from getCompiledResources is checked entry by
 * entry.
 */
#include "engine/storage/BinaryData.h"
#include "engine/storage/CompiledResource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// The resources the module carries and their sizes: every one must be built in.
const struct { const char* name; int size; } knownResources[] = {
    { "normal_drp", 108 }, { "dark_drp", 108 }, { "bright_drp", 108 }, { "cold_drp", 108 },
    { "warm_drp", 108 },   { "boomy_drp", 108 }, { "linear_envstate", 44 }, { "linear_bw_envstate", 44 },
    { "scurved_envstate", 60 }, { "pingpong_envstate", 60 }, { "pongping_envstate", 60 },
    { "Init_vemodel", 428564 }, { "Init_vepatch", 1113 },
};
} // namespace

TEST (BinaryData, HashIsThirtyOneTimesOverSignedBytes)
{
    EXPECT_EQ (BinaryData::hashName (""), 0);
    EXPECT_EQ (BinaryData::hashName ("a"), 97);
    // 65 * 31 + 97 and 66 * 31 + 66 both give 2112, so distinct names can share a hash.
    EXPECT_EQ (BinaryData::hashName ("Aa"), BinaryData::hashName ("BB"));
    EXPECT_EQ (BinaryData::hashName ("\xC3\xA9"), -61 * 31 - 87);        // bytes above 127 count as negative
    EXPECT_EQ (BinaryData::hashName ("normal_drp"), (int) 0xb52ca64au); // wraps in 32 bits

    std::set<int> hashes;
    for (const auto& r : knownResources)
        hashes.insert (BinaryData::hashName (r.name));
    // Each known resource name hashes to a different value.
    EXPECT_EQ (hashes.size(), std::size (knownResources));
}

TEST (BinaryData, AbsentEmptyAndUnknownNamesGiveNothing)
{
    for (const char* name : { (const char*) nullptr, "", "missing_drp", "normal_drp ", "Normal_drp", "normal.drp" })
    {
        // Starts non-zero so that the check shows a miss resets the size to 0.
        int size = 1234;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "(null)");
        EXPECT_EQ (size, 0);
    }
}

TEST (BinaryData, EveryCompiledResourceIsFoundByNameButNotByAHashTwin)
{
    int count = 0;
    const auto* table = veltora::getCompiledResources (count);
    for (int i = 0; i < count; ++i)
    {
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (table[i].name, size), (const char*) table[i].data) << table[i].name;
        EXPECT_EQ (size, table[i].size) << table[i].name;

        // raising one byte by 1 and lowering the next by 31 keeps the hash and changes the name
        std::string twin = table[i].name;
        // Names shorter than two bytes have no twin made this way.
        if (twin.size() < 2)
            continue;
        twin[0] = (char) (twin[0] + 1);
        twin[1] = (char) (twin[1] - 31);
        ASSERT_EQ (BinaryData::hashName (twin.c_str()), BinaryData::hashName (table[i].name));
        // A twin shares the hash but not the name, so the lookup must compare whole names.
        EXPECT_EQ (BinaryData::getNamedResource (twin.c_str(), size), nullptr) << twin;
        EXPECT_EQ (size, 0);
    }
}

TEST (BinaryData, EveryResourceIsBuiltInWithItsStatedSize)
{
    for (const auto& r : knownResources)
    {
        int size = 0;
        EXPECT_NE (BinaryData::getNamedResource (r.name, size), nullptr) << r.name << " is missing";
        EXPECT_EQ (size, r.size) << r.name;
    }
}
