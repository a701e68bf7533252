#pragma once

#include "engine/model/AudioModel.h"

#include <vector>

/** Operations on the whole sound model: clearing, taking in analysed waves by import mode,
    inserting copies, normalising, thinning sparse zones, removing short runs, aligning phases.

    Like the bucket operations they take no lock: the caller stops the voices and suspends
    processing. Every operation leaves the model's invariants intact: each bucket's waves are in
    ownedWaves, no wave is in two buckets, and zones are rebuilt after a change of buckets. */
class ModelOperations
{
public:
    enum ImportMode
    {
        mergeIntoEmpty = 1,   // only buckets that were empty take waves
        newMaterial = 2,      // a bucket is replaced when more waves arrive for it than it holds
        mergeIntoAll = 3      // every bucket takes waves
    };

    /** What became of the waves offered to one import. */
    struct ImportCounts
    {
        int offered = 0;
        int placed = 0;
        int outOfRange = 0;    // no bucket's frequency, or no usable gain
        int tooQuiet = 0;      // at or below the import's level threshold
        int notWanted = 0;     // their bucket had waves, and the mode keeps those
        int bucketFull = 0;    // their bucket already held the most waves a bucket can hold
    };

    /** Would a wave go into some bucket of an empty model (frequency in range, usable gain, level
        above the threshold)? */
    static bool isPlaceable (const AudioModel& model, const Wave& wave, float thresholdDb) noexcept;
    /** The same for a wave's frequency and gain, with the range lowestHz (taken) to highestHz (not). */
    static bool isPlaceable (float frequency, float gain, float lowestHz, float highestHz, float thresholdDb) noexcept;

    static void clear (AudioModel& model);
    static void resetEnvelopes (AudioModel& model);

    /** Takes the source's waves into the model by mode, then rebuilds zones and aligns phases. The
        sample arrays move into the model (the source waves are left without samples); the caller
        still owns and frees the source bucket and its wave records. */
    static ImportCounts addWaves (AudioModel& model, int mode, Marlune::Bucket& source, float thresholdDb);

    /** Places waves already in ownedWaves into buckets; those not placed are freed. Each call's
        source indices start at least 8 past the largest index in the model, so the seam between
        two imports is a cut. Returns how many were placed; `counts`, when given, says what became
        of the others. */
    static int distributeWaves (AudioModel& model, int mode, const std::vector<Wave*>& waves, float thresholdDb,
                                ImportCounts* counts = nullptr);

    /** Inserts deep copies into a bucket before `position`, rebuilds zones, aligns the bucket. */
    static void insertWaves (AudioModel& model, const std::vector<const Wave*>& waves,
                             Marlune::Bucket& bucket, int position);

    static float normaliseAll (AudioModel& model, float level);
    static void removeSparseZones (AudioModel& model, float ratio);
    static void cleanAllBuckets (AudioModel& model, float fraction);
    /** Removes short runs in one bucket; the caller rebuilds the zones. */
    static void cleanBucket (AudioModel& model, Marlune::Bucket& bucket, float fraction);
    /** Removes the runs between cuts shorter than minLength from `list` (a bucket, or a zone whose
        waves are then taken from the buckets of its chain that hold them) and frees them. */
    static void removeShortRuns (AudioModel& model, Marlune::Bucket& list, int minLength);
    static void alignAllPhases (AudioModel& model);

    /** The length of the longest run between cuts (the quirky count of the run measure). */
    static int runMeasure (const Marlune::Bucket& list) noexcept;
    /** The bucket whose frequency is closest (the lower one on a tie). */
    static int nearestBucket (const AudioModel& model, float frequency) noexcept;
    /** 20 log10 (1 / gain), -100 at or below 0.00001. */
    static float levelDb (float gain) noexcept;

    /** Takes the waves out of ownedWaves and frees them (only those the model owns). */
    static void freeWaves (AudioModel& model, const std::vector<Wave*>& waves);

    /** Is `list` one of the model's zone records? */
    static bool isZone (const AudioModel& model, const Marlune::Bucket& list) noexcept;
};
