#pragma once

#include <cmath>
#include <emmintrin.h>

namespace veltora
{

/*  Maths functions that give the same bits on every platform the instrument is built for.

    The C libraries round their float functions differently: glibc's fast float routines miss the
    correctly rounded result for a small share of arguments (about one in 1500 for pow), MinGW's float
    functions round correctly. One last bit is inaudible by itself, but an oscillator's phase and a
    filter's state carry it forward, so the Linux and the Windows module would drift apart over a phrase.
    Evaluated in double and rounded once to float, each function gives the correctly rounded float
    wherever the double result is within a few of its own units of the truth, which every platform's
    double functions are: double carries 29 bits more than a float, so the two roundings disagree only
    for arguments whose exact result lies within about 2^-29 of a float rounding boundary.

    Audio thread safe: no state, no allocation. */

inline float portablePow (float x, float y) noexcept { return (float) std::pow ((double) x, (double) y); }
inline float portableLog (float x) noexcept { return (float) std::log ((double) x); }
inline float portableLog2 (float x) noexcept { return (float) std::log2 ((double) x); }

/** e^x exactly as glibc's expf rounds it, on every platform. The saturating filter's pole takes it every
    sample and the resonant filter carries every bit on, so the pole keeps the bits the instrument has
    always had on Linux and gets the same ones on Windows. |x| up to 88 (beyond: rounded from double). */
float portableExp (float x) noexcept;
/** portableExp of four values, each lane the same bits as portableExp gives it. */
__m128 portableExp4 (__m128 x) noexcept;

/** tanh at the points of the filter's saturation table (-5..5 in 128 steps), as the instrument has always
    tabulated it; anywhere else rounded once from double. */
float portableTanh (float x) noexcept;

/** 2^octaves for a note's pitch or a pitch bend, with the exact float the instrument has always played
    for them: bit for bit the ratios of its first builds on Linux (saved projects keep their tuning and
    their phase), and the same on every platform. */
float octaveRatio (float octaves) noexcept;

} // namespace veltora
