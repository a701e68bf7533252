/*
 * add records each list's wave gains by position, and restore writes them back into whichever
 * waves now hold those positions.
 */
#include "engine/commands/GainSnapshot.h"

#include <algorithm>

void GainSnapshot::add (Marlune::Bucket& list)
{
    SavedList saved;
    saved.list = &list;
    if (list.waves != nullptr)
        for (int k = 0; k < list.numWaves; ++k)
            saved.gains.push_back (list.waves[k] != nullptr ? list.waves[k]->gain : 0.0f);
    lists.push_back (std::move (saved));
}

void GainSnapshot::restore() const noexcept
{
    for (const auto& saved : lists)
    {
        auto& list = *saved.list;
        if (list.waves == nullptr)
            continue;
        // Only the shorter length is written; for example, 5 saved and 3 present writes positions
        // 0 to 2.
        const int count = std::min ((int) saved.gains.size(), (int) list.numWaves);
        for (int k = 0; k < count; ++k)
            if (Wave* w = list.waves[k])
                w->gain = saved.gains[(size_t) k];
    }
}
