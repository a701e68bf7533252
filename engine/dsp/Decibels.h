#pragma once

#include "engine/dsp/Float4.h"

#include <cmath>

namespace veltora
{

// decibelsToGain(Float4) lives beside the other four-lane transcendental functions in Float4.h.

/** 10^(x/20), computed as e^(x·ln(10)/20). */
inline float decibelsToGain (float decibels) noexcept
{
    return std::exp (decibels * 0.115129255f);
}

/** 20·log10(x); anything at or below 0.00001 (and so silence) reads as −100 dB. */
inline float gainToDecibels (float gain) noexcept
{
    return gain <= 0.00001f ? -100.0f : 20.0f * std::log10 (gain);
}

inline double gainToDecibels (double gain) noexcept
{
    return gain <= 0.00001 ? -100.0 : 20.0 * std::log10 (gain);
}

} // namespace veltora
