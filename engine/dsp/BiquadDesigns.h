#pragma once

#include "engine/dsp/Biquad4Coefficients.h"

#include <cmath>

/*  Filter designs, four lanes at a time. Every argument is a Float4, so one call designs four
    independent filters (for example the four bands of the equaliser, or one filter in all lanes).

    Peak and shelves are the Audio EQ Cookbook biquads with A = √g (g the linear gain of the band,
    so the band's gain in decibels is 20·log10 g), w0 = 2π·f/fs, α = sin w0 / 2Q; the shelves use
    the Q form 2·√A·α = sin w0 · √A / Q. Each is normalised by its a0.

    The Butterworth pair is the second-order bilinear design with the cutoff prewarped, so its
    response is exactly −3.01 dB at f whatever the ratio f/fs.

    All of it is branch-free lane arithmetic with the four-lane sine and cosine, cheap enough for
    the equaliser to redesign while its knobs move. */

namespace veltora
{

namespace biquadDetail
{
    /** What the cookbook designs share for one set of arguments. */
    struct CookbookTerms
    {
        Float4 cosW0, alpha, A, sqrtA;

        CookbookTerms (Float4 fs, Float4 f, Float4 q, Float4 g) noexcept
        {
            const Float4 w0 = Float4 (6.2831855f) * f / fs;
            cosW0 = cos (w0);
            alpha = sin (w0) / (2.0f * q);
            A = sqrt (g);
            sqrtA = sqrt (A);
        }
    };

    /** A design before its normalisation by a0. */
    struct RawCoefficients
    {
        Float4 b0, b1, b2, a0, a1, a2;

        Biquad4Coefficients normalised() const noexcept { return Biquad4Coefficients::fromRaw (b0, b1, b2, a0, a1, a2); }
    };

    inline RawCoefficients peakRaw (const CookbookTerms& t) noexcept
    {
        const Float4 minusTwoCos = -2.0f * t.cosW0;
        const Float4 alphaTimesA = t.alpha * t.A;
        const Float4 alphaOverA = t.alpha / t.A;
        return { 1.0f + alphaTimesA, minusTwoCos, 1.0f - alphaTimesA, 1.0f + alphaOverA, minusTwoCos, 1.0f - alphaOverA };
    }

    inline RawCoefficients lowShelfRaw (const CookbookTerms& t) noexcept
    {
        const Float4 Ap1 = t.A + 1.0f, Am1 = t.A - 1.0f;
        const Float4 twoSqrtAAlpha = 2.0f * t.sqrtA * t.alpha;
        return { t.A * (Ap1 - Am1 * t.cosW0 + twoSqrtAAlpha),
                 2.0f * t.A * (Am1 - Ap1 * t.cosW0),
                 t.A * (Ap1 - Am1 * t.cosW0 - twoSqrtAAlpha),
                 Ap1 + Am1 * t.cosW0 + twoSqrtAAlpha,
                 -2.0f * (Am1 + Ap1 * t.cosW0),
                 Ap1 + Am1 * t.cosW0 - twoSqrtAAlpha };
    }

    inline RawCoefficients highShelfRaw (const CookbookTerms& t) noexcept
    {
        const Float4 Ap1 = t.A + 1.0f, Am1 = t.A - 1.0f;
        const Float4 twoSqrtAAlpha = 2.0f * t.sqrtA * t.alpha;
        return { t.A * (Ap1 + Am1 * t.cosW0 + twoSqrtAAlpha),
                 -2.0f * t.A * (Am1 + Ap1 * t.cosW0),
                 t.A * (Ap1 + Am1 * t.cosW0 - twoSqrtAAlpha),
                 Ap1 - Am1 * t.cosW0 + twoSqrtAAlpha,
                 2.0f * (Am1 - Ap1 * t.cosW0),
                 Ap1 - Am1 * t.cosW0 - twoSqrtAAlpha };
    }

    inline Biquad4Coefficients peak (const CookbookTerms& t) noexcept { return peakRaw (t).normalised(); }
    inline Biquad4Coefficients lowShelf (const CookbookTerms& t) noexcept { return lowShelfRaw (t).normalised(); }
    inline Biquad4Coefficients highShelf (const CookbookTerms& t) noexcept { return highShelfRaw (t).normalised(); }

    inline const float sqrt2 = std::sqrt (2.0f);
}

inline Biquad4Coefficients makePeak (Float4 fs, Float4 f, Float4 q, Float4 g) noexcept
{
    return biquadDetail::peak ({ fs, f, q, g });
}

inline Biquad4Coefficients makeLowShelf (Float4 fs, Float4 f, Float4 q, Float4 g) noexcept
{
    return biquadDetail::lowShelf ({ fs, f, q, g });
}

inline Biquad4Coefficients makeHighShelf (Float4 fs, Float4 f, Float4 q, Float4 g) noexcept
{
    return biquadDetail::highShelf ({ fs, f, q, g });
}

inline Biquad4Coefficients makeButterworthHighPass (Float4 fs, Float4 f) noexcept
{
    const Float4 x = Float4 (3.1415927f) * f / fs;
    const Float4 K = sin (x) / cos (x);
    const Float4 n = Float4::one() / (1.0f + biquadDetail::sqrt2 * K + K * K);
    return { n, -2.0f * n, n, 2.0f * n * (K * K - 1.0f), n * (1.0f - biquadDetail::sqrt2 * K + K * K) };
}

inline Biquad4Coefficients makeButterworthLowPass (Float4 fs, Float4 f) noexcept
{
    const Float4 x = Float4 (3.1415927f) * f / fs;
    const Float4 C = cos (x) / sin (x);
    const Float4 n = Float4::one() / (1.0f + biquadDetail::sqrt2 * C + C * C);
    return { n, 2.0f * n, n, 2.0f * n * (1.0f - C * C), n * (1.0f - biquadDetail::sqrt2 * C + C * C) };
}

/** Lane 0 low shelf, lane 1 and lane 2 peaks, lane 3 high shelf, each designed from its own lane
    of the arguments. */
inline Biquad4Coefficients makeFourBandEq (Float4 fs, Float4 f, Float4 q, Float4 g) noexcept
{
    const biquadDetail::CookbookTerms terms (fs, f, q, g);
    const auto low = biquadDetail::lowShelfRaw (terms);
    const auto mid = biquadDetail::peakRaw (terms);
    const auto high = biquadDetail::highShelfRaw (terms);

    // (low0, mid1, mid2, high3) for each coefficient, then one normalisation: every lane is divided by
    // its own a0 exactly as its design alone would be, for a third of the work
    const Float4 m = _mm_castsi128_ps (_mm_setr_epi32 (0, -1, -1, 0));
    const Float4 lowLane = _mm_castsi128_ps (_mm_setr_epi32 (-1, 0, 0, 0));
    const auto pick = [&] (Float4 l, Float4 p, Float4 h) { return select (m, p, select (lowLane, l, h)); };
    return biquadDetail::RawCoefficients { pick (low.b0, mid.b0, high.b0), pick (low.b1, mid.b1, high.b1),
                                           pick (low.b2, mid.b2, high.b2), pick (low.a0, mid.a0, high.a0),
                                           pick (low.a1, mid.a1, high.a1), pick (low.a2, mid.a2, high.a2) }
        .normalised();
}

} // namespace veltora
