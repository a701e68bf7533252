#pragma once

#include <array>

namespace veltora
{

/** One record of the reverb's settings table. */
struct ReverbParameterInfo
{
    enum Kind { continuous = 0, choice = 1, toggle = 2 };

    int index;
    Kind kind;
    float minimum, maximum, defaultValue;
    int reserved;
    const char* name;
    const char* unit;
    const char* description;
};

/** A reverb character: the normalised values (0..1) of the 26 settings records, as stored in the
    108-byte character resources (26 little-endian floats, then four unread bytes). */
class ReverbCharacter
{
public:
    static constexpr int numRecords = 26;
    static constexpr int storedBytes = 108;

    enum Record
    {
        preDelay = 0, preEqBypass, preEqType, preEqFrequency, preEqQ, preEqGain,
        postEqBypass, postEqType, postEqFrequency, postEqQ, postEqGain,
        decay, damping, diffusion, spread, modRate, modDepth, reverbType, erLrMix,
        dry, wet, duckerOn, duckerThreshold, duckerAttack, duckerRelease, bypass
    };

    static const ReverbParameterInfo& info (int record) noexcept;

    /** Reads a stored character. Words beyond `size` read as 0; every value is clamped into 0..1
        (a non-finite one becomes 0), so the choices that derive from them stay in their ranges. */
    static ReverbCharacter fromBytes (const void* data, int size) noexcept;

    /** Every record at its table default. */
    static ReverbCharacter defaults() noexcept;

    /** The 108 stored bytes. */
    std::array<unsigned char, storedBytes> toBytes() const noexcept;

    /** minimum + (maximum - minimum) × normalised, in the record's own unit. */
    float value (int record) const noexcept;
    /** The inverse mapping, clamped into 0..1. */
    static float normalisedFromValue (int record, float value) noexcept;

    /** Type One..Three as 0..2 (the whole part of the mapped value). */
    int tankType() const noexcept;
    /** 0..4: high-pass, low shelf, peak, high shelf, low-pass (mapped value rounded). */
    int eqType (bool post) const noexcept;

    bool operator== (const ReverbCharacter& other) const noexcept { return normalised == other.normalised; }

    std::array<float, numRecords> normalised {};
};

} // namespace veltora
