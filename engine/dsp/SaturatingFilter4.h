#pragma once

#include "engine/dsp/Float4.h"
#include "engine/dsp/SaturatingFilter.h"

namespace veltora
{

/** Runs the saturating filters of up to eight voices side by side, one voice per vector lane.

    One filter alone is a recurrence bound by latency: every sample waits for the last stage of the
    sample before it, through a table lookup and ten dependent multiply-adds, so the processor's units
    sit idle most of the time. Four independent voices in the lanes of one vector (their left and right
    channels as two vectors) fill those idle slots, at about the cost of one voice. On the AVX2 path
    the two channels share a vector of eight lanes and two such groups run interleaved.

    Each lane does exactly the operations SaturatingFilter::tickStereo does, in the same order and in
    single precision, with the same interpolated tanh table; only the pole arrives ready (the voice
    takes it from SaturatingFilter::poleOf), so on the baseline path a voice sounds the same to the bit
    whichever way it is filtered (on the AVX2 path, which fuses multiply-adds, within float rounding).
    The lane's settings and states are read from its voice's filter before a run and written back after
    it, so voices can join and leave the groups from one block to the next.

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

    /** The voices one call filters: two groups of four lanes. */
    static constexpr int maxVoices = 8;

    /** Filters `count` frames of `numVoices` voices (1 to maxVoices) in place: voice k runs filters[k]
        (prepared for two channels) over frames[k][0 .. count - 1]; voices 0 to 3 and 4 to 7 are the
        lanes of two groups. */
    void process (SaturatingFilter* const filters[], Frame* const frames[], int numVoices, int count) noexcept;

    /** The saturation of four values at once; exactly the filter's own tanh table per lane. */
    Float4 saturate (Float4 v) const noexcept
    {
        __m128i whole;
        const __m128 fraction = tableFraction (v, whole);

        alignas (16) int i[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (i), whole);
        const auto pair = [this] (int k) { return reinterpret_cast<const __m64*> (&table[k]); };
        const __m128 p01 = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pair (i[0])), pair (i[1]));
        const __m128 p23 = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pair (i[2])), pair (i[3]));
        const __m128 value = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 step = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (3, 1, 3, 1));
        return _mm_add_ps (value, _mm_mul_ps (fraction, step));
    }

    /** A filter's settings on the lanes: the drives and gains of the input and the feedback, and the
        output mix of the five nodes. */
    struct Settings
    {
        Float4 k0, k4, k8, k12, compensation, mix[5];
    };

    /** One voice's two channels side by side (left in lane 0, right in lane 1; lanes 2 and 3 run on
        silence): for a voice filtered alone, whose two channels are otherwise two scalar chains. */
    struct Pair
    {
        Float4 states[5];
        Settings settings;
    };
    /** `filter`'s settings and the states of its two channels (prepared for two channels). */
    static void loadPair (const SaturatingFilter& filter, Pair& pair) noexcept;
    static void storePair (const Pair& pair, SaturatingFilter& filter) noexcept;

    /** One frame of a voice filtered alone, in place: lane for lane the operations of
        SaturatingFilter::tickStereoAtPole, so the same to the bit where it is built for the baseline. */
    void tickPair (Pair& p, Frame& frame) const noexcept
    {
        const __m128 in = _mm_load_ps (&frame.left);
        const Float4 e (_mm_shuffle_ps (in, in, _MM_SHUFFLE (2, 2, 2, 2)));
        const Float4 a = (Float4 (1.0f) - e) * Float4 (3.0f / 13.0f);
        const Float4 b = (Float4 (1.0f) - e) * Float4 (10.0f / 13.0f);
        const Float4 fourR = Float4 (4.0f) * Float4 (_mm_shuffle_ps (in, in, _MM_SHUFFLE (3, 3, 3, 3)));
        const Float4 out = tickLanes (_mm_movelh_ps (in, _mm_setzero_ps()), e, a, b, fourR, p.states, p.settings,
                                      [this] (Float4 v) noexcept { return saturatePair (v); });
        _mm_storel_pi (reinterpret_cast<__m64*> (&frame.left), out.v);
    }

private:
    /** process on the AVX2 path (see VectorPath). */
    void processWide (SaturatingFilter* const filters[], Frame* const frames[], int numVoices, int count) noexcept;
    void processLanes (SaturatingFilter* const filters[], Frame* const frames[], int numLanes, int count) noexcept;

    // Each table point with its step to the next point (the guard point repeats the last), so that one
    // 64-bit load fetches both ends of an interpolation.
    struct Point
    {
        float value, step;
    };
    static constexpr int tablePoints = SaturatingFilter::saturationPoints;
    static constexpr float tableStart = SaturatingFilter::saturationStart, tableEnd = SaturatingFilter::saturationEnd;
    /** One sample of one channel on every lane: the operations of SaturatingFilter::tickWith, in their
        order, with the states `s` advanced in place; `saturate` is the lanes' tanh table. */
    template <typename Saturate>
    static Float4 tickLanes (Float4 x, Float4 e, Float4 a, Float4 b, Float4 fourR, Float4 (&s)[5], const Settings& k,
                             Saturate&& saturate) noexcept
    {
        const Float4 u = saturate (k.k0 * x) * k.k8;
        const Float4 n0 = u - fourR * (saturate (k.k4 * s[4]) * k.k12 - k.compensation * u);
        const Float4 n1 = a * s[0] + e * s[1] + b * n0;
        const Float4 n2 = a * s[1] + e * s[2] + b * n1;
        const Float4 n3 = a * s[2] + e * s[3] + b * n2;
        const Float4 n4 = a * s[3] + e * s[4] + b * n3;
        s[0] = n0;
        s[1] = n1;
        s[2] = n2;
        s[3] = n3;
        s[4] = n4;
        return k.mix[0] * n0 + k.mix[1] * n1 + k.mix[2] * n2 + k.mix[3] * n3 + k.mix[4] * n4;
    }

    /** The table position of four values: the whole point below each, and the fraction towards the next. */
    __m128 tableFraction (Float4 v, __m128i& whole) const noexcept
    {
        // min before max, with the operands in this order, as the single filter's clamp: NaN lands on
        // the top end of the table instead of indexing outside it
        const __m128 clamped = _mm_max_ps (_mm_min_ps (v.v, _mm_set1_ps (tableEnd)), _mm_set1_ps (tableStart));
        const __m128 index = _mm_add_ps (_mm_mul_ps (clamped, _mm_set1_ps (scaler)), _mm_set1_ps (offset));
        whole = _mm_cvttps_epi32 (index);
        return _mm_sub_ps (index, _mm_cvtepi32_ps (whole));
    }

    /** saturate for lanes 0 and 1 (lanes 2 and 3 hold no meaning). */
    Float4 saturatePair (Float4 v) const noexcept
    {
        __m128i whole;
        const __m128 fraction = tableFraction (v, whole);
        const int i0 = _mm_cvtsi128_si32 (whole), i1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (whole, _MM_SHUFFLE (1, 1, 1, 1)));
        const __m128 p01 = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (&table[i0])),
                                         reinterpret_cast<const __m64*> (&table[i1]));
        const __m128 value = _mm_shuffle_ps (p01, p01, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 step = _mm_shuffle_ps (p01, p01, _MM_SHUFFLE (3, 1, 3, 1));
        return _mm_add_ps (value, _mm_mul_ps (fraction, step));
    }

    Point table[tablePoints + 1];
    float scaler = 0.0f, offset = 0.0f;
};

} // namespace veltora
