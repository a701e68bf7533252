/*
 * Each bucket allocates its zeroed block of capacity wave pointers once; addWave appends until
 * maxWaves.
 */
#include "engine/model/Bucket.h"

namespace Marlune
{

Bucket::Bucket()
    : waves (new Wave*[capacity]())
{
}

Bucket::~Bucket()
{
    delete[] waves;
}

bool Bucket::addWave (Wave* wave) noexcept
{
    if (numWaves < 0 || numWaves >= maxWaves)
        return false;
    waves[numWaves++] = wave;
    return true;
}

} // namespace Marlune
