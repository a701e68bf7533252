// Built with AVX2 enabled (and never FMA, which would change the rounding): called only when the
// processor has AVX2. This file includes nothing but plain declarations and its own templates, so no
// shared inline function is ever compiled here with wide instructions and then picked by the linker
// for code that runs on SSE2-only processors.

#include "engine/synth/VoiceControlsKernel.h"

#include <immintrin.h>

namespace
{
    /** The lane operations of LaneMaths.h on AVX2's eight lanes. */
    struct Avx2Lanes
    {
        using F = __m256;
        using I = __m256i;
        static constexpr int width = 8;
        static F load (const float* p) noexcept { return _mm256_loadu_ps (p); }
        static void store (float* p, F a) noexcept { _mm256_storeu_ps (p, a); }
        /** Two samples' values, each in four lanes. */
        static F broadcastQuads (const float* p) noexcept
        {
            return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_set1_ps (p[0])), _mm_set1_ps (p[1]), 1);
        }
        static F set (float x) noexcept { return _mm256_set1_ps (x); }
        static I setInt (int x) noexcept { return _mm256_set1_epi32 (x); }
        static F bits (int x) noexcept { return _mm256_castsi256_ps (_mm256_set1_epi32 (x)); }
        static F add (F a, F b) noexcept { return _mm256_add_ps (a, b); }
        static F sub (F a, F b) noexcept { return _mm256_sub_ps (a, b); }
        static F mul (F a, F b) noexcept { return _mm256_mul_ps (a, b); }
        static F div (F a, F b) noexcept { return _mm256_div_ps (a, b); }
        static F min (F a, F b) noexcept { return _mm256_min_ps (a, b); }
        static F max (F a, F b) noexcept { return _mm256_max_ps (a, b); }
        static F bitAnd (F a, F b) noexcept { return _mm256_and_ps (a, b); }
        static F andNot (F a, F b) noexcept { return _mm256_andnot_ps (a, b); }
        static F bitOr (F a, F b) noexcept { return _mm256_or_ps (a, b); }
        static F bitXor (F a, F b) noexcept { return _mm256_xor_ps (a, b); }
        // the ordered, non-signalling predicates of SSE's cmplt, cmple and cmpgt
        static F lessThan (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LT_OS); }
        static F lessOrEqual (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LE_OS); }
        static F greaterThan (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GT_OS); }
        static I truncateToInt (F a) noexcept { return _mm256_cvttps_epi32 (a); }
        static F toFloat (I a) noexcept { return _mm256_cvtepi32_ps (a); }
        static F asFloat (I a) noexcept { return _mm256_castsi256_ps (a); }
        static I asInt (F a) noexcept { return _mm256_castps_si256 (a); }
        static I addInt (I a, I b) noexcept { return _mm256_add_epi32 (a, b); }
        static I subInt (I a, I b) noexcept { return _mm256_sub_epi32 (a, b); }
        static I andInt (I a, I b) noexcept { return _mm256_and_si256 (a, b); }
        static I andNotInt (I a, I b) noexcept { return _mm256_andnot_si256 (a, b); }
        static I equalInt (I a, I b) noexcept { return _mm256_cmpeq_epi32 (a, b); }
        static I shiftLeft29 (I a) noexcept { return _mm256_slli_epi32 (a, 29); }
        static I shiftRight23 (I a) noexcept { return _mm256_srli_epi32 (a, 23); }
    };
}

void computeVoiceControlsAvx2 (VoiceControls& controls, int count) noexcept
{
    computeVoiceControlsWith<Avx2Lanes> (controls, count);
}
