#pragma once

#include "engine/dsp/Float4.h"
#include "engine/dsp/SaturatingFilter.h"

namespace veltora
{

/** Runs the saturating filters of up to four voices side by side, one voice per vector lane.

    One filter alone is a recurrence bound by latency: every sample waits for the last stage of the
    sample before it, through a table lookup and ten dependent multiply-adds, so the processor's units
    sit idle most of the time. Four independent voices in the lanes of one vector (their left and right
    channels as two vectors) fill those idle slots, at about the cost of one voice.

    Each lane does exactly the operations SaturatingFilter::tickStereo does, in the same order and in
    single precision, with the same interpolated tanh table; only the pole arrives ready (the voice
    takes it from SaturatingFilter::poleOf), so a voice sounds the same to the bit whichever way it is
    filtered. The lane's settings and states are read from its voice's filter before a run and written
    back after it, so voices can join and leave the groups from one block to the next.

    Audio thread only; nothing here allocates. */
class SaturatingFilter4
{
public:
    /** One sample of one voice as the filter reads it; left and right are replaced by the output. */
    struct alignas (16) Frame
    {
        float left, right, pole, resonance;
    };

    SaturatingFilter4();

    /** Filters `count` frames of `numLanes` voices (1 to 4) in place: lane k runs filters[k] (prepared
        for two channels) over frames[k][0 .. count - 1]. */
    void process (SaturatingFilter* const filters[], Frame* const frames[], int numLanes, int count) noexcept;

    /** The saturation of four values at once; exactly the filter's own tanh table per lane. */
    Float4 saturate (Float4 v) const noexcept;

private:
    // Each table point with its step to the next point (the guard point repeats the last), so that one
    // 64-bit load fetches both ends of an interpolation.
    struct Point
    {
        float value, step;
    };
    static constexpr int tablePoints = SaturatingFilter::saturationPoints;
    static constexpr float tableStart = SaturatingFilter::saturationStart, tableEnd = SaturatingFilter::saturationEnd;
    Point table[tablePoints + 1];
    float scaler = 0.0f, offset = 0.0f;
};

} // namespace veltora
