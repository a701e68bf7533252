/*
 * Model-wide import and cleanup over the model's buckets and the zones taken from them. Waves the
 * model owns are listed in model.ownedWaves while buckets hold pointers to them. freeWaves deletes
 * only waves it finds there, after the callers have dropped them from the lists. An import runs
 * addWaves, distributeWaves, updateZones and then alignAllPhases. Zone-level edits map back to the
 * buckets of the zone's chain through chainOf.
 */
#include "engine/operations/ModelOperations.h"

#include "engine/analysis/PhaseAligner.h"
#include "engine/operations/BucketOperations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace
{
    bool usableGain (float g) noexcept { return std::isfinite (g) && g > 0.0f; }

    bool inRange (const AudioModel& m, const Wave& w) noexcept
    {
        return w.frequency >= m.minFrequency && w.frequency < m.maxFrequency;
    }

    // the buckets of a zone's chain, first to last (the last is the owner)
    std::pair<int, int> chainOf (const Marlune::Bucket& zone) noexcept
    {
        // Example: bucketIndex 10 and mergedCount 2 give buckets 8..10. A mergedCount reaching
        // past the start clamps the first bucket to 0.
        const int last = juce::jlimit (0, AudioModel::numBuckets - 1, (int) zone.bucketIndex);
        const int first = juce::jlimit (0, last, last - (int) zone.mergedCount);
        return { first, last };
    }
}

bool ModelOperations::isPlaceable (const AudioModel& model, const Wave& wave, float thresholdDb) noexcept
{
    return isPlaceable (wave.frequency, wave.gain, model.minFrequency, model.maxFrequency, thresholdDb);
}

bool ModelOperations::isPlaceable (float frequency, float gain, float lowestHz, float highestHz,
                                   float thresholdDb) noexcept
{
    // Example with a threshold of -50: gain 100 is -40 dB and placeable, while gain 1000 is -60 dB
    // and too quiet.
    return frequency >= lowestHz && frequency < highestHz && usableGain (gain) && levelDb (gain) > thresholdDb;
}

bool ModelOperations::isZone (const AudioModel& model, const Marlune::Bucket& list) noexcept
{
    return &list >= &model.zones[0] && &list < &model.zones[0] + AudioModel::numBuckets;
}

float ModelOperations::levelDb (float gain) noexcept
{
    const float inverse = 1.0f / gain;
    // A gain of 100000 or more, or NaN, reads as -100 dB. A zero gain would give infinity; the
    // callers here test usableGain before calling this.
    if (! (inverse > 0.00001f))
        return -100.0f;
    return 20.0f * std::log10 (inverse);
}

int ModelOperations::nearestBucket (const AudioModel& model, float frequency) noexcept
{
    int best = 0;
    float bestDistance = std::abs (model.buckets[0].frequency - frequency);
    for (int i = 1; i < AudioModel::numBuckets; ++i)
    {
        const float d = std::abs (model.buckets[i].frequency - frequency);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void ModelOperations::freeWaves (AudioModel& model, const std::vector<Wave*>& waves)
{
    if (waves.empty())
        return;

    // Only pointers found in ownedWaves are deleted, and each only once. The set merges repeated
    // inputs, and sort plus unique merge repeated entries of the owned list. A pointer the model
    // does not list is left alone.
    std::unordered_set<Wave*> doomed (waves.begin(), waves.end());
    std::vector<Wave*> owned;
    model.ownedWaves.removeIf ([&] (Wave* w) {
        if (doomed.count (w) == 0)
            return false;
        owned.push_back (w);
        return true;
    });

    std::sort (owned.begin(), owned.end());
    owned.erase (std::unique (owned.begin(), owned.end()), owned.end());
    for (auto* w : owned)
        delete w;
}

void ModelOperations::resetEnvelopes (AudioModel& model)
{
    for (auto* curve : model.curves)
    {
        if (curve != nullptr)
            AudioModel::makeStraightCurve (*curve);
    }
}

void ModelOperations::clear (AudioModel& model)
{
    model.sourceIndexBase = 0;
    model.zoneCount = 0;
    model.freeAllWaves();

    for (auto& b : model.buckets)
    {
        b.numWaves = 0;
        b.hasNewWaves = 0;
        b.linkedToNext = 0;
    }
    for (auto& z : model.zones)
    {
        z.numWaves = 0;
        z.reserved = 0;
    }

    resetEnvelopes (model);
    model.updateZones();
}

int ModelOperations::distributeWaves (AudioModel& model, int mode, const std::vector<Wave*>& waves, float thresholdDb,
                                      ImportCounts* counts)
{
    ImportCounts tally;
    int oldCount[AudioModel::numBuckets];
    int incoming[AudioModel::numBuckets] {};
    for (int b = 0; b < AudioModel::numBuckets; ++b)
        oldCount[b] = model.buckets[b].numWaves;

    // These counts come from frequency alone, so waves later refused as too quiet still count
    // toward a bucket's incoming total.
    for (auto* w : waves)
        if (w != nullptr && inRange (model, *w))
            ++incoming[nearestBucket (model, w->frequency)];

    std::vector<Wave*> discarded;
    // New material replaces a bucket only when more waves head for it than it holds. 3 old waves
    // against 5 incoming empties it. 6 old against 5 keeps the old waves, and the new ones count
    // as not wanted.
    if (mode == newMaterial)
        for (int b = 0; b < AudioModel::numBuckets; ++b)
            if (oldCount[b] < incoming[b])
            {
                auto& bucket = model.buckets[b];
                discarded.insert (discarded.end(), bucket.waves, bucket.waves + bucket.numWaves);
                bucket.numWaves = 0;
                oldCount[b] = 0;
            }

    // this import's indices start 8 past the largest index the model still holds, so that the
    // seam between the old and the new material is seen as a cut
    int64_t largest = -1;
    for (const auto& bucket : model.buckets)
        for (int k = 0; k < bucket.numWaves; ++k)
            if (bucket.waves[k] != nullptr)
                largest = std::max<int64_t> (largest, bucket.waves[k]->sourceIndex);
    // Example: a largest held index of 120 gives base 128, so an incoming index 3 becomes 131. An
    // empty model gives base 0, and the sum saturates at INT32_MAX.
    const int64_t base = largest < 0 ? 0 : largest + 8;

    for (auto* w : waves)
    {
        if (w == nullptr)
            continue;
        ++tally.offered;

        const int64_t shifted = std::min<int64_t> (INT32_MAX, (int64_t) w->sourceIndex + base);
        w->sourceIndex = (int32_t) shifted;
        model.sourceIndexBase = std::max (model.sourceIndexBase, w->sourceIndex);

        // the checks in this order: each wave not placed is counted once, for its first reason
        bool place = false;
        if (! inRange (model, *w) || ! usableGain (w->gain))
            ++tally.outOfRange;
        else if (! (levelDb (w->gain) > thresholdDb))
            ++tally.tooQuiet;
        else
        {
            const int b = nearestBucket (model, w->frequency);
            auto& bucket = model.buckets[b];
            // Merge Empty and New Material only fill buckets that have no old waves left. Merge
            // All adds to any bucket until addWave refuses.
            if (oldCount[b] != 0 && (mode == mergeIntoEmpty || mode == newMaterial))
                ++tally.notWanted;
            else if (! bucket.addWave (w))
                ++tally.bucketFull;
            else
            {
                bucket.hasNewWaves = 1;
                ++tally.placed;
                place = true;
            }
        }
        if (! place)
            discarded.push_back (w);
    }

    // discarded holds both the replaced old waves and every new wave that was not placed.
    freeWaves (model, discarded);
    if (counts != nullptr)
        *counts = tally;
    return tally.placed;
}

ModelOperations::ImportCounts ModelOperations::addWaves (AudioModel& model, int mode, Marlune::Bucket& source,
                                                        float thresholdDb)
{
    // The flags are cleared so that afterwards only buckets this import placed into are marked.
    for (auto& b : model.buckets)
        b.hasNewWaves = 0;

    std::vector<Wave*> work;
    work.reserve ((size_t) std::max (0, (int) source.numWaves));
    for (int k = 0; k < source.numWaves && source.waves != nullptr; ++k)
    {
        Wave* from = source.waves[k];
        if (from == nullptr)
            continue;
        // Every other field is copied. The source wave keeps its record but loses its samples, so
        // freeing the source bucket later does not free them a second time.
        auto* w = new Wave();
        w->cycleLength = from->cycleLength;
        w->frequency = from->frequency;
        w->reservedValue = from->reservedValue;
        w->gain = from->gain;
        w->sourceIndex = from->sourceIndex;
        std::memcpy (w->reservedBytes, from->reservedBytes, sizeof (w->reservedBytes));
        // the samples move into the model; the source record keeps none
        w->samples = from->samples;
        w->numSamples = from->numSamples;
        from->samples = nullptr;
        from->numSamples = 0;
        model.ownedWaves.add (w);
        work.push_back (w);
    }

    const int useMode = mode == mergeIntoAll ? mergeIntoAll : (mode == mergeIntoEmpty ? mergeIntoEmpty : newMaterial);
    ImportCounts counts;
    distributeWaves (model, useMode, work, thresholdDb, &counts);
    model.updateZones();
    alignAllPhases (model);
    return counts;
}

void ModelOperations::insertWaves (AudioModel& model, const std::vector<const Wave*>& waves,
                                   Marlune::Bucket& bucket, int position)
{
    if (isZone (model, bucket))
        return;   // zones are derived; edits go to the buckets

    const int before = bucket.numWaves;
    int added = 0;
    for (const Wave* w : waves)
    {
        if (bucket.numWaves >= Marlune::Bucket::maxWaves)
            break;
        if (w == nullptr)
            continue;
        // Waves are cloned, so the caller keeps its own. Each copy joins ownedWaves before
        // entering the list.
        Wave* copy = w->clone();
        if (copy == nullptr)
            continue;
        model.ownedWaves.add (copy);
        bucket.addWave (copy);
        ++added;
    }

    if (added > 0)
    {
        const int c = bucket.numWaves;
        // The appended copies are moved to position, clamped to 0..the old count. Example: with 5
        // waves and 2 inserted at 1, entries 5..6 move to stand before the old entry 1.
        BucketOperations::moveWaves (bucket, c - added, c - 1, juce::jlimit (0, before, position));
    }

    model.updateZones();
    // Zones are rebuilt before the bucket is aligned. With no reference, the bucket's first wave
    // keeps its phase.
    BucketOperations::alignPhases (bucket, nullptr, false, nullptr);
}

float ModelOperations::normaliseAll (AudioModel& model, float level)
{
    if (! usableGain (level))
        return 0.001f;

    const int zones = juce::jlimit (0, (int) AudioModel::numBuckets, (int) model.zoneCount);
    float smallest = 0.0f;
    bool any = false;
    for (int z = 0; z < zones; ++z)
        for (int k = 0; k < model.zones[z].numWaves; ++k)
            if (const Wave* w = model.zones[z].waves[k]; w != nullptr && usableGain (w->gain))
            {
                smallest = any ? std::min (smallest, w->gain) : w->gain;
                any = true;
            }
    if (! any)
        return 0.001f;

    smallest = std::min (1000.0f, smallest);
    // Example: a smallest usable gain of 0.5 with level 1 gives scale 2, so every usable gain
    // doubles and 2 is returned. Gains are written through storeGain because the audio thread may
    // be reading them.
    const float scale = (1.0f / level) / smallest;
    for (int z = 0; z < zones; ++z)
        for (int k = 0; k < model.zones[z].numWaves; ++k)
            if (Wave* w = model.zones[z].waves[k]; w != nullptr && usableGain (w->gain))
                w->storeGain (scale * w->gain);
    return 1.0f / smallest;
}

void ModelOperations::removeSparseZones (AudioModel& model, float ratio)
{
    const int zones = juce::jlimit (0, (int) AudioModel::numBuckets, (int) model.zoneCount);
    // Density is waves per hertz. Example: 40 waves at 200 Hz is 0.2 and 2 waves at 100 Hz is
    // 0.02. With ratio 0.2 the threshold is 0.04, and only the second zone goes.
    auto density = [&] (int z) { return (float) model.zones[z].numWaves / model.zones[z].frequency; };

    float top = 0.0f;
    for (int z = 0; z < zones; ++z)
        top = std::max (top, density (z));
    const float threshold = top * ratio;

    std::vector<Wave*> doomed;
    for (int z = 0; z < zones; ++z)
    {
        // The test is a negated <, so a zone whose density is NaN is kept.
        if (! (density (z) < threshold))
            continue;
        const auto& zone = model.zones[z];
        doomed.insert (doomed.end(), zone.waves, zone.waves + zone.numWaves);
        const auto [first, last] = chainOf (zone);
        // Every bucket of the zone's chain is emptied, and the zone's own wave list gives the
        // waves to free.
        for (int b = first; b <= last; ++b)
            model.buckets[b].numWaves = 0;
    }

    freeWaves (model, doomed);
    model.updateZones();
}

int ModelOperations::runMeasure (const Marlune::Bucket& list) noexcept
{
    if (list.numWaves <= 0 || list.waves == nullptr || list.waves[0] == nullptr)
        return 0;

    int run = 0, longest = 0;
    // Trace for indices 0, 1, 2, 20, 21, 40. The jump to 20 ends a run of 4, which counts the wave
    // after the jump, and that run becomes longest. The jump to 40 finds a run of 2, which is not
    // longer, so the counter keeps going and 4 is returned. A null wave repeats the previous
    // index.
    int64_t previous = list.waves[0]->sourceIndex;
    for (int k = 0; k < list.numWaves; ++k)
    {
        const int64_t index = list.waves[k] != nullptr ? list.waves[k]->sourceIndex : previous;
        ++run;
        if (std::abs (index - previous) > 7 && longest < run)
        {
            longest = run;
            run = 0;
        }
        previous = index;
    }
    return std::max (run, longest);
}

void ModelOperations::cleanAllBuckets (AudioModel& model, float fraction)
{
    const int zones = juce::jlimit (0, (int) AudioModel::numBuckets, (int) model.zoneCount);
    for (int z = 0; z < zones; ++z)
        if (model.zones[z].numWaves >= 1)
            removeShortRuns (model, model.zones[z], (int) std::round ((float) runMeasure (model.zones[z]) * fraction));
    model.updateZones();
}

void ModelOperations::cleanBucket (AudioModel& model, Marlune::Bucket& bucket, float fraction)
{
    if (bucket.numWaves <= 0)
        return;
    removeShortRuns (model, bucket, (int) std::round ((float) runMeasure (bucket) * fraction));
}

void ModelOperations::removeShortRuns (AudioModel& model, Marlune::Bucket& list, int minLength)
{
    if (list.numWaves <= 0 || list.waves == nullptr)
        return;

    // Example: 30 waves with cuts before 12 and 15 give bounds 0, 12, 15 and 30, so runs of 12, 3
    // and 15. A minLength of 4 removes the run of 3. The first and last runs can be removed too.
    std::vector<int> bounds { 0 };
    for (int k = 1; k < list.numWaves; ++k)
        if (BucketOperations::isCutBefore (list, k))
            bounds.push_back (k);
    if (bounds.size() < 2)
        return;   // no cuts: one run, nothing removed
    bounds.push_back (list.numWaves);

    std::vector<Wave*> removed;
    for (size_t r = 0; r + 1 < bounds.size(); ++r)
        if (bounds[r + 1] - bounds[r] < minLength)
            removed.insert (removed.end(), list.waves + bounds[r], list.waves + bounds[r + 1]);
    if (removed.empty())
        return;

    // a zone's indices do not address its buckets' lists: remove each wave from whichever
    // bucket of the chain holds it
    std::vector<Marlune::Bucket*> owners;
    if (isZone (model, list))
    {
        const auto [first, last] = chainOf (list);
        for (int b = first; b <= last; ++b)
            owners.push_back (&model.buckets[b]);
    }
    else
    {
        owners.push_back (&list);
    }

    const std::unordered_set<Wave*> doomed (removed.begin(), removed.end());
    for (auto* bucket : owners)
    {
        int kept = 0;
        for (int k = 0; k < bucket->numWaves; ++k)
            if (doomed.count (bucket->waves[k]) == 0)
                bucket->waves[kept++] = bucket->waves[k];
        for (int k = kept; k < bucket->numWaves; ++k)
            bucket->waves[k] = nullptr;
        bucket->numWaves = kept;
    }

    freeWaves (model, removed);
}

void ModelOperations::alignAllPhases (AudioModel& model)
{
    PhaseAligner aligner;
    // Each aligned zone's first wave becomes the reference for the next aligned zone, so phase
    // carries upward across zones. Zones without new waves are skipped and leave the reference
    // unchanged.
    const Wave* reference = nullptr;
    const int zones = juce::jlimit (0, (int) AudioModel::numBuckets, (int) model.zoneCount);
    for (int z = 0; z < zones; ++z)
    {
        auto& zone = model.zones[z];
        if (zone.hasNewWaves == 0 || zone.numWaves <= 0)
            continue;
        BucketOperations::alignPhases (zone, reference, false, nullptr, &aligner);
        reference = zone.waves[0];
    }
}
