/*
 * Maps the reverb's 26 settings between a fixed table of ranges and defaults and the normalised
 * 0..1 values a character holds, reads and writes the little-endian float words of stored
 * characters, and derives the integer choices (tank type, EQ type) from those values. fromBytes
 * and defaults pass every value through unitClamp, so a character built by either keeps each
 * normalised value in 0..1 and value() inside the record's minimum..maximum. Every lookup goes
 * through info(), which clamps the record number into the table.
 */
#include "engine/effects/ReverbCharacter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace veltora
{

namespace
{
using K = ReverbParameterInfo::Kind;

// clang-format off
constexpr ReverbParameterInfo records[ReverbCharacter::numRecords] = {
    {  0, K::continuous,   0.0f,   300.0f,    19.976595f, 0, "Pre-Delay",            "ms", "Pre-Delay time" },
    {  1, K::toggle,       0.0f,     1.0f,     0.0f,      0, "Pre EQ Bypass On/Off", "",   "Pre EQ Bypass" },
    {  2, K::choice,       0.0f,     4.0f,     2.0f,      0, "Pre EQ Type",          "",   "" },
    {  3, K::continuous,  20.0f, 20000.0f,   234.394943f, 0, "Pre EQ Freq",          "Hz", "" },
    {  4, K::continuous,   0.1f,     5.0f,     0.414103f, 0, "Pre EQ Q Factor",      "",   "" },
    {  5, K::continuous, -16.0f,    16.0f,    -3.035925f, 0, "Pre EQ Gain",          "dB", "" },
    {  6, K::toggle,       0.0f,     1.0f,     0.0f,      0, "Post EQ Bypass On/Off", "",  "Post EQ Bypass" },
    {  7, K::choice,       0.0f,     4.0f,     2.0f,      0, "Post EQ Type",         "",   "" },
    {  8, K::continuous,  20.0f, 20000.0f,  5009.816406f, 0, "Post EQ Freq",         "Hz", "" },
    {  9, K::continuous,   0.1f,     5.0f,     0.225641f, 0, "Post EQ Q Factor",     "",   "" },
    { 10, K::continuous, -16.0f,    16.0f,     2.871815f, 0, "Post EQ Gain",         "dB", "" },
    { 11, K::continuous,   0.0f,    25.0f,     1.799198f, 0, "Decay",                "s",  "Decay time" },
    { 12, K::continuous,  20.0f, 20000.0f, 13825.725586f, 0, "Damping",              "Hz", "Damping" },
    { 13, K::continuous,   0.0f,   100.0f,    80.031242f, 0, "Diffusion",            "%",  "Diffusion amount" },
    { 14, K::continuous,   0.0f,   100.0f,    71.08744f,  0, "Spread",               "%",  "Spread amount" },
    { 15, K::continuous,   0.05f,    1.0f,     0.080875f, 0, "Mod Rate",             "Hz", "Modulation rate" },
    { 16, K::continuous,   0.0f,   100.0f,    12.037494f, 0, "Mod Depth",            "%",  "Modulation depth" },
    { 17, K::choice,       0.0f,     2.0f,     1.0f,      0, "Reverb Type",          "",   "" },
    { 18, K::continuous,   0.0f,   100.0f,    62.04377f,  0, "ER/LR Mix",            "%",  "Early/Late reflections mix" },
    { 19, K::continuous,   0.0f,   100.0f,    89.999985f, 0, "Dry",                  "%",  "Dry mix" },
    { 20, K::continuous,   0.0f,   100.0f,    72.000023f, 0, "Wet",                  "%",  "Wet mix" },
    { 21, K::toggle,       0.0f,     1.0f,     0.0f,      0, "Ducker On/Off",        "",   "Ducker On/Off" },
    { 22, K::continuous, -96.0f,     0.0f,   -17.512512f, 0, "Ducker Threshold",     "dB", "Ducker threshold" },
    { 23, K::continuous,   0.1f,   200.0f,     2.385792f, 0, "Ducker Attack",        "ms", "Ducker attack" },
    { 24, K::continuous,   1.0f,   800.0f,    15.527211f, 0, "Ducker Release",       "ms", "Ducker release" },
    { 25, K::toggle,       0.0f,     1.0f,     0.0f,      0, "Bypass On/Off",        "",   "Bypass on/off" },
};
// clang-format on

float unitClamp (float v) noexcept
{
    // NaN and infinities become 0 instead of spreading into the settings; 1.5 becomes 1 and -0.2
    // becomes 0.
    return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f;
}
} // namespace

const ReverbParameterInfo& ReverbCharacter::info (int record) noexcept
{
    // An out-of-range record reads the nearest end of the table: -1 reads Pre-Delay and 30 reads
    // Bypass On/Off.
    return records[std::clamp (record, 0, numRecords - 1)];
}

ReverbCharacter ReverbCharacter::fromBytes (const void* data, int size) noexcept
{
    ReverbCharacter c;
    const auto* bytes = static_cast<const unsigned char*> (data);
    // A null pointer counts as an empty buffer, so every record keeps the zero from the
    // default-constructed character.
    if (bytes == nullptr)
        size = 0;

    for (int k = 0; k < numRecords; ++k)
    {
        // Only whole words are read: with size 10, records 0 and 1 (bytes 0..7) are read, the loop
        // stops at record 2 because 12 > 10, and the rest stay 0.
        if ((k + 1) * 4 > size)
            break;
        const auto* p = bytes + k * 4;
        // Assembling the word byte by byte reads it as little-endian on any host; memcpy then
        // takes its bits as a float.
        const uint32_t word = (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
        float v;
        std::memcpy (&v, &word, sizeof (v));
        c.normalised[(size_t) k] = unitClamp (v);
    }
    return c;
}

ReverbCharacter ReverbCharacter::defaults() noexcept
{
    ReverbCharacter c;
    for (int k = 0; k < numRecords; ++k)
        c.normalised[(size_t) k] = normalisedFromValue (k, records[k].defaultValue);
    return c;
}

std::array<unsigned char, ReverbCharacter::storedBytes> ReverbCharacter::toBytes() const noexcept
{
    std::array<unsigned char, storedBytes> out {};
    for (int k = 0; k < numRecords; ++k)
    {
        uint32_t word;
        // The inverse of fromBytes: the float's bits are written low byte first, and bytes
        // 104..107 stay 0 from the value-initialised array.
        std::memcpy (&word, &normalised[(size_t) k], sizeof (word));
        for (int b = 0; b < 4; ++b)
            out[(size_t) (k * 4 + b)] = (unsigned char) (word >> (8 * b));
    }
    return out;
}

float ReverbCharacter::value (int record) const noexcept
{
    const auto& r = info (record);
    // Linear in the record's unit: Pre EQ Freq at normalised 0.5 gives 20 + 19980 × 0.5 = 10010
    // Hz.
    return r.minimum + (r.maximum - r.minimum) * normalised[(size_t) r.index];
}

float ReverbCharacter::normalisedFromValue (int record, float v) noexcept
{
    const auto& r = info (record);
    // Values outside the range clamp to its ends, e.g. a Decay of 30 s stores 1.
    return unitClamp ((v - r.minimum) / (r.maximum - r.minimum));
}

int ReverbCharacter::tankType() const noexcept
{
    // The mapped value is truncated: normalised 0.6 gives 1.2, so type 1; normalised values below
    // 1 give at most type 1, and type 2 only comes from exactly 1.0.
    return std::clamp ((int) value (reverbType), 0, 2);
}

int ReverbCharacter::eqType (bool post) const noexcept
{
    // Rounded instead of truncated: normalised 0.3 gives 1.2, so low shelf; 0.4 gives 1.6, so
    // peak.
    return std::clamp ((int) std::lround (value (post ? postEqType : preEqType)), 0, 4);
}

} // namespace veltora
