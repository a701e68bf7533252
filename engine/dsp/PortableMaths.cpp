#include "engine/dsp/PortableMaths.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace veltora
{

namespace
{
    /** A function's argument and the exact float the instrument has always played for it. */
    struct PlayedRatio
    {
        float octaves, ratio;
    };

    // The pitch-bend exponents (semitones 0..12 of bend range times the wheel's 16384 positions, over 12)
    // whose ratio the instrument has always played one float step away from the correctly rounded 2^x:
    // the library it was first built with rounded those few the other way. A phase that drifts by one
    // step per sample is audible as a changed rendering, so they keep their old values. The note numbers'
    // exponents have none. Sorted by exponent.
    constexpr PlayedRatio playedRatios[] = {
        { -0x1.d4p-1f, 0x1.0fb66cp-1f }, { -0x1.99dp-1f, 0x1.25fb72p-1f }, { -0x1.8aep-1f, 0x1.2bfcdep-1f },
        { -0x1.55ed56p-1f, 0x1.4247d8p-1f }, { -0x1.553aaap-1f, 0x1.4295d6p-1f }, { -0x1.36a2aap-1f, 0x1.503a06p-1f },
        { -0x1.16ep-1f, 0x1.5effb2p-1f }, { -0x1.0b8d56p-1f, 0x1.646bb4p-1f }, { -0x1.e9ed56p-2f, 0x1.6f7d14p-1f },
        { -0x1.e858p-2f, 0x1.6fe1f6p-1f }, { -0x1.e85p-2f, 0x1.6fe3f4p-1f }, { -0x1.dbfp-2f, 0x1.72fc2ep-1f },
        { -0x1.538p-2f, 0x1.96e11ap-1f }, { -0x1.4d9p-2f, 0x1.988494p-1f }, { -0x1.349p-2f, 0x1.9f7d68p-1f },
        { -0x1.345d56p-2f, 0x1.9f8ba8p-1f }, { -0x1.2c7556p-2f, 0x1.a1c68p-1f }, { -0x1.2bc2aap-2f, 0x1.a1f90ap-1f },
        { -0x1.e68556p-3f, 0x1.b2448cp-1f }, { -0x1.a16aaap-3f, 0x1.bc8b54p-1f }, { -0x1.89fp-3f, 0x1.c01748p-1f },
        { -0x1.885556p-3f, 0x1.c05594p-1f }, { -0x1.715p-3f, 0x1.c3d752p-1f }, { -0x1.2afp-3f, 0x1.cebb82p-1f },
        { -0x1.1c1p-3f, 0x1.d11164p-1f }, { -0x1.c8d556p-4f, 0x1.d9e8e4p-1f }, { -0x1.7e1556p-5f, 0x1.efb652p-1f },
        { -0x1.7ep-8f, 0x1.fdef82p-1f }, { 0x1.55aaaap-5f, 0x1.078242p+0f }, { 0x1.775556p-5f, 0x1.0842bp+0f },
        { 0x1.23caaap-4f, 0x1.0cf54ep+0f }, { 0x1.6p-4f, 0x1.0fb66cp+0f }, { 0x1.0bd556p-3f, 0x1.184a52p+0f },
        { 0x1.253p-3f, 0x1.1ab4b4p+0f }, { 0x1.2dcaaap-3f, 0x1.1b87c4p+0f }, { 0x1.676p-3f, 0x1.211c3cp+0f },
        { 0x1.8b7p-3f, 0x1.24a91ep+0f }, { 0x1.98cp-3f, 0x1.25fb72p+0f }, { 0x1.d48p-3f, 0x1.2bfcdep+0f },
        { 0x1.2a8aaap-2f, 0x1.3954cap+0f }, { 0x1.56fp-2f, 0x1.42e3e6p+0f }, { 0x1.5add56p-2f, 0x1.43bfecp+0f },
        { 0x1.8a6556p-2f, 0x1.4e55dcp+0f }, { 0x1.95eaaap-2f, 0x1.50f3fp+0f }, { 0x1.cc8aaap-2f, 0x1.5da52ap+0f },
        { 0x1.d00aaap-2f, 0x1.5e7978p+0f }, { 0x1.d24p-2f, 0x1.5effb2p+0f }, { 0x1.0acd56p-1f, 0x1.6f5f3cp+0f },
        { 0x1.0bd8p-1f, 0x1.6fe3f4p+0f }, { 0x1.1208p-1f, 0x1.72fc2ep+0f }, { 0x1.564p-1f, 0x1.96e11ap+0f },
        { 0x1.888156p-1f, 0x1.b38666p+0f }, { 0x1.8bad56p-1f, 0x1.b56634p+0f }, { 0x1.a61156p-1f, 0x1.c54f1cp+0f },
        { 0x1.ab3956p-1f, 0x1.c87c04p+0f }
    };

    // glibc's tanhf at the saturation table's points where it is not the correctly rounded tanh; sorted.
    constexpr PlayedRatio tabulatedTanhs[] = {
        { -0x1.152a54p+1f, -0x1.f2b374p-1f }, { -0x1.d9b368p+0f, -0x1.e7501cp-1f }, { -0x1.cf9f4p-1f, -0x1.701cfap-1f },
        { -0x1.7efep-1f, -0x1.449824p-1f }, { -0x1.060c2p-1f, -0x1.e2aafp-2f }, { -0x1.6ad5ap-2f, -0x1.5c6024p-2f },
        { -0x1.e3c78p-4f, -0x1.e18accp-4f }, { -0x1.4285p-5f, -0x1.425a6p-5f }, { 0x1.4285p-5f, 0x1.425a6p-5f },
        { 0x1.e3c78p-4f, 0x1.e18accp-4f }, { 0x1.6ad5ap-2f, 0x1.5c6024p-2f }, { 0x1.060c2p-1f, 0x1.e2aafp-2f },
        { 0x1.7efep-1f, 0x1.449824p-1f }, { 0x1.cf9f4p-1f, 0x1.701cfap-1f }, { 0x1.b162c8p+0f, 0x1.de790cp-1f },
        { 0x1.d9b368p+0f, 0x1.e7501cp-1f }, { 0x1.152a54p+1f, 0x1.f2b374p-1f }
    };

    template <size_t n>
    const PlayedRatio* findExact (const PlayedRatio (&table)[n], float x) noexcept
    {
        const auto* found = std::lower_bound (std::begin (table), std::end (table), x,
                                              [] (const PlayedRatio& r, float v) { return r.octaves < v; });
        return found != std::end (table) && found->octaves == x ? found : nullptr;
    }

    /*  glibc's expf (Arm's optimized routines), step for step in plain double arithmetic, which both
        platforms evaluate alike (no fused multiply-adds: this file is built for the baseline processor).
        x·32/ln2 = k + r with integer k and |r| <= 1/2; e^x = 2^(k/32) · 2^(r/32), where 2^(k/32) is a
        table entry (the correctly rounded 2^(j/32), j = k mod 32, with its exponent bits lowered by j/32
        so that adding k's bits shifted into the exponent field scales it) and 2^(r/32) a cubic in r. The
        result is rounded once to float; in the last step a few arguments come out one float step from the
        correctly rounded e^x, and those are the bits the filter has always run on. */
    constexpr uint64_t exp2Table[32] = {
        0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51,
        0x3fef72b83c7d517b, 0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1,
        0x3fef06fe0a31b715, 0x3feef1a7373aa9cb, 0x3feedea64c123422, 0x3feece086061892d,
        0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429, 0x3feea47eb03a5585,
        0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
        0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d,
        0x3feee89f995ad3ad, 0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069,
        0x3fef5818dcfba487, 0x3fef7c97337b9b5f, 0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
    };
    constexpr double thirtyTwoOverLn2 = 0x1.71547652b82fep+0 * 32;
    constexpr double roundingShift = 0x1.8p+52; // adding it rounds a double below 2^51 to an integer
    constexpr double cubic[3] = { 0x1.c6af84b912394p-5 / 32 / 32 / 32, 0x1.ebfce50fac4f3p-3 / 32 / 32,
                                  0x1.62e42ff0c52d6p-1 / 32 };
} // namespace

float portableExp (float x) noexcept
{
    if (! (std::abs (x) < 88.0f))
        return (float) std::exp ((double) x);

    const double z = thirtyTwoOverLn2 * (double) x;
    double kd = z + roundingShift;
    uint64_t ki;
    std::memcpy (&ki, &kd, sizeof ki);
    kd -= roundingShift;
    const double r = z - kd;

    uint64_t t = exp2Table[ki % 32] + (ki << (52 - 5));
    double s;
    std::memcpy (&s, &t, sizeof s);
    const double high = cubic[0] * r + cubic[1];
    const double low = cubic[2] * r + 1.0;
    return (float) ((high * (r * r) + low) * s);
}

__m128 portableExp4 (__m128 x) noexcept
{
    // the steps of portableExp on two doubles at a time; a lane out of its range (or NaN) sends all
    // four through the scalar form
    const __m128 magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
    if (_mm_movemask_ps (_mm_cmplt_ps (magnitude, _mm_set1_ps (88.0f))) != 0xf)
    {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, x);
        for (float& lane : lanes)
            lane = portableExp (lane);
        return _mm_load_ps (lanes);
    }

    const auto half = [] (__m128d xd) noexcept {
        const __m128d z = _mm_mul_pd (_mm_set1_pd (thirtyTwoOverLn2), xd);
        const __m128d shifted = _mm_add_pd (z, _mm_set1_pd (roundingShift));
        const __m128i ki = _mm_castpd_si128 (shifted);
        const __m128d r = _mm_sub_pd (z, _mm_sub_pd (shifted, _mm_set1_pd (roundingShift)));

        const int j0 = _mm_cvtsi128_si32 (ki) & 31;
        const int j1 = _mm_cvtsi128_si32 (_mm_unpackhi_epi64 (ki, ki)) & 31;
        const __m128i entries = _mm_unpacklo_epi64 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (&exp2Table[j0])),
                                                    _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (&exp2Table[j1])));
        const __m128d s = _mm_castsi128_pd (_mm_add_epi64 (entries, _mm_slli_epi64 (ki, 52 - 5)));
        const __m128d high = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (cubic[0]), r), _mm_set1_pd (cubic[1]));
        const __m128d low = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (cubic[2]), r), _mm_set1_pd (1.0));
        return _mm_cvtpd_ps (_mm_mul_pd (_mm_add_pd (_mm_mul_pd (high, _mm_mul_pd (r, r)), low), s));
    };
    return _mm_movelh_ps (half (_mm_cvtps_pd (x)), half (_mm_cvtps_pd (_mm_movehl_ps (x, x))));
}

float portableTanh (float x) noexcept
{
    if (const auto* kept = findExact (tabulatedTanhs, x))
        return kept->ratio;
    return (float) std::tanh ((double) x);
}

float octaveRatio (float octaves) noexcept
{
    if (const auto* kept = findExact (playedRatios, octaves))
        return kept->ratio;
    return portablePow (2.0f, octaves);
}

} // namespace veltora
