/*
 * Tests how ReverbCharacter decodes stored character data. The compiled-in resources are checked
 * against an independent table of expected values, and the defaults against each record's info
 * entry. Hostile, truncated and null input must be clamped or zeroed, and toBytes must round-trip
 * through fromBytes. A character holds one float per record in normalised, which the clamping test
 * keeps within 0..1. value(k) maps record k into the reverb's units, eqType and tankType turn
 * their records into choice indices, and fromBytes reads raw 4-byte words.
 */
#include "engine/effects/ReverbCharacter.h"
#include "engine/storage/BinaryData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using veltora::ReverbCharacter;
using R = ReverbCharacter::Record;

namespace
{
// The six characters as published, in the reverb's own units (types: 0 high-pass, 1 low shelf,
// 2 peak, 3 high shelf, 4 low-pass; tank 0..2 = Type One..Three). Kept apart from the tool's table
// on purpose, so that a slip in either shows.
struct Expected
{
    const char* name;
    float preDelayMs;
    int preType;
    float preHz, preQ, preDb;
    int postType;
    float postHz, postQ, postDb;
    // dampingHz and modRateHz are compared through value(); diffusion, spread, modDepth and erLr
    // are compared as raw normalised values.
    float dampingHz, diffusion, spread, modRateHz, modDepth;
    int tank;
    float erLr;
};

const Expected published[] = {
    { "normal_drp", 3.33f, 3, 718.5f, 0.728f, 2.71f, 3, 3670.2f, 1.042f, -2.46f, 15361, 0.8325f, 0.8684f, 0.220f, 0.3004f, 1, 0.3925f },
    { "dark_drp", 13.31f, 3, 2069.6f, 0.728f, -4.68f, 2, 415.7f, 1.042f, 4.10f, 10342, 0.6862f, 0.7109f, 0.220f, 0.3004f, 2, 0.3475f },
    { "bright_drp", 3.33f, 3, 866.0f, 0.854f, 5.99f, 2, 1634.3f, 0.288f, 6.15f, 20000, 0.5962f, 0.8684f, 0.220f, 0.0979f, 0, 0.3925f },
    { "cold_drp", 8.17f, 1, 156.4f, 1.294f, -11.08f, 3, 533.1f, 0.791f, 6.97f, 15361, 0.9438f, 0.7763f, 0.209f, 0.0900f, 0, 0.3812f },
    { "warm_drp", 8.17f, 2, 241.8f, 1.356f, -4.10f, 2, 642.6f, 0.414f, 6.56f, 10342, 0.6850f, 0.8888f, 0.209f, 0.0900f, 0, 0.4825f },
    { "boomy_drp", 1.50f, 3, 83.9f, 3.304f, 4.35f, 2, 1584.2f, 0.288f, 6.15f, 8204, 0.8100f, 0.8684f, 0.220f, 0.0979f, 0, 0.4150f },
};

// Tolerance is relative (1e-4 of the expected value) above magnitude 1 and absolute 1e-4 below.
// For example, 15361 Hz allows ±1.54 Hz, and 0.220 allows ±0.0001.
void expectClose (float actual, float expected, const char* what, const char* name)
{
    EXPECT_NEAR (actual, expected, 1e-4f * std::max (1.0f, std::abs (expected))) << name << " " << what;
}
} // namespace

TEST (ReverbCharacter, CompiledInCharactersHoldThePublishedValues)
{
    const auto defaults = ReverbCharacter::defaults();
    for (const auto& e : published)
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource (e.name, size);
        // A missing resource or one of the wrong length stops this character's checks before
        // decoding.
        ASSERT_NE (data, nullptr) << e.name;
        ASSERT_EQ (size, ReverbCharacter::storedBytes) << e.name;
        const auto c = ReverbCharacter::fromBytes (data, size);

        expectClose (c.value (R::preDelay), e.preDelayMs, "pre-delay", e.name);
        EXPECT_EQ (c.eqType (false), e.preType) << e.name;
        expectClose (c.value (R::preEqFrequency), e.preHz, "pre freq", e.name);
        expectClose (c.value (R::preEqQ), e.preQ, "pre Q", e.name);
        expectClose (c.value (R::preEqGain), e.preDb, "pre gain", e.name);
        EXPECT_EQ (c.eqType (true), e.postType) << e.name;
        expectClose (c.value (R::postEqFrequency), e.postHz, "post freq", e.name);
        expectClose (c.value (R::postEqQ), e.postQ, "post Q", e.name);
        expectClose (c.value (R::postEqGain), e.postDb, "post gain", e.name);
        expectClose (c.value (R::damping), e.dampingHz, "damping", e.name);
        expectClose (c.normalised[R::diffusion], e.diffusion, "diffusion", e.name);
        expectClose (c.normalised[R::spread], e.spread, "spread", e.name);
        expectClose (c.value (R::modRate), e.modRateHz, "mod rate", e.name);
        expectClose (c.normalised[R::modDepth], e.modDepth, "mod depth", e.name);
        EXPECT_EQ (c.tankType(), e.tank) << e.name;
        expectClose (c.normalised[R::erLrMix], e.erLr, "ER/LR", e.name);

        // both equalisers active; the records no processing reads keep their defaults
        EXPECT_LE (c.normalised[R::preEqBypass], 0.5f) << e.name;
        // A normalised bypass value of 0.5 or less counts as active.
        EXPECT_LE (c.normalised[R::postEqBypass], 0.5f) << e.name;
        // Records 11 and 19 to 25 must match defaults() exactly.
        for (int k : { 11, 19, 20, 21, 22, 23, 24, 25 })
            EXPECT_FLOAT_EQ (c.normalised[(size_t) k], defaults.normalised[(size_t) k]) << e.name << " record " << k;
    }
}

// Every record's default, passed through value(), must come back as the defaultValue in its info
// entry. The default tank and pre-EQ choices are pinned as well.
TEST (ReverbCharacter, DefaultsMapBackToTheTable)
{
    const auto d = ReverbCharacter::defaults();
    for (int k = 0; k < ReverbCharacter::numRecords; ++k)
        expectClose (d.value (k), ReverbCharacter::info (k).defaultValue, ReverbCharacter::info (k).name, "defaults");
    EXPECT_EQ (d.tankType(), 1);
    EXPECT_EQ (d.eqType (false), 2);
}

TEST (ReverbCharacter, HostileOrShortDataIsClampedOrZero)
{
    float words[ReverbCharacter::numRecords];
    for (auto& w : words)
        w = 0.5f;
    // Each word probes one case: above range, below range, huge, NaN and infinite. All the other
    // words stay at a plain 0.5.
    words[R::preDelay] = 7.0f;
    words[R::preEqType] = -3.0f;
    words[R::postEqType] = 1e30f;
    words[R::reverbType] = NAN;
    words[R::damping] = INFINITY;

    // Expected results: 7 clamps to 1, -3 gives choice 0, 1e30 gives the last EQ choice 4, and NaN
    // gives tank 0. Infinite damping is expected to give 0, not 1.
    auto c = ReverbCharacter::fromBytes (words, (int) sizeof (words));
    EXPECT_EQ (c.normalised[R::preDelay], 1.0f);
    EXPECT_EQ (c.eqType (false), 0);
    EXPECT_EQ (c.eqType (true), 4);
    EXPECT_EQ (c.tankType(), 0);
    EXPECT_EQ (c.normalised[R::damping], 0.0f);
    for (float v : c.normalised)
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f);

    // a value of exactly 1 stays within the last choice
    words[R::reverbType] = 1.0f;
    // Tank choices run 0..2, so a stored 1 must give 2 and not run past the last choice.
    EXPECT_EQ (ReverbCharacter::fromBytes (words, (int) sizeof (words)).tankType(), 2);

    // words beyond the size (or a partial last word) read as 0
    c = ReverbCharacter::fromBytes (words, 4 * 3 + 2);
    // With 14 bytes, words 0 and 1 are whole: word 0 still carries the clamped 7, and word 1 keeps
    // 0.5. Word 2 has only 2 of its 4 bytes.
    EXPECT_EQ (c.normalised[0], 1.0f);
    EXPECT_EQ (c.normalised[1], 0.5f);
    EXPECT_EQ (c.normalised[2], 0.0f);
    for (int k = 3; k < ReverbCharacter::numRecords; ++k)
        EXPECT_EQ (c.normalised[(size_t) k], 0.0f) << k;

    // Null data and a negative size both give a default-constructed character, not defaults().
    EXPECT_EQ (ReverbCharacter::fromBytes (nullptr, 108), ReverbCharacter());
    EXPECT_EQ (ReverbCharacter::fromBytes (words, -5), ReverbCharacter());
}

TEST (ReverbCharacter, StoredBytesReadBack)
{
    auto c = ReverbCharacter::defaults();
    c.normalised[R::spread] = 0.25f;
    // spread is changed first, so the round trip cannot pass merely because both sides hold
    // defaults.
    const auto bytes = c.toBytes();
    EXPECT_EQ (ReverbCharacter::fromBytes (bytes.data(), (int) bytes.size()), c);
    float first;
    std::memcpy (&first, bytes.data(), 4); // little-endian on every target we build for
    EXPECT_EQ (first, c.normalised[0]);
}
