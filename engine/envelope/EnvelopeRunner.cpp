#include "engine/envelope/EnvelopeRunner.h"

#include "engine/envelope/BreakpointEnvelope.h"

#include <algorithm>
#include <cmath>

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
    release; none in the loop's repeat above 3). So the positions come from a plain run of adds, a
    chain of one addition per sample, and every sample that leaves the run takes the full advance.
    The run needs a position inside its stage and a rate above 0 (which updateRate keeps), so that
    the sums only grow from the stage's start. */
int EnvelopeRunner::advancePositions (float* out, int stride, int count, bool stopAtEnd) noexcept
{
    float p = position;
    int j = 0;
    while (j < count)
    {
        const int stage = std::clamp ((int) p, 0, 3);
        const float rate = stageRate[stage];
        if (rate > 0.0f && p >= (float) stage)
        {
            const float limit = stage < 3 ? (float) (stage + 1) : (released ? endedPosition : 3.0f);
            for (; j < count; ++j)
            {
                out[j * stride] = p;
                const float q = p + rate;
                if (! (q < limit))
                    break;
                p = q;
            }
            if (j == count)
                break;
        }
        else
        {
            out[j * stride] = p;
        }

        p = nextPosition (p);
        ++j;
        if (stopAtEnd && p >= endedPosition)
            break;
    }
    position = p;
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
