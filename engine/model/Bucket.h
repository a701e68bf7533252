#pragma once

#include "engine/model/Wave.h"

#include <cstdint>

namespace Marlune
{

/** The record of both an editable bucket of the sound model and a playable zone. It owns only its
    block of wave pointers (allocated once, `capacity` entries, never reallocated), not the waves. */
struct Bucket
{
    static constexpr int capacity = 10000;
    static constexpr int maxWaves = 9999;   // a bucket's own limit; zones may fill the whole block

    Bucket();
    ~Bucket();

    /** Appends a wave pointer; false when the bucket is at its limit. */
    bool addWave (Wave* wave) noexcept;

    Wave** waves = nullptr;
    int32_t numWaves = 0;
    uint8_t hasNewWaves = 0;
    float frequency = 0.0f;
    uint8_t linkedToNext = 0;
    int32_t zoneOrdinal = 0;
    int32_t bucketIndex = 0;
    int32_t mergedCount = 0;
    int32_t startKey = 0;
    int32_t keySpan = 0;
    int32_t reserved = 0;
    Bucket* prevZone = nullptr;
    Bucket* nextZone = nullptr;

private:
    Bucket (const Bucket&) = delete;
    Bucket& operator= (const Bucket&) = delete;
};

} // namespace Marlune
