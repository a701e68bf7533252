/*
 * Edits a bucket's list of wave pointers in place and derives values from its waves. Remove, move
 * and reverse only rearrange pointers and never free waves. smoothRange and smoothCuts rebuild the
 * samples of waves between two ends through valueAt, at cuts found by isCutBefore. normalise
 * rescales gains, and deleteWithWaves frees a bucket together with its waves.
 */
#include "engine/operations/BucketOperations.h"

#include "engine/analysis/PhaseAligner.h"
#include "engine/model/AudioModel.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace
{
    bool validRange (const Marlune::Bucket& b, int first, int last) noexcept
    {
        // Both ends are inclusive, so first == last is a one-entry range, and a reversed range is
        // refused.
        return b.waves != nullptr && first >= 0 && last >= first && last < b.numWaves;
    }

    bool usableGain (float g) noexcept { return std::isfinite (g) && g > 0.0f; }
}

float BucketOperations::valueAt (const Wave& wave, double phase) noexcept
{
    const double length = wave.cycleLength;
    if (wave.samples == nullptr || wave.numSamples <= 0 || ! (length > 0.0) || ! std::isfinite (phase))
        return 0.0f;

    // Example: with cycleLength 100, phase 1.255 wraps to 0.255. That gives x = 25.5, i = 25, f =
    // 0.5, before = 24 and at = 25. The result weighs samples 24 and 25 by 0.5 each, divided by
    // 32767.
    double p = std::fmod (phase, 1.0);
    if (p < 0.0)
        p += 1.0;
    const double x = p * length;
    const int i = (int) x;
    const double f = x - i;
    const int last = wave.numSamples - 1;
    // For x below 1 the wrap reaches back to index length - 1. The clamp to the last sample keeps
    // both indices inside the buffer when cycleLength exceeds numSamples.
    const int before = std::min (last, (int) std::fmod (x - 1.0 + length, length));
    const int at = std::min (last, i);
    return (float) (wave.samples[before] / 32767.0 * (1.0 - f) + wave.samples[at] / 32767.0 * f);
}

bool BucketOperations::isCutBefore (const Marlune::Bucket& b, int index) noexcept
{
    if (index < 1 || index >= b.numWaves || b.waves[index] == nullptr || b.waves[index - 1] == nullptr)
        return false;
    // The difference is taken in 64 bits so extreme indices cannot overflow. Indices 10 and 18 are
    // a cut; 10 and 17 are not.
    const int64_t d = (int64_t) b.waves[index]->sourceIndex - (int64_t) b.waves[index - 1]->sourceIndex;
    return d > 7 || d < -7;
}

void BucketOperations::alignPhases (Marlune::Bucket& bucket, const Wave* reference, bool checkCancel,
                                    const std::atomic<bool>* cancelFlag, PhaseAligner* aligner)
{
    if (bucket.waves == nullptr || bucket.numWaves <= 0)
        return;

    std::vector<PhaseAligner::Cycle> cycles;
    cycles.reserve ((size_t) bucket.numWaves);
    for (int k = 0; k < bucket.numWaves; ++k)
    {
        Wave* w = bucket.waves[k];
        cycles.push_back ({ w != nullptr ? w->samples : nullptr, w != nullptr ? w->numSamples : 0 });
    }

    PhaseAligner::Cycle ref;
    if (reference != nullptr)
        ref = { reference->samples, reference->numSamples };

    PhaseAligner local (aligner == nullptr ? 0 : 1);
    (aligner != nullptr ? *aligner : local)
        .alignSequence (cycles, reference != nullptr ? &ref : nullptr, checkCancel ? cancelFlag : nullptr);
}

bool BucketOperations::removeWaves (Marlune::Bucket& bucket, int first, int last) noexcept
{
    if (! validRange (bucket, first, last))
        return false;

    const int k = last - first + 1;
    const int remaining = bucket.numWaves - k;
    // Example: with 6 entries, removing 1..2 moves entries 3..5 to 1..3. Slots 4 and 5 are then
    // cleared, so no stale pointer stays past the count.
    for (int i = first; i < remaining; ++i)
        bucket.waves[i] = bucket.waves[i + k];
    for (int i = remaining; i < bucket.numWaves; ++i)
        bucket.waves[i] = nullptr;
    bucket.numWaves = remaining;
    return true;
}

bool BucketOperations::moveWaves (Marlune::Bucket& bucket, int first, int last, int destination)
{
    if (! validRange (bucket, first, last) || destination < 0 || destination > bucket.numWaves)
        return false;

    const int k = last - first + 1;
    std::vector<Wave*> moving (bucket.waves + first, bucket.waves + last + 1);
    removeWaves (bucket, first, last);

    // destination indexes the list as it was before removal. Example: with 6 entries, moving 1..2
    // to 5 gives at = 3, and the shortened list 0,3,4,5 becomes 0,3,4,1,2,5.
    const int at = destination > last ? destination - k : destination;
    const int n = bucket.numWaves;
    for (int i = n - 1; i >= at; --i)
        if (i + k < Marlune::Bucket::capacity)
            bucket.waves[i + k] = bucket.waves[i];
    for (int j = 0; j < k; ++j)
        if (at + j < Marlune::Bucket::capacity)
            bucket.waves[at + j] = moving[(size_t) j];
    bucket.numWaves = std::min (n + k, Marlune::Bucket::maxWaves);
    return true;
}

bool BucketOperations::reverseWaves (Marlune::Bucket& bucket, int first, int last) noexcept
{
    if (! validRange (bucket, first, last))
        return false;
    std::reverse (bucket.waves + first, bucket.waves + last + 1);
    return true;
}

float BucketOperations::normalise (Marlune::Bucket& bucket, float level) noexcept
{
    if (bucket.waves == nullptr || ! usableGain (level))
        return 0.001f;

    float smallest = 0.0f;
    bool any = false;
    for (int k = 0; k < bucket.numWaves; ++k)
        if (const Wave* w = bucket.waves[k]; w != nullptr && usableGain (w->gain))
        {
            smallest = any ? std::min (smallest, w->gain) : w->gain;
            any = true;
        }
    if (! any)
        return 0.001f;

    // Example: gains 2, 4 and 8 with level 1 give scale 0.5. They become 1, 2 and 4, and 0.5 is
    // returned. A smallest gain of 5000 is treated as 1000.
    smallest = std::min (1000.0f, smallest);
    const float scale = (1.0f / level) / smallest;
    for (int k = 0; k < bucket.numWaves; ++k)
        if (Wave* w = bucket.waves[k]; w != nullptr && usableGain (w->gain))
            w->gain = scale * w->gain;
    return 1.0f / smallest;
}

bool BucketOperations::smoothRange (Marlune::Bucket& bucket, int first, int last)
{
    if (last - first < 3 || ! validRange (bucket, first, last))
        return false;

    const Wave* a = bucket.waves[first];
    const Wave* b = bucket.waves[last];
    if (a == nullptr || b == nullptr)
        return false;

    // Example: with first 10 and last 14, stepT is 0.25. Waves 11, 12 and 13 get t = 0.25, 0.5 and
    // 0.75, and each blend weighs b by t and a by 1 - t.
    const float stepT = 1.0f / (float) (last - first);
    float t = 0.0f;
    for (int k = first + 1; k < last; ++k)
    {
        t += stepT;
        const float u = 1.0f - t;
        Wave* w = bucket.waves[k];
        if (w == nullptr)
            continue;

        const float length = t * b->cycleLength + u * a->cycleLength;
        if (! (length >= 1.0f) || length > (float) AudioModel::maxCycleLength)
            continue;   // no playable cycle between the ends: keep the wave as it is

        // The count is one more than the truncated length, so a length of 99.5 gives 100 samples,
        // spaced 1 / length apart in phase.
        const int count = (int) (length + 1.0f);
        auto* fresh = new (std::nothrow) int16_t[(size_t) count];
        if (fresh == nullptr)
            continue;

        double phase = 0.0;
        const double phaseStep = 1.0 / (double) length;
        for (int s = 0; s < count; ++s)
        {
            const float v = u * valueAt (*a, phase) + t * valueAt (*b, phase);
            // The value is clamped before the cast so a blend just past full scale cannot wrap
            // around.
            fresh[s] = (int16_t) juce::jlimit (-32768.0f, 32767.0f, v * 32767.0f);
            phase += phaseStep;
            if (phase >= 1.0)
                phase -= 1.0;
        }

        // The wave drops its old samples and takes ownership of the new buffer only once that
        // buffer is complete. frequency, gain and reservedValue are blended with the same weights.
        w->freeSamples();
        w->samples = fresh;
        w->numSamples = count;
        w->cycleLength = length;
        w->frequency = t * b->frequency + u * a->frequency;
        w->gain = t * b->gain + u * a->gain;
        w->reservedValue = t * b->reservedValue + u * a->reservedValue;
    }
    return true;
}

void BucketOperations::smoothCuts (Marlune::Bucket& bucket, float amount)
{
    if (bucket.waves == nullptr || bucket.numWaves <= 0 || ! std::isfinite (amount))
        return;

    std::vector<int> cuts;
    // All cuts are gathered first, so every window is measured against the cut positions as they
    // were before any smoothing.
    for (int k = 1; k < bucket.numWaves; ++k)
        if (isCutBefore (bucket, k))
            cuts.push_back (k);

    for (size_t c = 0; c < cuts.size(); ++c)
    {
        const int d = cuts[c];
        const int before = c == 0 ? 0 : cuts[c - 1];
        const int after = c + 1 < cuts.size() ? cuts[c + 1] : bucket.numWaves - 1;
        // Example: 50 waves with cuts at 10 and 30, amount 0.1. Cut 10 gets e = 1 and window
        // 9..11, which smoothRange refuses. Cut 30 gets e = min(20, 19) * 0.1 = 1.9 and window
        // 28..32.
        const float e = (float) std::min (d - before, after - d) * amount;
        smoothRange (bucket, (int) std::round ((float) d - e), (int) std::round ((float) d + e));
    }
}

int BucketOperations::findDominantZone (const Marlune::Bucket& bucket, float fromFraction, float toFraction) noexcept
{
    const int n = bucket.numWaves;
    if (bucket.waves == nullptr || n <= 0)
        return 0;

    const int from = std::max (0, (int) ((float) n * fromFraction));
    const int to = std::min ((int) ((float) n * toFraction), n - 1);

    int histogram[64] {};
    for (int k = from; k <= to; ++k)
        if (const Wave* w = bucket.waves[k])
        {
            // The key is the MIDI note number less 38, so 440 Hz gives 31. A zero or negative
            // frequency gives a non-finite key and is counted as 0.
            float key = 12.0f * std::log2 (w->frequency / 440.0f) + 69.0f - 38.0f;
            key = std::isfinite (key) ? juce::jlimit (0.0f, 63.0f, key) : 0.0f;
            ++histogram[(int) std::round (key)];
        }

    int best = 0;
    for (int k = 1; k < 64; ++k)
        if (histogram[k] > histogram[best])
            best = k;
    return best;
}

void BucketOperations::deleteWithWaves (Marlune::Bucket* bucket) noexcept
{
    if (bucket == nullptr)
        return;
    for (int k = 0; k < bucket->numWaves && bucket->waves != nullptr; ++k)
        delete bucket->waves[k];
    delete bucket;
}
