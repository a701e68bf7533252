#pragma once

#include "engine/model/Bucket.h"

#include <atomic>

class PhaseAligner;

/** Edits of one bucket's wave list (or of a zone record, which has the same type).

    Index ranges include both ends and are checked: a range outside the list, or reversed, is
    refused and nothing changes. None of these take a lock or suspend audio: the caller has
    stopped the voices and suspended processing (except for the gain-only normalisation). */
class BucketOperations
{
public:
    /** The wave's value at phase p (any real; wrapped into [0, 1)), interpolated between the
        sample before and the sample at the position; 0 for a wave without samples. */
    static float valueAt (const Wave& wave, double phase) noexcept;

    /** Two neighbours whose source indices differ by more than 7 are a cut (at the later one). */
    static bool isCutBefore (const Marlune::Bucket& bucket, int index) noexcept;

    /** Rotates each wave to best match the wave before it (wave 0 to `reference` when given,
        else wave 0 stays). With checkCancel, stops after any wave once *cancelFlag is set. */
    static void alignPhases (Marlune::Bucket& bucket, const Wave* reference, bool checkCancel,
                             const std::atomic<bool>* cancelFlag, PhaseAligner* aligner = nullptr);

    /** Takes entries first..last out of the list without freeing the waves. */
    static bool removeWaves (Marlune::Bucket& bucket, int first, int last) noexcept;

    /** Moves entries first..last so that they stand before the entry that had index destination
        (0..numWaves; numWaves is the end). False when out of range. */
    static bool moveWaves (Marlune::Bucket& bucket, int first, int last, int destination);

    /** Reverses the order of entries first..last. */
    static bool reverseWaves (Marlune::Bucket& bucket, int first, int last) noexcept;

    /** Scales every usable gain so that the smallest (capped at 1000) becomes 1 / level; returns the
        previous 1 / smallest gain, 0.001 when nothing was scaled. Gains that are not positive
        finite numbers are left alone and ignored. */
    static float normalise (Marlune::Bucket& bucket, float level) noexcept;

    /** Replaces each wave strictly between first and last by a crossfade of those two; false when
        last - first < 3 or out of range. */
    static bool smoothRange (Marlune::Bucket& bucket, int first, int last);

    /** Smooths a window around every cut, `amount` of the distance to the neighbouring cuts. */
    static void smoothCuts (Marlune::Bucket& bucket, float amount);

    /** The pitch key (0..63, rounded) most waves of a fraction of the list have; 0 when empty. */
    static int findDominantZone (const Marlune::Bucket& bucket, float fromFraction, float toFraction) noexcept;

    /** Frees a bucket that owns its waves (an analysis result), waves and samples included. */
    static void deleteWithWaves (Marlune::Bucket* bucket) noexcept;
};
