/*
 * Owns a wave's sample buffer. Allocation replaces the buffer with zero-filled samples, freeing
 * resets the count, and clone builds a separate wave with its own copy of the samples and of every
 * other field.
 */
#include "engine/model/Wave.h"

#include <cstring>
#include <new>

bool Wave::allocateSamples (int count) noexcept
{
    // The old buffer is freed first, so a refused count leaves the wave with no samples and a
    // count of 0.
    freeSamples();
    if (count < 0)
        return false;
    if (count == 0)
        return true;

    samples = new (std::nothrow) int16_t[(size_t) count]();
    if (samples == nullptr)
        return false;

    numSamples = count;
    return true;
}

void Wave::freeSamples() noexcept
{
    delete[] samples;
    samples = nullptr;
    numSamples = 0;
}

Wave* Wave::clone() const
{
    auto* copy = new (std::nothrow) Wave();
    if (copy == nullptr)
        return nullptr;

    if (! copy->allocateSamples (numSamples))
    {
        delete copy;
        return nullptr;
    }
    if (numSamples > 0)
        std::memcpy (copy->samples, samples, sizeof (int16_t) * (size_t) numSamples);

    copy->cycleLength = cycleLength;
    copy->frequency = frequency;
    copy->reservedValue = reservedValue;
    copy->gain = gain;
    copy->sourceIndex = sourceIndex;
    std::memcpy (copy->reservedBytes, reservedBytes, sizeof (reservedBytes));
    return copy;
}
