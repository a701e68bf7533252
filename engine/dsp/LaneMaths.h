#pragma once

// The Cephes single-precision sine, cosine and logarithm written once over a vector width. `L` is a
// set of lane operations (a float vector type F, an integer vector type I, and static functions on
// them); Float4 instantiates these with SSE2's four lanes and the voice's wide path with AVX2's
// eight. Each lane goes through the same IEEE operations in the same order whatever the width, so
// the control pass's lanes are the same to the bit on either path; nothing here may use a fused
// multiply-add (inlined into the voice's AVX2 twins, the four-lane forms are fused like the rest).

namespace veltora::lanemaths
{

// Beyond 2^24 neighbouring floats lie more than a radian apart, so an argument carries no phase any
// more, and from about 1.7e9 the octant index overflows 32 bits and the polynomials run off to
// infinity. Such lanes are read as 0 (as Cephes' own sinf does), which keeps every finite argument's
// result within [-1, 1]; NaN stays NaN.
template <typename L>
inline typename L::F dropPhaselessArguments (typename L::F absX) noexcept
{
    return L::andNot (L::greaterThan (absX, L::set (16777216.0f)), absX);
}

// Shared body of sin and cos: reduction by 4/π with π/4 in three parts, then the polynomial that
// suits the octant, then the sign.
template <typename L>
inline typename L::F sinCosPoly (typename L::F x, typename L::F y, typename L::F polyMask, typename L::F signBit) noexcept
{
    using F = typename L::F;
    x = L::add (x, L::mul (y, L::set (-0.78515625f)));
    x = L::add (x, L::mul (y, L::set (-2.4187564849853515625e-4f)));
    x = L::add (x, L::mul (y, L::set (-3.77489497744594108e-8f)));

    const F z = L::mul (x, x);
    F c = L::set (2.443315711809948E-005f);
    c = L::add (L::mul (c, z), L::set (-1.388731625493765E-003f));
    c = L::add (L::mul (c, z), L::set (4.166664568298827E-002f));
    c = L::mul (L::mul (c, z), z);
    c = L::sub (c, L::mul (z, L::set (0.5f)));
    c = L::add (c, L::set (1.0f));

    F s = L::set (-1.9515295891E-4f);
    s = L::add (L::mul (s, z), L::set (8.3321608736E-3f));
    s = L::add (L::mul (s, z), L::set (-1.6666654611E-1f));
    s = L::mul (L::mul (s, z), x);
    s = L::add (s, x);

    const F r = L::bitOr (L::bitAnd (polyMask, s), L::andNot (polyMask, c));
    return L::bitXor (r, signBit);
}

template <typename L>
inline typename L::F sin (typename L::F input) noexcept
{
    using F = typename L::F;
    using I = typename L::I;
    F signBit = L::bitAnd (input, L::bits ((int) 0x80000000));
    const F x = dropPhaselessArguments<L> (L::bitAnd (input, L::bits (0x7fffffff)));
    F y = L::mul (x, L::set (1.27323954473516f));

    I j = L::truncateToInt (y);
    j = L::addInt (j, L::setInt (1));
    j = L::andInt (j, L::setInt (~1));
    y = L::toFloat (j);

    const F swapSign = L::asFloat (L::shiftLeft29 (L::andInt (j, L::setInt (4))));
    const F polyMask = L::asFloat (L::equalInt (L::andInt (j, L::setInt (2)), L::setInt (0)));
    signBit = L::bitXor (signBit, swapSign);
    return sinCosPoly<L> (x, y, polyMask, signBit);
}

template <typename L>
inline typename L::F cos (typename L::F input) noexcept
{
    using F = typename L::F;
    using I = typename L::I;
    const F x = dropPhaselessArguments<L> (L::bitAnd (input, L::bits (0x7fffffff)));
    F y = L::mul (x, L::set (1.27323954473516f));

    I j = L::truncateToInt (y);
    j = L::addInt (j, L::setInt (1));
    j = L::andInt (j, L::setInt (~1));
    y = L::toFloat (j);
    j = L::subInt (j, L::setInt (2));

    const F signBit = L::asFloat (L::shiftLeft29 (L::andNotInt (j, L::setInt (4))));
    const F polyMask = L::asFloat (L::equalInt (L::andInt (j, L::setInt (2)), L::setInt (0)));
    return sinCosPoly<L> (x, y, polyMask, signBit);
}

/** sin (x) for a phase kept in [0, 2π) (the humanize drift's): one odd polynomial in π - x, without
    Cephes' octants, within 8e-7 of the sine over the whole cycle (arguments outside it are clamped
    to its ends). For amplitude paths only: where a result becomes a frequency, its error would add
    up as phase. */
template <typename L>
inline typename L::F sinOfPhase (typename L::F x) noexcept
{
    using F = typename L::F;
    constexpr float pi = 3.14159265358979f;
    const F u = L::min (L::max (L::sub (L::set (pi), x), L::set (-pi)), L::set (pi));
    const F z = L::mul (u, u);
    F p = L::set (-2.036824043e-08f);
    p = L::add (L::mul (p, z), L::set (2.699872311e-06f));
    p = L::add (L::mul (p, z), L::set (-1.980878442e-04f));
    p = L::add (L::mul (p, z), L::set (8.332408965e-03f));
    p = L::add (L::mul (p, z), L::set (-1.666655391e-01f));
    p = L::add (L::mul (p, z), L::set (9.999995828e-01f));
    return L::mul (p, u);
}

/** Natural logarithm; NaN in lanes <= 0, denormal inputs are treated as the smallest normal number. */
template <typename L>
inline typename L::F log (typename L::F input) noexcept
{
    using F = typename L::F;
    using I = typename L::I;
    const F invalid = L::lessOrEqual (input, L::set (0.0f));
    F x = L::max (input, L::bits (0x00800000));

    I e32 = L::shiftRight23 (L::asInt (x));
    x = L::bitAnd (x, L::bits (~0x7f800000));
    x = L::bitOr (x, L::set (0.5f));
    e32 = L::subInt (e32, L::setInt (0x7f));
    F e = L::add (L::toFloat (e32), L::set (1.0f));

    const F mask = L::lessThan (x, L::set (0.707106781186547524f));
    const F tmp = L::bitAnd (x, mask);
    x = L::sub (x, L::set (1.0f));
    e = L::sub (e, L::bitAnd (L::set (1.0f), mask));
    x = L::add (x, tmp);

    const F z = L::mul (x, x);
    F y = L::set (7.0376836292E-2f);
    y = L::add (L::mul (y, x), L::set (-1.1514610310E-1f));
    y = L::add (L::mul (y, x), L::set (1.1676998740E-1f));
    y = L::add (L::mul (y, x), L::set (-1.2420140846E-1f));
    y = L::add (L::mul (y, x), L::set (1.4249322787E-1f));
    y = L::add (L::mul (y, x), L::set (-1.6668057665E-1f));
    y = L::add (L::mul (y, x), L::set (2.0000714765E-1f));
    y = L::add (L::mul (y, x), L::set (-2.4999993993E-1f));
    y = L::add (L::mul (y, x), L::set (3.3333331174E-1f));
    y = L::mul (L::mul (y, x), z);

    y = L::add (y, L::mul (e, L::set (-2.12194440e-4f)));
    y = L::sub (y, L::mul (z, L::set (0.5f)));
    x = L::add (x, y);
    x = L::add (x, L::mul (e, L::set (0.693359375f)));
    return L::bitOr (x, invalid); // all bits set: NaN
}

} // namespace veltora::lanemaths
