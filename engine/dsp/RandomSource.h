#pragma once

#include <cstdint>

namespace veltora
{

/** Marsaglia's xorshift128 with its published seed.

    Every processor owns one and hands it to its voices, oscillators and sample-and-holds, so each
    instance draws the same sequence from the same seed and no two audio threads share a generator. */
class RandomSource
{
public:
    /** Uniform in [-1, 1]. */
    float randomBipolar() noexcept
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return ((float) (w & 0xFFFFFFu) * 2.0f / 16777215.0f) - 1.0f;
    }

    void reseed() noexcept { *this = RandomSource(); }

    uint32_t x = 123456789u, y = 362436069u, z = 521288629u, w = 88675123u;
};

} // namespace veltora
