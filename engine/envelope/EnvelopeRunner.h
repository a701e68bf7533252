#pragma once

#include "engine/envelope/BreakpointEnvelope.h"
#include "engine/envelope/EnvelopePoint.h"

#include <algorithm>

/** A voice's position in a four-stage BreakpointEnvelope: attack [0, 1), decay [1, 2), loop [2, 3)
    repeating while the note is held, release [3, 3.9999); 3.9999 means ended. Audio thread only. */
class EnvelopeRunner
{
public:
    static constexpr float endedPosition = 3.9999f;

    EnvelopeRunner() noexcept { setSampleRate (sampleRate); }

    void setEnvelope (BreakpointEnvelope* e) noexcept { envelope = e; restarted(); }
    BreakpointEnvelope* getEnvelope() const noexcept { return envelope; }

    void setSampleRate (float rate) noexcept;
    void setStageTime (int stage, float seconds) noexcept;

    void start (float startPosition) noexcept;
    void release() noexcept;
    void end() noexcept { position = endedPosition; }
    /** One sample: the value at the current position, then the advance. */
    float step() noexcept;

    /** For readers that evaluate several runners at once: the segment holding x (clamped as the
        curve clamps it), rebuilt from the release level while released; the value at the position
        must then be handed to advance() in place of step(). */
    void locate (float x, BreakpointEnvelope::Segment& out) noexcept;
    void advance (float valueAtPosition) noexcept;
    /** Four runners side by side (runner k in lane k): the positions of the next `count` samples,
        each taken before its advance, into out[4j + k]; each runner in `moving` (a bit per lane)
        advances past them as advance() would, the others stand still. lastValue is left to the
        caller, who evaluates the positions later. The sample whose advance ends runner 0 is the last
        one, and the other runners do not advance on it. Returns the samples advanced. */
    static int advanceTogether (EnvelopeRunner* const runners[4], int moving, float* out, int count) noexcept;
    /** Changes whenever the runner starts, releases or changes envelope: segments located before are stale. */
    uint32_t getEpoch() const noexcept { return epoch; }

    float getPosition() const noexcept { return position; }
    bool isEnded() const noexcept { return position >= endedPosition; }
    bool isInRelease() const noexcept { return position >= 3.0f; }

    EnvelopePoint savedPoint;
    float curveYMin = 0.0f;
    float curveYMax = 1.0f;
    float releaseLevel = 0.0f;
    bool released = false;
    float lastValue = 0.0f;
    float position = endedPosition;
    BreakpointEnvelope* envelope = nullptr;
    float sampleRate = 44100.0f;
    float stageTime[4] { 0.01f, 0.2f, 1.0f, 0.1f };
    float stageRate[4] {};
    BreakpointEnvelope::Segment segment;   // the last segment evaluated (the release one rebuilt when released)

private:
    void updateRate (int stage) noexcept;
    float nextPosition (float from) const noexcept;
    void restarted() noexcept { segment.invalidate(); ++epoch; }
    uint32_t epoch = 0;
    /** The value at the position with the release segment rebuilt from the level at release. */
    float evaluateReleased() noexcept;
};

//==================================================================================================
// Inline because every voice steps four runners per sample; the release rebuild stays out of line.
inline float EnvelopeRunner::step() noexcept
{
    if (envelope == nullptr)
        return 0.0f;

    const float value = released ? evaluateReleased() : envelope->evaluate (position, segment);
    advance (value);
    return value;
}

inline float EnvelopeRunner::nextPosition (float p) const noexcept
{
    const int stage = std::clamp ((int) p, 0, 3);
    p += stageRate[stage];
    if ((int) p != stage)
        p = (float) (int) p;

    if (! released)
    {
        if (p >= 3.0f)
            p -= 1.0f;
    }
    else if (p >= endedPosition)
    {
        p = endedPosition;
    }
    return p;
}

inline void EnvelopeRunner::advance (float value) noexcept
{
    lastValue = value;
    position = nextPosition (position);
}
