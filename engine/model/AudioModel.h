#pragma once

#include "engine/envelope/BreakpointEnvelope.h"
#include "engine/model/Bucket.h"
#include "engine/model/Wave.h"

#include <juce_core/juce_core.h>

/** The sound model: every wave (owned here), 64 editable buckets one semitone apart from MIDI note
    38, one depth curve per bucket, and the playable zones derived from the non-empty buckets with a
    key-to-zone table for the voices.

    The model has no lock: waves, buckets and zones change only while audio processing is suspended
    and the voices and the audition are stopped (the callers see to that). Curves have their own
    locks and snapshots. */
class AudioModel
{
public:
    static constexpr int numBuckets = 64;
    static constexpr int firstNote = 38;
    /** The longest cycle a model holds: the analysis cuts none longer, and smoothing only mixes
        lengths. A smoothed fractional cycle stores one sample more than its whole length. Model
        files with longer cycles or waves are refused: the phase alignment's cost grows with the
        square of the length. */
    static constexpr int maxCycleLength = 8192;
    static constexpr int maxSamplesPerWave = maxCycleLength + 1;
    /** The frequencies analysed waves are distributed over (below the highest, not at it). */
    static constexpr float lowestFrequency = 70.0f;
    static constexpr float highestFrequency = 2700.0f;

    AudioModel();
    ~AudioModel();

    /** Frees every owned wave and empties the list; the buckets are left for the caller to reset. */
    int freeAllWaves();
    int rebuildZones (bool store);
    /** Links the zones in order and refreshes every entry of zoneForKey. */
    void linkZones();
    /** rebuildZones (storing the count) and linkZones. */
    void updateZones();

    Marlune::Bucket* zoneForFrequency (float hz) const noexcept;
    Marlune::Bucket* bucketOfZone (const Marlune::Bucket* zone) noexcept;
    /** The owner curve of the zone that plays `frequency`, read on the live points at `depth` (for
        displays); 0 when there are no zones or the voice is silent (frequency or depth below 0). */
    float zoneCurveValue (float frequency, float depth) const noexcept;

    /** Writes the whole model; false when the stream refused a write. */
    bool writeToStream (juce::OutputStream& out);
    /** Replaces the model by a file's content. The file is checked in full first: on any fault
        (truncation, counts or sizes out of range, non-finite values) the model is left exactly as
        it was and the result is false. */
    bool readFromStream (juce::InputStream& in);
    bool readFromMemory (const void* data, size_t size);

    /** A bucket curve from the first wave to the last in a straight line, published. */
    static void makeStraightCurve (BreakpointEnvelope& curve);

    /** Key 0..63 of a frequency (MIDI note 38 is key 0), in single precision. */
    static int keyOfFrequency (float hz) noexcept;
    /** The nominal pitch of bucket i (0..63): 440 * 2^((i - 31) / 12). */
    static float bucketFrequency (int index) noexcept;

    juce::Array<Wave*> ownedWaves;
    Marlune::Bucket buckets[numBuckets];
    BreakpointEnvelope* curves[numBuckets] {};
    Marlune::Bucket zones[numBuckets];
    Marlune::Bucket* zoneForKey[numBuckets] {};
    int32_t sourceIndexBase = 0;
    float minFrequency = lowestFrequency;
    float maxFrequency = highestFrequency;
    int32_t zoneCount = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (AudioModel)
};
