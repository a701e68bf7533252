#include "engine/envelope/EnvelopeRunner.h"

#include "engine/envelope/BreakpointEnvelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <xmmintrin.h>

void EnvelopeRunner::updateRate (int stage) noexcept
{
    // a stage never lasts less than one sample, so a zero or broken time cannot skip stages
    const float rate = 1.0f / (sampleRate * stageTime[stage]);
    stageRate[stage] = std::isfinite (rate) && rate > 0.0f ? std::min (rate, 1.0f) : 1.0f;
}

void EnvelopeRunner::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    for (int s = 0; s < 4; ++s)
        updateRate (s);
}

void EnvelopeRunner::setStageTime (int stage, float seconds) noexcept
{
    if (stage < 0 || stage > 3)
        return;
    stageTime[stage] = seconds;
    updateRate (stage);
}

void EnvelopeRunner::start (float startPosition) noexcept
{
    position = 0.0f;
    lastValue = envelope != nullptr ? envelope->evaluate (0.0f) : 0.0f;
    position = std::isfinite (startPosition) ? std::clamp (startPosition, 0.0f, endedPosition) : 0.0f;
    released = false;
    restarted();
}

void EnvelopeRunner::release() noexcept
{
    if (position < 3.0f)
    {
        releaseLevel = lastValue;
        position = 3.0f;
    }
    released = true;
    restarted();   // the release segment is rebuilt from the level just reached
}

/*  Inside one stage an advance only adds the stage's rate: no whole part changes, no loop wraps and
    no end is reached while the sum stays below the stage's limit (its end; the end position in a
    release; none in the loop's repeat above 3). So the four runners' positions come from plain runs
    of vector adds, a chain of one addition per sample, and a sample where any runner leaves its run
    takes the full advance, runner by runner. A run needs a position inside its stage and a rate above
    0 (which updateRate keeps), so that the sums only grow from the stage's start; a runner that
    stands still adds 0 under no limit. */
int EnvelopeRunner::advanceTogether (EnvelopeRunner* const runners[4], int moving, float* out, int count) noexcept
{
    alignas (16) float p[4], rate[4], limit[4];
    for (int k = 0; k < 4; ++k)
        p[k] = runners[k]->position;

    int j = 0;
    while (j < count)
    {
        for (int k = 0; k < 4; ++k)
        {
            const auto& r = *runners[k];
            const int stage = std::clamp ((int) p[k], 0, 3);
            rate[k] = 0.0f;
            limit[k] = std::numeric_limits<float>::infinity();
            if (((moving >> k) & 1) != 0)
            {
                const float stageRate = r.stageRate[stage];
                const bool plain = stageRate > 0.0f && p[k] >= (float) stage;
                rate[k] = plain ? stageRate : 0.0f;
                limit[k] = ! plain ? -std::numeric_limits<float>::infinity()
                                   : (stage < 3 ? (float) (stage + 1) : (r.released ? endedPosition : 3.0f));
            }
        }

        __m128 position = _mm_load_ps (p);
        const __m128 step = _mm_load_ps (rate), below = _mm_load_ps (limit);
        for (; j < count; ++j)
        {
            _mm_store_ps (out + 4 * j, position);
            const __m128 next = _mm_add_ps (position, step);
            if (_mm_movemask_ps (_mm_cmplt_ps (next, below)) != 0xf)
                break;
            position = next;
        }
        _mm_store_ps (p, position);
        if (j == count)
            break;

        // the full advance of this sample, the first runner first: its end stops the others
        if ((moving & 1) != 0)
            p[0] = runners[0]->nextPosition (p[0]);
        ++j;
        if ((moving & 1) != 0 && p[0] >= endedPosition)
            break;
        for (int k = 1; k < 4; ++k)
            if (((moving >> k) & 1) != 0)
                p[k] = runners[k]->nextPosition (p[k]);
    }

    for (int k = 0; k < 4; ++k)
        if (((moving >> k) & 1) != 0)
            runners[k]->position = p[k];
    return j;
}

/*  While released, the release segment is temporarily rebuilt so that it starts from the level the
    envelope had at the moment of release: the release point's value becomes that level and its bend
    control is moved so that it keeps the same relative place between start and end values. The point
    is restored right after the segment is located; the snapshot is private to the audio thread. The
    located segment keeps the rebuilt values, so the following samples inside it need no rebuild. */
void EnvelopeRunner::locate (float x, BreakpointEnvelope::Segment& out) noexcept
{
    if (! released)
    {
        envelope->refillSegment (x, out);
        return;
    }

    auto& snap = envelope->readerSnapshot();
    int stage = 0;
    x = BreakpointEnvelope::clampPosition (x, snap.stageCount, stage);

    EnvelopePoint* changed = nullptr;
    const int first = std::clamp (snap.firstPointOfStage[3], 0, snap.count);
    for (int i = first; i < snap.count; ++i)
    {
        if (snap.points[i].x >= 3.0f)
        {
            auto& p = snap.points[i];
            const float nextY = i + 1 < snap.count ? snap.points[i + 1].y : snap.endPoint.y;
            savedPoint = p;
            float ratio = (p.curveY - p.y) / (nextY - p.y);
            if (! std::isfinite (ratio))
                ratio = 0.0f;
            p.y = releaseLevel;
            p.curveY = std::clamp ((nextY - releaseLevel) * ratio + releaseLevel, curveYMin, curveYMax);
            changed = &p;
            break;
        }
    }

    // locate in this very copy: a refresh in between would restore the point into a newer snapshot
    BreakpointEnvelope::locate (snap.points, snap.count, snap.firstPointOfStage, stage, snap.startPoint,
                                snap.endPoint, x, out);
    out.owner = envelope;
    out.generation = envelope->readerGeneration;
    if (changed != nullptr)
        *changed = savedPoint;
}

float EnvelopeRunner::evaluateReleased() noexcept
{
    const auto& snap = envelope->readerSnapshot();
    int stage = 0;
    const float x = BreakpointEnvelope::clampPosition (position, snap.stageCount, stage);
    if (! segment.holds (*envelope, stage, x))
        locate (position, segment);
    return segment.valueAt (x);
}
