#include "engine/envelope/SegmentLanes.h"

#include <algorithm>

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
