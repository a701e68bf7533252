#include "engine/envelope/SegmentLanes.h"

#include <algorithm>

using veltora::Float4;

namespace
{
    __m128 clampedPosition (__m128 x, __m128 top) noexcept
    {
        // as BreakpointEnvelope::clampPosition: not above 0 (or not a number) reads 0, beyond the end reads the end
        return _mm_and_ps (_mm_cmpgt_ps (x, _mm_setzero_ps()), _mm_min_ps (x, top));
    }
}

void SegmentLanes::forget() noexcept
{
    for (int i = 0; i < 4; ++i)
    {
        envelope[i] = nullptr;
        segment[i].invalidate();
        epoch[i] = 0;
        top[i] = 1.0f;
        stage[i] = -1.0f;
        above[i] = atMost[i] = x0[i] = curveX[i] = y0[i] = curveY[i] = y1[i] = 0.0f;
        width[i] = 1.0f;
    }
    stale = 0xf;
}

void SegmentLanes::takeSegment (int lane) noexcept
{
    const auto& s = segment[lane];
    top[lane] = (float) std::clamp (envelope[lane]->readerStageCount(), 1, (int) BreakpointEnvelope::maxStages);
    stage[lane] = (float) s.stage;
    above[lane] = s.above;
    atMost[lane] = s.atMost;
    x0[lane] = s.prev.x;
    width[lane] = s.next.x - s.prev.x;
    curveX[lane] = s.prev.curveX;
    y0[lane] = s.prev.y;
    curveY[lane] = s.prev.curveY;
    y1[lane] = s.next.y;
}

int SegmentLanes::holding (Float4 x) const noexcept
{
    const __m128 topLanes = _mm_load_ps (top);
    const __m128 xc = clampedPosition (x.v, topLanes);
    const __m128 whole = _mm_cvtepi32_ps (_mm_cvttps_epi32 (xc));
    const __m128 stageLanes = _mm_min_ps (whole, _mm_sub_ps (topLanes, _mm_set1_ps (1.0f)));
    const __m128 holds = _mm_and_ps (_mm_cmpeq_ps (stageLanes, _mm_load_ps (stage)),
                                     _mm_and_ps (_mm_cmpgt_ps (xc, _mm_load_ps (above)),
                                                 _mm_cmple_ps (xc, _mm_load_ps (atMost))));
    return _mm_movemask_ps (holds);
}

Float4 SegmentLanes::values (Float4 x) const noexcept
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 xc = clampedPosition (x.v, _mm_load_ps (top));
    const __m128 w = _mm_load_ps (width);
    const __m128 positive = _mm_cmpgt_ps (w, zero);
    __m128 t = _mm_div_ps (_mm_sub_ps (xc, _mm_load_ps (x0)), w);
    t = _mm_or_ps (_mm_and_ps (positive, t), _mm_andnot_ps (positive, one));
    t = _mm_min_ps (_mm_max_ps (t, zero), one);

    const Float4 tt (t);
    const Float4 u = 2.0f * tt * (1.0f - tt) * Float4::load (curveX) + tt * tt;
    const Float4 v = 1.0f - u;
    return v * v * Float4::load (y0) + 2.0f * u * v * Float4::load (curveY) + u * u * Float4::load (y1);
}
