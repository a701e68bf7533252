/*
 * Builds and keeps the sound model. The constructor gives each of the 64 buckets its pitch and a
 * published straight curve. rebuildZones packs the non-empty buckets, and chains of linked
 * buckets, into zones; linkZones chains those zones and fills the key-to-zone table. Frequency
 * lookups map a frequency to a key from 0 to 63 and then to a zone. Loading and saving go through
 * ModelFile, which calls updateZones after replacing the buckets. Buckets and zones point at waves
 * that ownedWaves owns, so after freeAllWaves the caller must refill the buckets and zones.
 */
#include "engine/model/AudioModel.h"

#include "engine/dsp/PortableMaths.h"
#include "engine/model/ModelFile.h"

#include <cmath>

namespace
{
    // bucket i is MIDI note 38 + i; the table is built in double and stored as float
    struct FrequencyTable
    {
        FrequencyTable()
        {
            // Bucket 31 is MIDI note 69, which is 440 Hz; bucket 0 gives 440 * 2^(-31/12), about
            // 73.42 Hz, MIDI note 38.
            for (int i = 0; i < AudioModel::numBuckets; ++i)
                hz[i] = (float) (440.0 * std::pow (2.0, (i - 31) / 12.0));
        }
        float hz[AudioModel::numBuckets];
    };

    const FrequencyTable& frequencyTable()
    {
        // Built once, on the first call.
        static const FrequencyTable table;
        return table;
    }
}

AudioModel::AudioModel()
{
    for (int i = 0; i < numBuckets; ++i)
    {
        auto& b = buckets[i];
        b.frequency = bucketFrequency (i);
        b.bucketIndex = i;

        // One curve per bucket, owned here and deleted in the destructor.
        auto* curve = new BreakpointEnvelope();
        makeStraightCurve (*curve);
        curves[i] = curve;
    }
}

AudioModel::~AudioModel()
{
    for (auto*& curve : curves)
    {
        delete curve;
        curve = nullptr;
    }
    freeAllWaves();
}

int AudioModel::freeAllWaves()
{
    // The return value is the number of waves freed.
    const int count = ownedWaves.size();
    for (auto* w : ownedWaves)
        delete w;
    ownedWaves.clear();
    return count;
}

//==================================================================================================
/*  Zones. Each non-empty bucket starts a zone; a bucket whose link flag is set hands the zone on to
    the next bucket, whatever its count, so a chain of linked buckets plays as one zone that keeps the
    frequency of its first bucket and the curve of its last (the owner). A chain whose waves would
    overflow the zone's pointer block is cut at the block's end. */
int AudioModel::rebuildZones (bool store)
{
    int count = 0;
    for (int i = 0; i < numBuckets; ++i)
    {
        // An empty bucket starts no zone, but a chain already started runs on through empty linked
        // buckets, because the inner loop never checks their counts.
        if (buckets[i].numWaves <= 0)
            continue;

        auto& z = zones[count];
        z.mergedCount = 0;
        z.frequency = buckets[i].frequency;
        z.numWaves = 0;

        int j = i;
        for (;;)
        {
            const auto& b = buckets[j];
            // The zone block holds capacity (10000) pointers. For two linked buckets of 9999 waves
            // each, the first gives 9999, the second only 1, and the rest are dropped.
            const int room = Marlune::Bucket::capacity - z.numWaves;
            const int take = juce::jlimit (0, room, (int) b.numWaves);
            for (int w = 0; w < take; ++w)
                z.waves[z.numWaves + w] = b.waves[w];
            z.numWaves += take;

            // These fields are overwritten for each bucket of the chain, so the last bucket's
            // index, link flag and new-waves flag are the ones kept.
            z.zoneOrdinal = count;
            z.linkedToNext = b.linkedToNext;
            z.bucketIndex = j;
            z.hasNewWaves = b.hasNewWaves;

            // A chain ends at an unlinked bucket, or at the last bucket even when that one is
            // linked.
            if (b.linkedToNext == 0 || j == numBuckets - 1)
                break;
            z.mergedCount += 1;
            ++j;
        }

        ++count;
        // The outer ++i resumes after the chain, so no bucket feeds two zones.
        i = j;
    }

    // With store false the zones array is still rewritten, but zoneCount is left as it was.
    if (store)
        zoneCount = count;
    return count;
}

void AudioModel::linkZones()
{
    const int n = juce::jlimit (0, (int) numBuckets, (int) zoneCount);
    for (auto*& z : zoneForKey)
        z = n > 0 ? &zones[0] : nullptr;

    for (int i = 0; i < n; ++i)
    {
        auto& z = zones[i];
        z.prevZone = i > 0 ? &zones[i - 1] : nullptr;
        z.nextZone = i + 1 < n ? &zones[i + 1] : nullptr;

        const int s = keyOfFrequency (z.frequency);
        // The end is the next zone's start key, or 64 for the last zone; jmax keeps the span at
        // zero or more. For zones at keys 5 and 12, zone 0 gets startKey 5 and keySpan 7.
        const int e = juce::jmax (s, i + 1 < n ? keyOfFrequency (zones[i + 1].frequency) : numBuckets);
        z.startKey = s;
        z.keySpan = e - s;

        // The first zone also covers the keys below its own start.
        for (int k = (i == 0 ? 0 : s); k < e; ++k)
            zoneForKey[k] = &z;
    }
}

void AudioModel::updateZones()
{
    rebuildZones (true);
    linkZones();
}

Marlune::Bucket* AudioModel::zoneForFrequency (float hz) const noexcept
{
    return zoneCount >= 1 ? zoneForKey[keyOfFrequency (hz)] : nullptr;
}

Marlune::Bucket* AudioModel::bucketOfZone (const Marlune::Bucket* zone) noexcept
{
    if (zone == nullptr)
        return nullptr;
    // bucketIndex is clamped before indexing.
    return &buckets[juce::jlimit (0, numBuckets - 1, (int) zone->bucketIndex)];
}

float AudioModel::zoneCurveValue (float frequency, float depth) const noexcept
{
    // This rejects a zero, negative, NaN or infinite frequency and a negative or NaN depth.
    if (zoneCount < 1 || ! (frequency > 0.0f) || ! (depth >= 0.0f) || ! std::isfinite (frequency))
        return 0.0f;

    // Adding 31 (69 - 38) puts 440 Hz at key 31.
    float key = 12.0f * std::log2 (frequency / 440.0f) + 31.0f;
    key = juce::jlimit (0.0f, 63.0f, key);
    const auto* zone = zoneForKey[(int) key];
    if (zone == nullptr)
        return 0.0f;
    // This reads the curve of the chain's last bucket, through its editable points.
    return curves[juce::jlimit (0, numBuckets - 1, (int) zone->bucketIndex)]->evaluateEditable (depth);
}

//==================================================================================================
int AudioModel::keyOfFrequency (float hz) noexcept
{
    // Computed one single-precision step at a time: ln / ln 2 gives log2, and + 69 - 38 turns a
    // MIDI note into a key. 880 Hz gives 31 + 12 = 43; 450 Hz gives about 31.39, which truncates
    // to 31.
    float k = hz / 440.0f;
    k = veltora::portableLog (k);
    k = k / 0.693147182f;
    k = k * 12.0f;
    k = k + 69.0f;
    k = k - 38.0f;
    // NaN fails k > 0, so it also lands on key 0.
    if (! (k > 0.0f))
        k = 0.0f; // also a non-positive or NaN frequency
    if (k > 63.0f)
        k = 63.0f;
    return (int) k;
}

float AudioModel::bucketFrequency (int index) noexcept
{
    // An out-of-range index gives the pitch of bucket 0 or bucket 63.
    return frequencyTable().hz[juce::jlimit (0, numBuckets - 1, index)];
}

//==================================================================================================
bool AudioModel::writeToStream (juce::OutputStream& out)
{
    return ModelFile::write (*this, out);
}

bool AudioModel::readFromStream (juce::InputStream& in)
{
    return ModelFile::read (*this, in);
}

bool AudioModel::readFromMemory (const void* data, size_t size)
{
    if (data == nullptr)
        return false;
    // The data is not copied, so the caller's buffer must outlive the read.
    juce::MemoryInputStream in (data, size, false);
    return readFromStream (in);
}

void AudioModel::makeStraightCurve (BreakpointEnvelope& curve)
{
    {
        const juce::ScopedLock sl (curve.lock);
        // Points are removed from the last one until none are left.
        while (! curve.points.isEmpty())
            curve.removePoint (curve.points.getLast());
        curve.startPoint.y = 0.0f;
        curve.startPoint.curveX = 0.5f;
        curve.startPoint.curveY = 0.5f;
        curve.endPoint.x = 1.0f;
        curve.endPoint.y = 0.99999f;
        curve.stageCount = 1;
    }
    // Published after the lock is released.
    curve.publishSnapshot();
}
