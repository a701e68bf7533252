#pragma once

#include "engine/model/Bucket.h"

#include <vector>

/** The gains of the waves of some bucket or zone lists, taken before a normalisation and written
    back by its undo.

    Rescaling back by the returned 1 / smallest gain does not restore the gains when the smallest
    was above the cap of 1000, and is not exact in floating point anyway; the saved values are.

    Gains are kept by list and position, never by wave: an edit performed after the normalisation
    and undone before it puts copies of the waves back in the same places and frees the waves the
    normalisation saw, so only the list's present entries may be written. */
class GainSnapshot
{
public:
    void clear() { lists.clear(); }
    void add (Marlune::Bucket& list);
    /** Writes the saved gains into the lists' present waves, position by position (no further
        than each list now reaches). */
    void restore() const noexcept;

private:
    struct SavedList
    {
        Marlune::Bucket* list = nullptr;
        std::vector<float> gains;
    };
    std::vector<SavedList> lists;
};
