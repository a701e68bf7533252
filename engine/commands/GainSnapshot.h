#pragma once

#include "engine/model/Bucket.h"

#include <utility>
#include <vector>

/** The gains of a set of waves, taken before a normalisation and written back by its undo.

    Rescaling back by the returned 1 / smallest gain does not restore the gains when the smallest
    was above the cap of 1000, and is not exact in floating point anyway; the saved values are. */
class GainSnapshot
{
public:
    void clear() { entries.clear(); }
    void add (const Marlune::Bucket& list);
    void restore() const noexcept;

private:
    std::vector<std::pair<Wave*, float>> entries;
};
