/*
 * Implements the out-of-line parts of SegmentLanes: resetting all four lanes, copying a located
 * segment into the per-field lane arrays, comparing two SegmentLanes bit for bit, and the AVX2 run
 * that evaluates two samples per step. takeSegment is the only place the arrays are filled from
 * segment[lane], and it bumps `taken`, as forget does, so segmentsTaken changes whenever any
 * lane's data may have. evaluateRunWide reads the same arrays as the inline holding and values.
 * For any pair of samples where a requested lane is stale or leaves its segment, it falls back to
 * evaluate, which refills through the caller's locate.
 */
#include "engine/envelope/SegmentLanes.h"

#include "engine/dsp/VectorPath.h"

#include <immintrin.h>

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
        // A stage of -1 never equals the clamped whole stage, which is at least 0, so a forgotten
        // lane holds no x even apart from being stale.
        stage[i] = -1.0f;
        above[i] = atMost[i] = x0[i] = curveX[i] = y0[i] = curveY[i] = y1[i] = 0.0f;
        width[i] = 1.0f;
    }
    // Every lane is stale, so the first evaluate refills all four.
    stale = 0xf;
    ++taken;
}

void SegmentLanes::takeSegment (int lane) noexcept
{
    ++taken;
    const auto& s = segment[lane];
    // Positions clamp to top, and the lane's stage is min(whole, top - 1). With two stages, x =
    // 2.0 clamps to 2, its whole part is 2 and the stage becomes 1, so the end of the last stage
    // belongs to the last stage.
    top[lane] = (float) std::clamp (envelope[lane]->readerStageCount(), 1, (int) BreakpointEnvelope::maxStages);
    stage[lane] = (float) s.stage;
    above[lane] = s.above;
    atMost[lane] = s.atMost;
    x0[lane] = s.prev.x;
    // Width may be zero or negative; values then uses t = 1, which gives y1.
    width[lane] = s.next.x - s.prev.x;
    curveX[lane] = s.prev.curveX;
    y0[lane] = s.prev.y;
    curveY[lane] = s.prev.curveY;
    y1[lane] = s.next.y;
}

int SegmentLanes::sameSegmentsAs (const SegmentLanes& other) const noexcept
{
    // The ten fields are compared as 32-bit integers, so the bit patterns must match: a NaN
    // matches itself and -0 differs from +0. The arrays are alignas(16), which _mm_load_si128
    // needs.
    const float* const mine[] { top, stage, above, atMost, x0, width, curveX, y0, curveY, y1 };
    const float* const theirs[] { other.top, other.stage, other.above, other.atMost, other.x0, other.width,
                                  other.curveX, other.y0, other.curveY, other.y1 };
    __m128i same = _mm_set1_epi32 (-1);
    for (size_t i = 0; i < std::size (mine); ++i)
        same = _mm_and_si128 (same, _mm_cmpeq_epi32 (_mm_load_si128 (reinterpret_cast<const __m128i*> (mine[i])),
                                                     _mm_load_si128 (reinterpret_cast<const __m128i*> (theirs[i]))));
    // This gives a bit per lane that matched in all ten fields, with lanes stale on either side
    // removed.
    return _mm_movemask_ps (_mm_castsi128_ps (same)) & ~(stale | other.stale);
}

namespace
{
    // Copies the four lane values into both halves, so the low sample and the high sample read the
    // same kept segments.
    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m256 twice (const float* lanes) noexcept
    {
        return _mm256_broadcast_ps (reinterpret_cast<const __m128*> (lanes));
    }

    // Same as segmentLanesClamped: x not above 0, or NaN, fails the mask and reads 0; anything
    // else is limited to top.
    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m256 clamped8 (__m256 x, __m256 top) noexcept
    {
        return _mm256_and_ps (_mm256_cmp_ps (x, _mm256_setzero_ps(), _CMP_GT_OQ), _mm256_min_ps (x, top));
    }
}

/*  Two samples side by side: the low four lanes are one sample's, the high four the next one's, each
    against the same kept segments, with the operations of holding and values lane for lane. */
VELTORA_AVX2_TWIN void SegmentLanes::evaluateRunWide (const float* positions, float* values, int count, Locate locate,
                                                      void* context, int lanes) noexcept
{
    // For example, lanes = 0b0011 gives outside = 0b11001100, so only the requested lanes of both
    // samples must hold.
    const int outside = ~(lanes | (lanes << 4)) & 0xff;   // lanes left alone count as holding
    // Adapts the function pointer and its context to the callable that evaluate takes.
    const auto refill = [locate, context] (int lane, float x) { locate (context, lane, x); };
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f), two = _mm256_set1_ps (2.0f);

    int j = 0;
    for (; j + 2 <= count; j += 2)
    {
        // A stale requested lane must be refilled, so the wide path is skipped.
        if ((stale & lanes) == 0)
        {
            const __m256 topLanes = twice (top);
            // Eight floats: sample j in the low half, sample j + 1 in the high half.
            const __m256 xc = clamped8 (_mm256_loadu_ps (positions + 4 * j), topLanes);
            const __m256 whole = _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (xc));
            const __m256 stageLanes = _mm256_min_ps (whole, _mm256_sub_ps (topLanes, one));
            const __m256 holds = _mm256_and_ps (_mm256_cmp_ps (stageLanes, twice (stage), _CMP_EQ_OQ),
                                                _mm256_and_ps (_mm256_cmp_ps (xc, twice (above), _CMP_GT_OQ),
                                                               _mm256_cmp_ps (xc, twice (atMost), _CMP_LE_OQ)));
            // The wide path is taken only if every requested lane holds its segment for both
            // samples.
            if ((_mm256_movemask_ps (holds) | outside) == 0xff)
            {
                const __m256 w = twice (width);
                const __m256 positive = _mm256_cmp_ps (w, zero, _CMP_GT_OQ);
                // The same operations in the same order as values(); blendv picks t where the
                // width is positive and 1 elsewhere, as the and/or there does.
                __m256 t = _mm256_div_ps (_mm256_sub_ps (xc, twice (x0)), w);
                t = _mm256_blendv_ps (one, t, positive);
                t = _mm256_min_ps (_mm256_max_ps (t, zero), one);
                const __m256 u = _mm256_add_ps (_mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (two, t), _mm256_sub_ps (one, t)),
                                                               twice (curveX)),
                                                _mm256_mul_ps (t, t));
                const __m256 v = _mm256_sub_ps (one, u);
                const __m256 y = _mm256_add_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_mul_ps (v, v), twice (y0)),
                                                               _mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (two, u), v), twice (curveY))),
                                                _mm256_mul_ps (_mm256_mul_ps (u, u), twice (y1)));
                _mm256_storeu_ps (values + 4 * j, y);
                continue;
            }
        }
        // Sample j goes first: evaluate may refill a lane for it, and sample j + 1 is then tested
        // against the new segment.
        evaluate (Float4::loadUnaligned (positions + 4 * j), lanes, refill).storeUnaligned (values + 4 * j);
        evaluate (Float4::loadUnaligned (positions + 4 * j + 4), lanes, refill).storeUnaligned (values + 4 * j + 4);
    }
    // An odd last sample is evaluated alone.
    for (; j < count; ++j)
        evaluate (Float4::loadUnaligned (positions + 4 * j), lanes, refill).storeUnaligned (values + 4 * j);
}
