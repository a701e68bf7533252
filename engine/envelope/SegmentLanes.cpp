#include "engine/envelope/SegmentLanes.h"

#include <algorithm>
#include <iterator>

using veltora::Float4;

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
    ++taken;
}

void SegmentLanes::takeSegment (int lane) noexcept
{
    ++taken;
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

int SegmentLanes::sameSegmentsAs (const SegmentLanes& other) const noexcept
{
    const float* const mine[] { top, stage, above, atMost, x0, width, curveX, y0, curveY, y1 };
    const float* const theirs[] { other.top, other.stage, other.above, other.atMost, other.x0, other.width,
                                  other.curveX, other.y0, other.curveY, other.y1 };
    __m128i same = _mm_set1_epi32 (-1);
    for (size_t i = 0; i < std::size (mine); ++i)
        same = _mm_and_si128 (same, _mm_cmpeq_epi32 (_mm_load_si128 (reinterpret_cast<const __m128i*> (mine[i])),
                                                     _mm_load_si128 (reinterpret_cast<const __m128i*> (theirs[i]))));
    return _mm_movemask_ps (_mm_castsi128_ps (same)) & ~(stale | other.stale);
}
