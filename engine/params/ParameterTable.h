#pragma once

#include "engine/params/ParameterDefinition.h"

#include <memory>
#include <string>

namespace juce
{
class RangedAudioParameter;
}

namespace veltora
{

/** The 80 host parameters, addressed by index everywhere (audio code, host state, editor). */
namespace ParameterTable
{
    constexpr int numParameters = 80;

    /** Indices used by name in the engine. */
    enum Index : int
    {
        gainAttack = 0, gainDecay, gainLoopTime, gainRelease, gainVelAttack, gainVelDecay, gainVelLoop,
        gainVelRelease, gainStrength,
        pitchAttack = 9, pitchDecay, pitchLoop, pitchRelease, pitchVelAttack, pitchVelDecay, pitchVelLoop,
        pitchVelRelease, pitchStrength,
        filterEnvAttack = 18, filterEnvDecay, filterEnvLoop, filterEnvRelease, filterEnvVelAttack,
        filterEnvVelDecay, filterEnvVelLoop, filterEnvVelRelease,
        depthAttack = 26, depthDecay, depthLoop, depthRelease, depthVelAttack, depthVelDecay, depthVelLoop,
        depthVelRelease, depthStrength,
        snhEnabled = 35, snhFrequency, snhAmount, snhTimeRandom, snhSmoothing,
        lfoPitchAttack = 40, lfoDepthAttack, lfoPitchAmount, lfoPitchFrequency, lfoDepthAmount, lfoDepthFrequency,
        filterEnabled = 46, filterDrive, filterFrequency, filterResonance,
        humanize = 50, waveNormalize, pitchBendRange, legatoPitchGlide, legatoVelocityGlide, legatoKeymapGlide,
        polyLegatoAttack,
        reverbDecay = 57, reverbWidth, reverbSend,
        delayTime = 60, delaySync, delayFeedback, delayWidth, delaySend, delayFilterFrequency, delayFilterResonance,
        eqLowShelfFrequency = 67, eqLowShelfGain, eqLowShelfQ,
        eqPeak1Frequency = 70, eqPeak1Gain, eqPeak1Q,
        eqPeak2Frequency = 73, eqPeak2Gain, eqPeak2Q,
        eqHighShelfFrequency = 76, eqHighShelfGain, eqHighShelfQ,
        outputGain = 79
    };

    const ParameterDefinition& get (int index) noexcept;

    /** Value in the parameter's own unit from its normalised value (the range mapping of its unit code). */
    float valueFromNormalised (int index, float normalised) noexcept;
    /** Normalised value from a value in the parameter's own unit; the value is clamped into the range first. */
    float normalisedFromValue (int index, float value) noexcept;

    /** The host identifier: the decimal index followed directly by the name. */
    std::string identifier (int index);

    /** Creates the host parameter of one row. */
    std::unique_ptr<juce::RangedAudioParameter> createParameter (int index);
}

} // namespace veltora
