#pragma once

#include "engine/dsp/RandomSource.h"

namespace veltora
{

/** What the synthesiser and its voices need from their owner: the host parameters, read by index
    as normalised values 0..1, and the owner's random source (audio thread only). */
class SynthHost
{
public:
    virtual ~SynthHost() = default;

    virtual float getNormalised (int index) const noexcept = 0;
    virtual RandomSource& getRandomSource() noexcept = 0;
};

} // namespace veltora
