#include "engine/commands/GainSnapshot.h"

void GainSnapshot::add (const Marlune::Bucket& list)
{
    for (int k = 0; k < list.numWaves && list.waves != nullptr; ++k)
        if (Wave* w = list.waves[k])
            entries.emplace_back (w, w->gain);
}

void GainSnapshot::restore() const noexcept
{
    for (const auto& [wave, gain] : entries)
        wave->gain = gain;
}
