#pragma once

#include "engine/processor/MarluneAudioProcessor.h"

// The default state starts with every effect off; tests about the effects switch them on.
struct EffectsOnProcessor : public MarluneAudioProcessor
{
    EffectsOnProcessor()
    {
        setEqOff (false);
        setDelayOff (false);
        setReverbOff (false);
    }
};
