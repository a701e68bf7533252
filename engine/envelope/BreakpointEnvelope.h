#pragma once

#include "engine/envelope/EnvelopePoint.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <limits>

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

    /** The segment a reader evaluated last, kept so that the next position inside it skips the
        search. It belongs to one reader on the audio thread and is refilled whenever the position
        leaves it or the reader's snapshot changes. */
    struct Segment
    {
        const BreakpointEnvelope* owner = nullptr;
        uint32_t generation = 0;
        int stage = -1;
        float above = 0.0f, atMost = -1.0f;   // the positions x it holds: above < x <= atMost in `stage`
        EnvelopePoint prev, next;

        void invalidate() noexcept { owner = nullptr; stage = -1; }
        bool holds (const BreakpointEnvelope& e, int s, float x) const noexcept
        {
            return owner == &e && generation == e.readerGeneration && stage == s && x > above && x <= atMost;
        }
        float valueAt (float x) const noexcept { return segmentValue (prev, next, x); }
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
    /** evaluate() that first tries the segment the reader used last (the same value, bit for bit). */
    float evaluate (float x, Segment& last) noexcept;

    /** For a reader that keeps several segments and evaluates them together: brings the reader's
        snapshot up to date and tells its generation (a kept segment of another one is stale). */
    uint32_t refreshedGeneration() noexcept { readerSnapshot(); return readerGeneration; }
    /** The stage count of the reader's snapshot: positions are clamped into [0, count]. */
    int readerStageCount() const noexcept { return reader.stageCount; }
    /** Refills `last` with the segment of x (clamped here as evaluate() clamps it). */
    void refillSegment (float x, Segment& last) noexcept;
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

    /** Clamps every point's value and bend value into lowest..highest and its bend position into
        0..1: the ranges the editors can set (a blob may hold any finite value). */
    void limitValues (float lowest, float highest);

    /** Checks a blob as loadFromBlob does, without loading it. */
    static bool isValidBlob (const void* data, int size, int expectedStageCount) noexcept;

    //==============================================================================================
    // point queries for the curve editors (message thread; they read the live points unlocked)

    /** The breakpoint nearest to x: start or end (start on a tie) unless an inner point is strictly
        nearer; the first of equally near inner points wins. Without inner points the start for x
        in the first half of the curve, else the end. */
    EnvelopePoint* findNearestPoint (float x) noexcept;
    /** The inner points with stage <= x < stage + 1, in list order. */
    juce::Array<EnvelopePoint*> getPointsInStage (int stage) const;
    /** The inner point after `p`, the end point after the last one; none for anything else. */
    EnvelopePoint* getNextPoint (const EnvelopePoint* p) noexcept;
    /** The inner point before `p`, the start point before the first one; none for anything else. */
    EnvelopePoint* getPreviousPoint (const EnvelopePoint* p) noexcept;
    /** The point where the segment holding x begins (the start point before the first inner point).
        x is clamped into 0 .. stageCount - 0.00001. */
    EnvelopePoint* findSegmentStart (float x) noexcept;
    /** The point that follows a segment start: the next inner point, or the end point. */
    EnvelopePoint* getSegmentEnd (const EnvelopePoint* segmentStart) noexcept;
    /** Whether `p` is the start, the end or one of the listed inner points. */
    bool holdsPoint (const EnvelopePoint* p) const noexcept;

    /** Counts the times the whole curve was replaced (a loaded blob, the four-stage setup). An editor
        holding on to a point compares it before touching that point: the pool slot may now hold
        another point. */
    uint32_t getReplacementCount() const noexcept { return replacements.load (std::memory_order_relaxed); }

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
    /** x clamped into [0, stages] (NaN as 0) and the stage whose points are searched from. */
    static float clampPosition (float x, int stages, int& stage) noexcept;
    /** Finds the segment of an already clamped x and records it with the range of x it holds. */
    static void locate (const EnvelopePoint* pts, int count, const int* firstOfStage, int stage,
                        const EnvelopePoint& start, const EnvelopePoint& end, float x, Segment& out) noexcept;
    static float segmentValue (const EnvelopePoint& prev, const EnvelopePoint& next, float x) noexcept;

    EnvelopePoint pool[poolSize];
    int poolCursor = 0;

    Snapshot published;                 // written under the lock
    Snapshot reader;                    // the audio thread's own copy
    std::atomic<uint32_t> publishedVersion { 0 };
    uint32_t readerVersion = ~0u;
    uint32_t readerGeneration = 1;      // counts the reader's refreshes, so kept segments know they are stale

    float blobBuffer[maxBlobSize / 4] {};
    std::atomic<uint32_t> replacements { 0 };

    JUCE_DECLARE_NON_COPYABLE (BreakpointEnvelope)
};

//==================================================================================================
/*  Evaluation. Every segment runs from a point to the next one and is a quadratic Bezier applied
    twice: first to the position (t -> u with the control curveX), then to the value (prev.y ->
    next.y with the absolute control value curveY). The search starts at the first point recorded
    for x's stage so a sample costs a few comparisons, and a reader that keeps its last Segment skips
    even that while x stays inside it. x is clamped into the curve first, and a segment of zero width
    takes the value of its far end instead of dividing by zero. Inline: the voices evaluate several
    curves per sample. */
inline float BreakpointEnvelope::clampPosition (float x, int stages, int& stage) noexcept
{
    const int stageLimit = stages < 1 ? 1 : (stages > maxStages ? maxStages : stages);
    const float top = (float) stageLimit;
    if (! (x > 0.0f))
        x = 0.0f;
    else if (x > top)
        x = top;
    const int whole = (int) x;
    stage = whole < stageLimit - 1 ? whole : stageLimit - 1;
    return x;
}

inline void BreakpointEnvelope::locate (const EnvelopePoint* pts, int count, const int* firstOfStage, int stage,
                                        const EnvelopePoint& start, const EnvelopePoint& end, float x,
                                        Segment& out) noexcept
{
    int i = firstOfStage[stage];
    i = i < 0 ? 0 : (i > count ? count : i);
    // every point passed over must stay below x for the search to end here again
    float passed = -std::numeric_limits<float>::infinity();
    while (i < count && x > pts[i].x)
    {
        passed = pts[i].x > passed ? pts[i].x : passed;
        ++i;
    }

    out.next = i < count ? pts[i] : end;
    out.prev = i >= 1 ? pts[i - 1] : start;
    out.stage = stage;
    out.above = passed;
    out.atMost = i < count ? pts[i].x : std::numeric_limits<float>::infinity();
}

inline float BreakpointEnvelope::segmentValue (const EnvelopePoint& prev, const EnvelopePoint& next, float x) noexcept
{
    const float width = next.x - prev.x;
    float t = width > 0.0f ? (x - prev.x) / width : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);

    const float u = 2.0f * t * (1.0f - t) * prev.curveX + t * t;
    const float v = 1.0f - u;
    return v * v * prev.y + 2.0f * u * v * prev.curveY + u * u * next.y;
}

inline float BreakpointEnvelope::evaluateSegments (const EnvelopePoint* pts, int count, const int* firstOfStage,
                                                   int stages, const EnvelopePoint& start, const EnvelopePoint& end,
                                                   float x) noexcept
{
    int stage = 0;
    x = clampPosition (x, stages, stage);
    Segment s;
    locate (pts, count, firstOfStage, stage, start, end, x, s);
    return s.valueAt (x);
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

inline void BreakpointEnvelope::refillSegment (float x, Segment& last) noexcept
{
    const auto& s = readerSnapshot();
    int stage = 0;
    x = clampPosition (x, s.stageCount, stage);
    locate (s.points, s.count, s.firstPointOfStage, stage, s.startPoint, s.endPoint, x, last);
    last.owner = this;
    last.generation = readerGeneration;
}

inline float BreakpointEnvelope::evaluate (float x, Segment& last) noexcept
{
    const auto& s = readerSnapshot();
    int stage = 0;
    x = clampPosition (x, s.stageCount, stage);
    if (! last.holds (*this, stage, x))
    {
        locate (s.points, s.count, s.firstPointOfStage, stage, s.startPoint, s.endPoint, x, last);
        last.owner = this;
        last.generation = readerGeneration;
    }
    return last.valueAt (x);
}
