/*
 * Implements the editing, publishing and blob storage of BreakpointEnvelope. Inner points live in
 * a fixed pool of 64 slots, and the ordered pointer list `points` refers to them. Every structural
 * edit runs under `lock` and rebuilds the per-stage start index. publishSnapshot and
 * tryPublishSnapshot copy the live curve into `published`, and refreshReader copies that into the
 * audio thread's `reader`. Blobs are flat float arrays of four floats per point, followed by the
 * stage count.
 */
#include "engine/envelope/BreakpointEnvelope.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // flag and isFree are never saved, so a point in a blob takes 16 bytes.
    constexpr int floatsPerPoint = 4;

    void readPoint (const float* f, EnvelopePoint& p) noexcept
    {
        p.x = f[0];
        p.y = f[1];
        p.curveX = f[2];
        p.curveY = f[3];
    }

    void writePoint (float* f, const EnvelopePoint& p) noexcept
    {
        f[0] = p.x;
        f[1] = p.y;
        f[2] = p.curveX;
        f[3] = p.curveY;
    }

    // Truncates toward zero, so for the non-negative positions used here it gives the stage of x:
    // 2.7 gives 2.
    int wholePart (float x) noexcept { return (int) x; }
}

BreakpointEnvelope::BreakpointEnvelope()
{
    startPoint = { 0.0f, 0.0f, 0.5f, 0.5f, 0, 0 };
    endPoint = { 1.0f, 1.0f, 0.5f, 0.5f, 0, 0 };

    // Every slot starts free (isFree = 1), so takeFreeSlot can hand any of them out.
    for (auto& slot : pool)
        slot = { 0.0f, 0.0f, 0.5f, 0.5f, 1, 1 };

    // addPoint stops the list at 64 entries, so after this reservation inserting never has to grow
    // the storage.
    points.ensureStorageAllocated (poolSize);
    copyLiveInto (published);
    published.count = 0;
    // readerVersion starts at ~0u while publishedVersion starts at 0, so the first evaluate still
    // refreshes from `published`.
    reader = published;
}

BreakpointEnvelope::~BreakpointEnvelope() = default;

//==================================================================================================
EnvelopePoint* BreakpointEnvelope::takeFreeSlot() noexcept
{
    // A round-robin scan from poolCursor. The cursor moves only past occupied slots, so a free
    // slot at the cursor is handed out again until it is taken; after all 64 slots the result is
    // null.
    for (int tries = 0; tries < poolSize; ++tries)
    {
        auto& slot = pool[poolCursor];
        if (slot.isFree)
            return &slot;
        poolCursor = (poolCursor + 1) % poolSize;
    }
    return nullptr;
}

EnvelopePoint* BreakpointEnvelope::addPoint (float x, float y, float curveX, float curveY)
{
    const juce::ScopedLock sl (lock);

    // The first limit reads the published count, which can lag the live list until the next
    // publish.
    if (published.count >= maxEditablePoints || points.size() >= poolSize)
        return nullptr;

    auto* slot = takeFreeSlot();
    if (slot == nullptr)
        return nullptr;

    slot->x = x;
    slot->y = y;
    slot->curveX = curveX;
    slot->curveY = curveY;
    slot->flag = 1;
    slot->isFree = 0;

    // the gap whose neighbours enclose x; a position that fits no gap goes to the front
    int insertAt = 0;
    const int n = points.size();
    // Example: start 0, inner point 0.5, end 1. x = 0.7 fails the gap (0, 0.5) and fits (0.5, 1),
    // so insertAt is 1. x = 0.5 fits no gap and goes to index 0.
    for (int i = 0; i <= n; ++i)
    {
        const float before = i == 0 ? startPoint.x : points.getUnchecked (i - 1)->x;
        const float after = i == n ? endPoint.x : points.getUnchecked (i)->x;
        if (before < x && after > x)
        {
            insertAt = i;
            break;
        }
    }

    points.insert (insertAt, slot);
    // The stage index holds list positions, so every insertion or removal must rebuild it.
    rebuildStageIndex();
    return slot;
}

bool BreakpointEnvelope::removePoint (EnvelopePoint* point)
{
    const juce::ScopedLock sl (lock);

    const int index = points.indexOf (point);
    if (index < 0)
        return false;

    // The slot returns to the pool while the caller's pointer still refers to it; the next
    // addPoint may reuse it.
    point->isFree = 1;
    points.remove (index);
    rebuildStageIndex();
    return true;
}

void BreakpointEnvelope::sortPoints()
{
    const juce::ScopedLock sl (lock);
    // stable_sort keeps points with equal x in their current order.
    std::stable_sort (points.begin(), points.end(),
                      [] (const EnvelopePoint* a, const EnvelopePoint* b) { return a->x < b->x; });
    rebuildStageIndex();
}

void BreakpointEnvelope::setupAsAdlr()
{
    const juce::ScopedLock sl (lock);
    stageCount = 4;
    endPoint.x = 4.0f;

    // Counts down, so removing an entry never shifts an index that has not been visited yet.
    for (int i = points.size(); --i >= 0;)
    {
        if (points.getUnchecked (i)->x >= 4.0f)
        {
            points.getUnchecked (i)->isFree = 1;
            points.remove (i);
        }
    }
    // sortPoints locks again; a juce::CriticalSection may be re-entered by the thread that holds
    // it.
    sortPoints();
    // Editors compare this count to learn that pointers they hold may now name other points.
    replacements.fetch_add (1, std::memory_order_relaxed);
}

void BreakpointEnvelope::limitValues (float lowest, float highest)
{
    const juce::ScopedLock sl (lock);
    auto limit = [lowest, highest] (EnvelopePoint& p) {
        p.y = juce::jlimit (lowest, highest, p.y);
        p.curveY = juce::jlimit (lowest, highest, p.curveY);
        p.curveX = juce::jlimit (0.0f, 1.0f, p.curveX);
    };
    limit (startPoint);
    limit (endPoint);
    // Only values and bends change, never x, so the stage index stays valid.
    for (auto* p : points)
        limit (*p);
}

void BreakpointEnvelope::rebuildStageIndex()
{
    const juce::ScopedLock sl (lock);

    for (auto& f : firstPointOfStage)
        f = 0;

    const int n = points.size();
    if (n < 1)
        return;

    // firstPointOfStage[k] is set before the scan passes points of stage k - 1, so it points at
    // the first point whose whole part is at least k - 1. For x = 0.5, 1.2, 2.4, 3.1 this gives 0,
    // 0, 1, 2. The scan never moves past n - 1, and it assumes the list is sorted by x.
    int i = 0;
    for (int k = 0; k < juce::jmin (stageCount, (int) maxStages); ++k)
    {
        firstPointOfStage[k] = i;
        while (wholePart (points.getUnchecked (i)->x) < k && i < n - 1)
            ++i;
    }
}

//==================================================================================================
void BreakpointEnvelope::copyLiveInto (Snapshot& s) const noexcept
{
    s.count = juce::jmin (points.size(), (int) poolSize);
    for (int i = 0; i < s.count; ++i)
        s.points[i] = *points.getUnchecked (i);

    for (int k = 0; k < maxStages; ++k)
        s.firstPointOfStage[k] = k < stageCount ? firstPointOfStage[k] : 0;

    s.startPoint = startPoint;
    s.endPoint = endPoint;
    s.stageCount = stageCount;
}

void BreakpointEnvelope::publishSnapshot()
{
    const juce::ScopedLock sl (lock);
    copyLiveInto (published);
    // The increment comes after the copy with release order, pairing with the acquire load in
    // readerSnapshot.
    publishedVersion.fetch_add (1, std::memory_order_release);
}

bool BreakpointEnvelope::tryPublishSnapshot()
{
    const juce::ScopedTryLock sl (lock);
    // When the lock is busy the version is not bumped, so readers keep the previous snapshot and
    // do not try to refresh.
    if (! sl.isLocked())
        return false;

    copyLiveInto (published);
    publishedVersion.fetch_add (1, std::memory_order_release);
    return true;
}

void BreakpointEnvelope::refreshReader() noexcept
{
    const juce::ScopedTryLock sl (lock);
    if (sl.isLocked())
    {
        // If the try-lock fails, readerVersion stays behind, so the next readerSnapshot call tries
        // again.
        reader = published;
        readerVersion = publishedVersion.load (std::memory_order_relaxed);
        // A new generation makes every kept Segment fail holds(), so stale segments are located
        // again.
        ++readerGeneration;
    }
}

//==================================================================================================
float BreakpointEnvelope::evaluateEditable (float x) const noexcept
{
    // Copies the live points into a contiguous array so the snapshot's evaluation code can run on
    // them. This reads without the lock.
    EnvelopePoint live[poolSize];
    const int n = juce::jmin (points.size(), (int) poolSize);
    for (int i = 0; i < n; ++i)
        live[i] = *points.getUnchecked (i);

    return evaluateSegments (live, n, firstPointOfStage, stageCount, startPoint, endPoint, x);
}

//==================================================================================================
const float* BreakpointEnvelope::saveToBlob (int& size)
{
    const juce::ScopedLock sl (lock);

    const int n = juce::jmin (points.size(), (int) poolSize);
    // The fill leaves the trailing pad and every unused float at zero.
    std::fill (std::begin (blobBuffer), std::end (blobBuffer), 0.0f);

    writePoint (blobBuffer, startPoint);
    for (int i = 0; i < n; ++i)
        writePoint (blobBuffer + floatsPerPoint * (1 + i), *points.getUnchecked (i));
    writePoint (blobBuffer + floatsPerPoint * (1 + n), endPoint);
    blobBuffer[floatsPerPoint * (2 + n)] = (float) stageCount;

    // The layout is (n + 2) points of 16 bytes, 4 bytes of stage count and 8 padding bytes. With
    // no inner points that is 32 + 4 + 8 = 44 bytes.
    size = 16 * n + minBlobSize;
    return blobBuffer;
}

bool BreakpointEnvelope::isValidBlob (const void* data, int size, int expectedStageCount) noexcept
{
    // Example: 60 bytes holds exactly one inner point, while 50 bytes is refused because (50 - 44)
    // is not a multiple of 16.
    if (data == nullptr || size < minBlobSize || size > maxBlobSize || (size - minBlobSize) % 16 != 0)
        return false;

    const int n = (size - minBlobSize) / 16;
    float f[maxBlobSize / 4];
    // Copying into a local float array avoids unaligned reads from `data`; at most 1068 bytes, or
    // 267 floats, are copied.
    std::memcpy (f, data, (size_t) size);

    // Checks the points and the stage count; the 8 padding bytes are not read.
    for (int i = 0; i < floatsPerPoint * (n + 2) + 1; ++i)
        if (! std::isfinite (f[i]))
            return false;

    const float stages = f[floatsPerPoint * (n + 2)];
    if ((int) std::lround (stages) != expectedStageCount)
        return false;

    const float startX = f[0];
    const float endX = f[floatsPerPoint * (n + 1)];
    // The comparisons are exact: start x must be 0 and end x must equal the stage count, 4.0 for a
    // four-stage curve.
    if (startX != 0.0f || endX != (float) expectedStageCount)
        return false;

    for (int i = 0; i < n; ++i)
    {
        const float x = f[floatsPerPoint * (1 + i)];
        // Inner positions may equal the start or end position.
        if (x < startX || x > endX)
            return false;
    }
    return true;
}

bool BreakpointEnvelope::loadFromBlob (const void* data, int size)
{
    const juce::ScopedLock sl (lock);

    if (! isValidBlob (data, size, stageCount))
        return false;

    const int n = (size - minBlobSize) / 16;
    float f[maxBlobSize / 4];
    std::memcpy (f, data, (size_t) size);

    for (auto* p : points)
        p->isFree = 1;
    points.clearQuick();
    for (auto& first : firstPointOfStage)
        first = 0;

    readPoint (f, startPoint);
    for (int i = 0; i < n; ++i)
    {
        auto* slot = takeFreeSlot();
        jassert (slot != nullptr); // n <= poolSize and every slot was freed above
        readPoint (f + floatsPerPoint * (1 + i), *slot);
        slot->flag = 1;
        slot->isFree = 0;
        points.add (slot);
    }
    readPoint (f + floatsPerPoint * (1 + n), endPoint);
    stageCount = (int) std::lround (f[floatsPerPoint * (2 + n)]);

    // Sorting must precede rebuildStageIndex, whose scan assumes ascending x.
    std::stable_sort (points.begin(), points.end(),
                      [] (const EnvelopePoint* a, const EnvelopePoint* b) { return a->x < b->x; });
    rebuildStageIndex();
    replacements.fetch_add (1, std::memory_order_relaxed);
    return true;
}

//==================================================================================================
EnvelopePoint* BreakpointEnvelope::findNearestPoint (float x) noexcept
{
    if (points.isEmpty())
        return x < (float) stageCount * 0.5f ? &startPoint : &endPoint;

    // The end wins only when it is strictly nearer, so a tie goes to the start.
    EnvelopePoint* nearest = std::abs (x - endPoint.x) < std::abs (x - startPoint.x) ? &endPoint : &startPoint;
    float distance = std::abs (x - nearest->x);
    for (auto* p : points)
    {
        const float d = std::abs (x - p->x);
        if (d < distance)
        {
            nearest = p;
            distance = d;
        }
    }
    return nearest;
}

juce::Array<EnvelopePoint*> BreakpointEnvelope::getPointsInStage (int stage) const
{
    juce::Array<EnvelopePoint*> inStage;
    // Stages are half-open, so a point at exactly stage + 1 belongs to the next stage.
    for (auto* p : points)
        if ((float) stage <= p->x && p->x < (float) (stage + 1))
            inStage.add (p);
    return inStage;
}

EnvelopePoint* BreakpointEnvelope::getNextPoint (const EnvelopePoint* p) noexcept
{
    const int i = points.indexOf (const_cast<EnvelopePoint*> (p));
    if (i < 0)
        return nullptr;
    return i + 1 < points.size() ? points.getUnchecked (i + 1) : &endPoint;
}

EnvelopePoint* BreakpointEnvelope::getPreviousPoint (const EnvelopePoint* p) noexcept
{
    const int i = points.indexOf (const_cast<EnvelopePoint*> (p));
    if (i < 0)
        return nullptr;
    return i > 0 ? points.getUnchecked (i - 1) : &startPoint;
}

EnvelopePoint* BreakpointEnvelope::findSegmentStart (float x) noexcept
{
    const int stages = juce::jlimit (1, (int) maxStages, stageCount);
    // With 4 stages, x = 4 becomes 3.99999, so wholePart(x) is 3, a valid index into
    // firstPointOfStage; a non-finite x becomes 0.
    x = juce::jlimit (0.0f, (float) stages - 0.00001f, std::isfinite (x) ? x : 0.0f);

    // the search the evaluation does: the segment starts at the point before the first one not below x
    const int n = points.size();
    int i = juce::jlimit (0, n, firstPointOfStage[wholePart (x)]);
    while (i < n && x > points.getUnchecked (i)->x)
        ++i;
    return i >= 1 ? points.getUnchecked (i - 1) : &startPoint;
}

EnvelopePoint* BreakpointEnvelope::getSegmentEnd (const EnvelopePoint* segmentStart) noexcept
{
    // The start point is not in `points`, so getNextPoint would return null for it.
    if (segmentStart == &startPoint)
        return points.isEmpty() ? &endPoint : points.getFirst();
    return getNextPoint (segmentStart);
}

bool BreakpointEnvelope::holdsPoint (const EnvelopePoint* p) const noexcept
{
    // contains() scans the list linearly.
    return p != nullptr && (p == &startPoint || p == &endPoint || points.contains (const_cast<EnvelopePoint*> (p)));
}
