#pragma once

#include "engine/dsp/Float4.h"
#include "engine/envelope/BreakpointEnvelope.h"

#include <cstdint>

/*  Four curve readers side by side, one per vector lane: each lane keeps the segment its reader
    evaluated last, laid out so that the four segments' two Bezier steps run as one set of vector
    operations. A lane is refilled (by the caller's refill, which may rebuild a segment as a released
    envelope runner does) when its position leaves the kept segment or the lane was marked stale.

    Whether a kept segment still belongs to its curve (the curve republished, its reader restarted
    with a new epoch, or the lane given another curve) is asked once per block in checkKept, and by
    the owner's markStale, rather than on every sample: a curve changes between blocks (an edit
    published meanwhile is taken at the next block), and a runner starts or releases only between
    them. The lanes compute exactly what BreakpointEnvelope computes for one position, operation for
    operation, so the values are the same to the bit. Audio thread only. */
class SegmentLanes
{
public:
    SegmentLanes() noexcept { forget(); }

    /** Drops every kept segment. */
    void forget() noexcept;

    /** Marks stale the lanes (of `lanes`) whose kept segment no longer belongs to their curve: the
        curve was republished, another curve was given, or the reader restarted (a changed epoch;
        `epochs` may be null). Once per block, before the lanes are evaluated. */
    void checkKept (int lanes, const uint32_t* epochs) noexcept
    {
        for (int i = 0; i < 4; ++i)
            if ((lanes >> i) & 1)
            {
                const uint32_t e = epochs != nullptr ? epochs[i] : 0u;
                if (envelope[i] == nullptr || segment[i].owner != envelope[i]
                    || segment[i].generation != envelope[i]->refreshedGeneration() || epoch[i] != e)
                    stale |= 1 << i;
                epoch[i] = e;
            }
    }

    /** The lane reads another curve (or its reader restarted) from the next evaluation on. */
    void markStale (int lane) noexcept { stale |= 1 << lane; }

    /** The curves at x in the lanes set in `lanes`; other lanes hold no meaning. `refill (lane, x)`
        must fill `segment[lane]` for x (owner and generation included). */
    template <typename Refill>
    veltora::Float4 evaluate (veltora::Float4 x, int lanes, Refill&& refill) noexcept
    {
        const int missed = lanes & (stale | ~holding (x));
        if (missed != 0)
        {
            alignas (16) float xs[4];
            x.store (xs);
            for (int i = 0; i < 4; ++i)
                if ((missed >> i) & 1)
                {
                    refill (i, xs[i]);
                    takeSegment (i);
                }
            stale &= ~missed;
        }
        return values (x);
    }

    /** A refill for evaluateRunWide: fills segment[lane] for x, as evaluate's refill does. */
    using Locate = void (*) (void* context, int lane, float x);
    /** The Locate of lanes that read their curves directly (`lanes`: the SegmentLanes): the lane's
        envelope finds the segment. */
    static void locateOnCurve (void* lanes, int lane, float x) noexcept
    {
        auto& l = *static_cast<SegmentLanes*> (lanes);
        l.envelope[lane]->refillSegment (x, l.segment[lane]);
    }

    /** evaluate of the lanes in `lanes` for `count` samples in a row (positions and values four per
        sample; other lanes' values hold no meaning), on the AVX2 path: two samples per step of eight
        lanes while every lane holds its segment, sample by sample around a refill. Call it only where
        VectorPath::active() is avx2. */
    void evaluateRunWide (const float* positions, float* values, int count, Locate locate, void* context,
                          int lanes = 0xf) noexcept;

    /** The lanes whose kept segment matches `other`'s lane to the bit (and is not stale), so that
        both give the same value for the same x. */
    int sameSegmentsAs (const SegmentLanes& other) const noexcept;
    /** Counts the segments taken (and forget()): while it stays, no lane's segment changed. */
    uint32_t segmentsTaken() const noexcept { return taken; }
    int staleLanes() const noexcept { return stale; }

    BreakpointEnvelope* envelope[4] {};
    BreakpointEnvelope::Segment segment[4];

private:
    void takeSegment (int lane) noexcept;
    /** The lanes (a bit each) whose kept segment holds the clamped x. */
    int holding (veltora::Float4 x) const noexcept;
    veltora::Float4 values (veltora::Float4 x) const noexcept;

    uint32_t epoch[4] {};
    uint32_t taken = 0;
    int stale = 0xf;
    alignas (16) float top[4], stage[4], above[4], atMost[4], x0[4], width[4], curveX[4], y0[4], curveY[4], y1[4];
};

inline __m128 segmentLanesClamped (__m128 x, __m128 top) noexcept
{
    // as BreakpointEnvelope::clampPosition: not above 0 (or not a number) reads 0, beyond the end reads the end
    return _mm_and_ps (_mm_cmpgt_ps (x, _mm_setzero_ps()), _mm_min_ps (x, top));
}

// inline: the voice and its layer reader evaluate several curve lanes every sample
inline int SegmentLanes::holding (veltora::Float4 x) const noexcept
{
    const __m128 topLanes = _mm_load_ps (top);
    const __m128 xc = segmentLanesClamped (x.v, topLanes);
    const __m128 whole = _mm_cvtepi32_ps (_mm_cvttps_epi32 (xc));
    const __m128 stageLanes = _mm_min_ps (whole, _mm_sub_ps (topLanes, _mm_set1_ps (1.0f)));
    const __m128 holds = _mm_and_ps (_mm_cmpeq_ps (stageLanes, _mm_load_ps (stage)),
                                     _mm_and_ps (_mm_cmpgt_ps (xc, _mm_load_ps (above)),
                                                 _mm_cmple_ps (xc, _mm_load_ps (atMost))));
    return _mm_movemask_ps (holds);
}

inline veltora::Float4 SegmentLanes::values (veltora::Float4 x) const noexcept
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 xc = segmentLanesClamped (x.v, _mm_load_ps (top));
    const __m128 w = _mm_load_ps (width);
    const __m128 positive = _mm_cmpgt_ps (w, zero);
    __m128 t = _mm_div_ps (_mm_sub_ps (xc, _mm_load_ps (x0)), w);
    t = _mm_or_ps (_mm_and_ps (positive, t), _mm_andnot_ps (positive, one));
    t = _mm_min_ps (_mm_max_ps (t, zero), one);

    const veltora::Float4 tt (t);
    const veltora::Float4 u = 2.0f * tt * (1.0f - tt) * veltora::Float4::load (curveX) + tt * tt;
    const veltora::Float4 v = 1.0f - u;
    return v * v * veltora::Float4::load (y0) + 2.0f * u * v * veltora::Float4::load (curveY) + u * u * veltora::Float4::load (y1);
}
