#pragma once

// Four-lane float vector used by every signal path of the engine: stereo pairs, the four equaliser
// bands, the four LFO lanes of a voice and the four lanes of the reverb each occupy one Float4.
// Everything here is header-only and inlined into the per-sample loops; only the aligned
// allocation lives in Float4.cpp.

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

#include "engine/dsp/LaneMaths.h"

namespace veltora
{

struct alignas (16) Float4
{
    __m128 v;

    Float4() noexcept : v (_mm_setzero_ps()) {}
    Float4 (__m128 x) noexcept : v (x) {}
    explicit Float4 (float scalar) noexcept : v (_mm_set1_ps (scalar)) {}
    Float4 (float l0, float l1, float l2, float l3) noexcept : v (_mm_setr_ps (l0, l1, l2, l3)) {}

    static Float4 zero() noexcept { return {}; }
    static Float4 one() noexcept { return Float4 (1.0f); }
    static Float4 load (const float* aligned16) noexcept { return _mm_load_ps (aligned16); }
    static Float4 loadUnaligned (const float* p) noexcept { return _mm_loadu_ps (p); }
    void store (float* aligned16) const noexcept { _mm_store_ps (aligned16, v); }
    void storeUnaligned (float* p) const noexcept { _mm_storeu_ps (p, v); }

    float get (int lane) const noexcept
    {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, v);
        return lanes[lane & 3];
    }
    float lane0() const noexcept { return _mm_cvtss_f32 (v); }
    float lane1() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }
    float lane2() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 2, 2, 2))); }
    float lane3() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 3, 3))); }

    Float4& operator+= (Float4 o) noexcept { v = _mm_add_ps (v, o.v); return *this; }
    Float4& operator-= (Float4 o) noexcept { v = _mm_sub_ps (v, o.v); return *this; }
    Float4& operator*= (Float4 o) noexcept { v = _mm_mul_ps (v, o.v); return *this; }
    Float4& operator/= (Float4 o) noexcept { v = _mm_div_ps (v, o.v); return *this; }
    Float4& operator+= (float s) noexcept { return *this += Float4 (s); }
    Float4& operator-= (float s) noexcept { return *this -= Float4 (s); }
    Float4& operator*= (float s) noexcept { return *this *= Float4 (s); }
    Float4& operator/= (float s) noexcept { return *this /= Float4 (s); }
};

//==================================================================================================
// arithmetic
inline Float4 operator+ (Float4 a, Float4 b) noexcept { return _mm_add_ps (a.v, b.v); }
inline Float4 operator- (Float4 a, Float4 b) noexcept { return _mm_sub_ps (a.v, b.v); }
inline Float4 operator* (Float4 a, Float4 b) noexcept { return _mm_mul_ps (a.v, b.v); }
inline Float4 operator/ (Float4 a, Float4 b) noexcept { return _mm_div_ps (a.v, b.v); }
inline Float4 operator+ (Float4 a, float s) noexcept { return a + Float4 (s); }
inline Float4 operator+ (float s, Float4 a) noexcept { return Float4 (s) + a; }
inline Float4 operator- (Float4 a, float s) noexcept { return a - Float4 (s); }
inline Float4 operator- (float s, Float4 a) noexcept { return Float4 (s) - a; }
inline Float4 operator* (Float4 a, float s) noexcept { return a * Float4 (s); }
inline Float4 operator* (float s, Float4 a) noexcept { return Float4 (s) * a; }
inline Float4 operator/ (Float4 a, float s) noexcept { return a / Float4 (s); }
inline Float4 operator- (Float4 a) noexcept { return _mm_xor_ps (a.v, _mm_set1_ps (-0.0f)); }

/** a × b + c */
inline Float4 multiplyAdd (Float4 a, Float4 b, Float4 c) noexcept { return a * b + c; }
inline Float4 sqrt (Float4 a) noexcept { return _mm_sqrt_ps (a.v); }
/** Truncates toward zero (float to integer and back). */
inline Float4 truncate (Float4 a) noexcept { return _mm_cvtepi32_ps (_mm_cvttps_epi32 (a.v)); }
inline Float4 abs (Float4 a) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v); }

//==================================================================================================
// comparison and selection
inline Float4 max (Float4 a, Float4 b) noexcept { return _mm_max_ps (a.v, b.v); }
inline Float4 min (Float4 a, Float4 b) noexcept { return _mm_min_ps (a.v, b.v); }
inline Float4 clamp (Float4 x, Float4 lo, Float4 hi) noexcept { return min (max (x, lo), hi); }

/** Lane masks (all bits set where the comparison holds). */
inline Float4 lessThan (Float4 a, Float4 b) noexcept { return _mm_cmplt_ps (a.v, b.v); }
inline Float4 lessOrEqual (Float4 a, Float4 b) noexcept { return _mm_cmple_ps (a.v, b.v); }
inline Float4 greaterThan (Float4 a, Float4 b) noexcept { return _mm_cmpgt_ps (a.v, b.v); }
inline Float4 greaterOrEqual (Float4 a, Float4 b) noexcept { return _mm_cmpge_ps (a.v, b.v); }

/** Lanes of `whereTrue` where the mask is set, of `whereFalse` elsewhere. */
inline Float4 select (Float4 mask, Float4 whereTrue, Float4 whereFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask.v, whereTrue.v), _mm_andnot_ps (mask.v, whereFalse.v));
}

/** Replaces the lanes of `a` by those of `b` where x < y. */
inline Float4 replaceWhereLess (Float4 a, Float4 b, Float4 x, Float4 y) noexcept { return select (lessThan (x, y), b, a); }
inline Float4 replaceWhereLessOrEqual (Float4 a, Float4 b, Float4 x, Float4 y) noexcept { return select (lessOrEqual (x, y), b, a); }
inline Float4 replaceWhereGreater (Float4 a, Float4 b, Float4 x, Float4 y) noexcept { return select (greaterThan (x, y), b, a); }
inline Float4 replaceWhereGreaterOrEqual (Float4 a, Float4 b, Float4 x, Float4 y) noexcept { return select (greaterOrEqual (x, y), b, a); }

inline bool allZero (Float4 a) noexcept
{
    return _mm_movemask_ps (_mm_cmpeq_ps (a.v, _mm_setzero_ps())) == 0xf;
}

//==================================================================================================
// wrapping
/** Adds b in the lanes where a lies below the threshold (wraps a read position up by the length). */
inline Float4 wrapUp (Float4 a, Float4 threshold, Float4 b) noexcept
{
    return _mm_add_ps (a.v, _mm_and_ps (_mm_cmplt_ps (a.v, threshold.v), b.v));
}

/** Subtracts b in the lanes where b <= a (wraps a phase or position down). */
inline Float4 wrapDown (Float4 a, Float4 b) noexcept
{
    return _mm_sub_ps (a.v, _mm_and_ps (_mm_cmple_ps (b.v, a.v), b.v));
}

//==================================================================================================
// lane rearrangement
inline Float4 broadcastLane0 (Float4 a) noexcept { return _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (0, 0, 0, 0)); }
inline Float4 broadcastLane2 (Float4 a) noexcept { return _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (2, 2, 2, 2)); }
/** (a1, a2, a3, a0) */
inline Float4 rotateLeft (Float4 a) noexcept { return _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (0, 3, 2, 1)); }
/** (q1, p1, q3, p3) */
inline Float4 interleaveOdd (Float4 p, Float4 q) noexcept
{
    const __m128 hi = _mm_unpackhi_ps (q.v, p.v); // q2 p2 q3 p3
    const __m128 lo = _mm_unpacklo_ps (q.v, p.v); // q0 p0 q1 p1
    return _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 2, 3, 2));
}
/** (p0, p1, q0, q1) */
inline Float4 joinLowHalves (Float4 p, Float4 q) noexcept { return _mm_movelh_ps (p.v, q.v); }
/** (a0, a1, a2, b3) */
inline Float4 lanes012With3 (Float4 a, Float4 b) noexcept
{
    const __m128 mask = _mm_castsi128_ps (_mm_setr_epi32 (-1, -1, -1, 0));
    return _mm_or_ps (_mm_and_ps (mask, a.v), _mm_andnot_ps (mask, b.v));
}
/** Moves every lane down by one (lane k takes lane k + 1) and fills lane 3 from lane 0 of `in`. */
inline Float4 shiftDownFillFrom (Float4 a, Float4 in) noexcept
{
    const __m128 shifted = _mm_castsi128_ps (_mm_srli_si128 (_mm_castps_si128 (a.v), 4)); // a1 a2 a3 0
    const __m128 top = _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (in.v), 12));   // 0 0 0 in0
    return _mm_or_ps (shifted, top);
}
/** Writes each of `count` integers into all lanes of one output vector. */
inline void broadcastIntegers (const int* values, Float4* out, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] = Float4 ((float) values[i]);
}

//==================================================================================================
// horizontal and gather
/** The sum of the four lanes, in every lane. */
inline Float4 horizontalSum (Float4 a) noexcept
{
    __m128 s = _mm_add_ps (a.v, _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (2, 3, 0, 1)));
    return _mm_add_ps (s, _mm_shuffle_ps (s, s, _MM_SHUFFLE (1, 0, 3, 2)));
}

/** Lane k of row index[k] of `rows`, for k = 0..3 (one delay tap per lane). */
inline Float4 gather (const Float4* rows, const int* index) noexcept
{
    const float* base = reinterpret_cast<const float*> (rows);
    return { base[index[0] * 4 + 0], base[index[1] * 4 + 1], base[index[2] * 4 + 2], base[index[3] * 4 + 3] };
}

//==================================================================================================
// transcendental functions: the Cephes single-precision approximations, four lanes at a time
namespace float4detail
{
    inline __m128 constant (float x) noexcept { return _mm_set1_ps (x); }
    inline __m128i constantInt (int x) noexcept { return _mm_set1_epi32 (x); }
    inline __m128 bits (int x) noexcept { return _mm_castsi128_ps (_mm_set1_epi32 (x)); }
}

/** e^x; the argument is clamped to ±88.37626 so the result never overflows. NaN stays NaN. */
inline Float4 exp (Float4 input) noexcept
{
    using namespace float4detail;
    // constant first: min/max return their second operand for NaN, so a NaN lane (pow of a
    // non-positive base) is carried through instead of being clamped to a huge finite value
    __m128 x = _mm_min_ps (constant (88.3762626647949f), input.v);
    x = _mm_max_ps (constant (-88.3762626647949f), x);

    // x = k·ln2 + r, k = floor (x·log2(e) + 0.5)
    __m128 fx = _mm_add_ps (_mm_mul_ps (x, constant (1.44269504088896341f)), constant (0.5f));
    __m128 tmp = _mm_cvtepi32_ps (_mm_cvttps_epi32 (fx));
    const __m128 tooBig = _mm_and_ps (_mm_cmpgt_ps (tmp, fx), constant (1.0f));
    fx = _mm_sub_ps (tmp, tooBig);

    x = _mm_sub_ps (x, _mm_mul_ps (fx, constant (0.693359375f)));
    x = _mm_sub_ps (x, _mm_mul_ps (fx, constant (-2.12194440e-4f)));

    const __m128 z = _mm_mul_ps (x, x);
    __m128 y = constant (1.9875691500E-4f);
    y = _mm_add_ps (_mm_mul_ps (y, x), constant (1.3981999507E-3f));
    y = _mm_add_ps (_mm_mul_ps (y, x), constant (8.3334519073E-3f));
    y = _mm_add_ps (_mm_mul_ps (y, x), constant (4.1665795894E-2f));
    y = _mm_add_ps (_mm_mul_ps (y, x), constant (1.6666665459E-1f));
    y = _mm_add_ps (_mm_mul_ps (y, x), constant (5.0000001201E-1f));
    y = _mm_add_ps (_mm_mul_ps (y, z), x);
    y = _mm_add_ps (y, constant (1.0f));

    __m128i k = _mm_cvttps_epi32 (fx);
    k = _mm_slli_epi32 (_mm_add_epi32 (k, constantInt (0x7f)), 23);
    return _mm_mul_ps (y, _mm_castsi128_ps (k));
}

/** The lane operations of SSE2 for the shared Cephes routines of LaneMaths.h. */
struct Sse2Lanes
{
    using F = __m128;
    using I = __m128i;
    static constexpr int width = 4;
    static F load (const float* aligned16) noexcept { return _mm_load_ps (aligned16); }
    static void store (float* aligned16, F a) noexcept { _mm_store_ps (aligned16, a); }
    /** The value of one sample in all four lanes. */
    static F broadcastQuads (const float* p) noexcept { return _mm_set1_ps (p[0]); }
    static F set (float x) noexcept { return _mm_set1_ps (x); }
    static I setInt (int x) noexcept { return _mm_set1_epi32 (x); }
    static F bits (int x) noexcept { return _mm_castsi128_ps (_mm_set1_epi32 (x)); }
    static F add (F a, F b) noexcept { return _mm_add_ps (a, b); }
    static F sub (F a, F b) noexcept { return _mm_sub_ps (a, b); }
    static F mul (F a, F b) noexcept { return _mm_mul_ps (a, b); }
    static F div (F a, F b) noexcept { return _mm_div_ps (a, b); }
    static F min (F a, F b) noexcept { return _mm_min_ps (a, b); }
    static F max (F a, F b) noexcept { return _mm_max_ps (a, b); }
    static F bitAnd (F a, F b) noexcept { return _mm_and_ps (a, b); }
    static F andNot (F a, F b) noexcept { return _mm_andnot_ps (a, b); }
    static F bitOr (F a, F b) noexcept { return _mm_or_ps (a, b); }
    static F bitXor (F a, F b) noexcept { return _mm_xor_ps (a, b); }
    static F lessThan (F a, F b) noexcept { return _mm_cmplt_ps (a, b); }
    static F lessOrEqual (F a, F b) noexcept { return _mm_cmple_ps (a, b); }
    static F greaterThan (F a, F b) noexcept { return _mm_cmpgt_ps (a, b); }
    static I truncateToInt (F a) noexcept { return _mm_cvttps_epi32 (a); }
    static F toFloat (I a) noexcept { return _mm_cvtepi32_ps (a); }
    static F asFloat (I a) noexcept { return _mm_castsi128_ps (a); }
    static I asInt (F a) noexcept { return _mm_castps_si128 (a); }
    static I addInt (I a, I b) noexcept { return _mm_add_epi32 (a, b); }
    static I subInt (I a, I b) noexcept { return _mm_sub_epi32 (a, b); }
    static I andInt (I a, I b) noexcept { return _mm_and_si128 (a, b); }
    static I andNotInt (I a, I b) noexcept { return _mm_andnot_si128 (a, b); }
    static I equalInt (I a, I b) noexcept { return _mm_cmpeq_epi32 (a, b); }
    static I shiftLeft29 (I a) noexcept { return _mm_slli_epi32 (a, 29); }
    static I shiftRight23 (I a) noexcept { return _mm_srli_epi32 (a, 23); }
};

/** Natural logarithm; NaN in lanes <= 0, denormal inputs are treated as the smallest normal number. */
inline Float4 log (Float4 input) noexcept { return lanemaths::log<Sse2Lanes> (input.v); }
/** Sine and cosine of any finite argument, within [-1, 1]. */
inline Float4 sin (Float4 input) noexcept { return lanemaths::sin<Sse2Lanes> (input.v); }
inline Float4 cos (Float4 input) noexcept { return lanemaths::cos<Sse2Lanes> (input.v); }

/** a^b = exp (b·log (a)); NaN where a <= 0. */
inline Float4 pow (Float4 a, Float4 b) noexcept { return exp (b * log (a)); }

/** 10^(x/20) */
inline Float4 decibelsToGain (Float4 x) noexcept { return exp (x * 0.115129255f); }

//==================================================================================================
// memory
/** n Float4 aligned to 16 bytes, zeroed; free with freeAligned. */
Float4* allocateFloat4 (size_t count);
/** n bytes aligned to 16 bytes, zeroed; free with freeAligned. */
void* allocateAligned (size_t bytes);
void freeAligned (void* block) noexcept;

} // namespace veltora
