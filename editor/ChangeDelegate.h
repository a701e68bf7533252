#pragma once

#include <vector>

struct Wave;

/** How the views that edit a bucket (its curve, its waves, a manual import) tell the model page
    that the sound model changed, so it can mark the model unsaved and redraw what shows it. Plain
    C++ with engine types only: engine code never sees it, and both editors include it. */
class ChangeDelegate
{
public:
    virtual ~ChangeDelegate() = default;

    /** A bucket's settings or curve changed. */
    virtual void bucketChanged() = 0;
    /** A bucket's waves changed (their order, samples or gains). */
    virtual void bucketDataChanged() = 0;
    /** The bucket shown was emptied. */
    virtual void bucketEmptied() = 0;
    /** Waves that left the model: the receiver frees those the model still owns. */
    virtual void wavesRemoved (std::vector<Wave*> waves) = 0;
    virtual void changeReserved() {}
};
