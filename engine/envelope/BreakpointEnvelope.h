#pragma once

#include "engine/envelope/EnvelopePoint.h"

#include <juce_core/juce_core.h>

#include <atomic>

class EnvelopeRunner;

/** The editable curve of the instrument: four-stage envelopes of the synthesiser (attack, decay,
    loop, release; stage k covers x in [k, k+1)) and the one-stage depth curves of the buckets.

    Threads: the editors change the points on the message thread, always under `lock`. Whoever
    publishes (editors, model operations, the processor at every block) copies the list into the
    published snapshot under the lock; the audio thread publishes with a try-lock and keeps the
    previous snapshot when the lock is busy. `evaluate` reads a private copy of the published
    snapshot that it refreshes (again with a try-lock) when a newer one exists, so the audio thread
    never waits on the message thread and never reads points that are being rewritten. `evaluate`
    and the runners belong to one reading thread (the audio thread). */
class BreakpointEnvelope
{
public:
    static constexpr int poolSize = 64;
    static constexpr int maxEditablePoints = 63;
    static constexpr int maxStages = 4;
    static constexpr int minBlobSize = 44;
    static constexpr int maxBlobSize = 16 * poolSize + minBlobSize; // 1068

    /** The part of the curve the audio thread reads. */
    struct Snapshot
    {
        EnvelopePoint points[poolSize];
        int firstPointOfStage[maxStages] {};
        int count = 0;
        EnvelopePoint startPoint;
        EnvelopePoint endPoint;
        int stageCount = 1;
    };

    BreakpointEnvelope();
    ~BreakpointEnvelope();

    //==============================================================================================
    // editing (message thread)

    /** Inserts a point between its neighbours; none (and no change) at the editing limit. */
    EnvelopePoint* addPoint (float x, float y, float curveX, float curveY);
    bool removePoint (EnvelopePoint* point);
    void sortPoints();
    /** Turns the curve into a four-stage envelope ending at x = 4. */
    void setupAsAdlr();
    void rebuildStageIndex();

    /** Copies the points into the published snapshot, waiting for the lock. */
    void publishSnapshot();
    /** The audio thread's publish: gives up (keeping the previous snapshot) when the lock is busy. */
    bool tryPublishSnapshot();

    /** The curve at x from the snapshot (the audio thread). x is clamped into the curve. */
    float evaluate (float x) noexcept;
    /** The same formula on the live points (message thread); 0 when the list is empty and there is
        no preceding point. */
    float evaluateEditable (float x) const noexcept;

    /** The blob of the curve (start, inner points, end, stage count, 8 zero bytes) in a buffer owned
        by the envelope and valid until the next call. */
    const float* saveToBlob (int& size);

    /** Replaces the curve by a blob. Refuses (returning false, curve unchanged) a blob that is not
        44..1068 bytes of whole points, holds a non-finite value, has inner positions outside the
        curve, or whose stage count differs from this envelope's (4 after setupAsAdlr, else 1).
        Out-of-order inner points are sorted. The snapshot is not published. */
    bool loadFromBlob (const void* data, int size);

    /** Checks a blob as loadFromBlob does, without loading it. */
    static bool isValidBlob (const void* data, int size, int expectedStageCount) noexcept;

    juce::CriticalSection& getLock() noexcept { return lock; }
    int getSnapshotCount() const noexcept { return published.count; }
    int getStageCount() const noexcept { return stageCount; }

    //==============================================================================================
    // the live curve (message thread; structural changes under `lock`)
    juce::CriticalSection lock;
    EnvelopePoint startPoint;
    EnvelopePoint endPoint;
    int stageCount = 1;
    juce::Array<EnvelopePoint*> points;
    int firstPointOfStage[maxStages] {};

private:
    friend class EnvelopeRunner;

    EnvelopePoint* takeFreeSlot() noexcept;
    void copyLiveInto (Snapshot& s) const noexcept;
    /** Brings the reader's copy up to date when a newer snapshot was published. */
    Snapshot& readerSnapshot() noexcept;
    void refreshReader() noexcept;
    static float evaluateSegments (const EnvelopePoint* pts, int count, const int* firstOfStage, int stages,
                                   const EnvelopePoint& start, const EnvelopePoint& end, float x) noexcept;

    EnvelopePoint pool[poolSize];
    int poolCursor = 0;

    Snapshot published;                 // written under the lock
    Snapshot reader;                    // the audio thread's own copy
    std::atomic<uint32_t> publishedVersion { 0 };
    uint32_t readerVersion = ~0u;

    float blobBuffer[maxBlobSize / 4] {};

    JUCE_DECLARE_NON_COPYABLE (BreakpointEnvelope)
};

//==================================================================================================
/*  Evaluation. Every segment runs from a point to the next one and is a quadratic Bezier applied
    twice: first to the position (t -> u with the control curveX), then to the value (prev.y ->
    next.y with the absolute control value curveY). The search starts at the first point recorded
    for x's stage so a sample costs a few comparisons. x is clamped into the curve first, and a
    segment of zero width takes the value of its far end instead of dividing by zero. Inline: the
    voices evaluate several curves per sample. */
inline float BreakpointEnvelope::evaluateSegments (const EnvelopePoint* pts, int count, const int* firstOfStage,
                                                   int stages, const EnvelopePoint& start, const EnvelopePoint& end,
                                                   float x) noexcept
{
    const int stageLimit = stages < 1 ? 1 : (stages > maxStages ? maxStages : stages);
    const float top = (float) stageLimit;
    if (! (x > 0.0f))
        x = 0.0f;
    else if (x > top)
        x = top;

    const int whole = (int) x;
    int i = firstOfStage[whole < stageLimit - 1 ? whole : stageLimit - 1];
    i = i < 0 ? 0 : (i > count ? count : i);
    while (i < count && x > pts[i].x)
        ++i;

    const EnvelopePoint& next = i < count ? pts[i] : end;
    const EnvelopePoint& prev = i >= 1 ? pts[i - 1] : start;

    const float width = next.x - prev.x;
    float t = width > 0.0f ? (x - prev.x) / width : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);

    const float u = 2.0f * t * (1.0f - t) * prev.curveX + t * t;
    const float v = 1.0f - u;
    return v * v * prev.y + 2.0f * u * v * prev.curveY + u * u * next.y;
}

inline BreakpointEnvelope::Snapshot& BreakpointEnvelope::readerSnapshot() noexcept
{
    if (publishedVersion.load (std::memory_order_acquire) != readerVersion)
        refreshReader();
    return reader;
}

inline float BreakpointEnvelope::evaluate (float x) noexcept
{
    const auto& s = readerSnapshot();
    return evaluateSegments (s.points, s.count, s.firstPointOfStage, s.stageCount, s.startPoint, s.endPoint, x);
}
