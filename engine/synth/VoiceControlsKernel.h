#pragma once

#include "engine/dsp/LaneMaths.h"
#include "engine/synth/VoiceControls.h"

/*  The body of VoiceControls::compute, written once over a vector width (L: the lane operations of
    LaneMaths.h plus load, store, min, div and broadcastQuads, which repeats each of width / 4
    per-sample values over four lanes). Included only by the file of each vector path, each of which
    instantiates it with its own lane type.

    Every value is the voice's per-sample formula, operation for operation: the LFO sines of lanes 0
    (pitch) and 2 (depth), lfo = 1 + fade × w × amount, pitch = (1 + 0.5 × envelope × strength) ×
    frequency × lfo, depth = envelope × strength × lfo (+ sample-and-hold); then per layer the drift
    sines, the zone frequency clamped to 30..10000 Hz, the position clamped to 0..0.9999, the
    playback frequency (zone frequency + drift) × detune, the zone key 12·log2(f/440) + 31 and the
    phase step. Two exceptions, both off the pitch path: the depth drift's sine is a cheaper
    polynomial over its cycle (it only moves the read position by a few hundredths at most, so its
    error, under 1e-6, stays far below what a listener or the rendering tests can tell; the frequency
    drift's sine keeps the full form, since an error there adds up as phase); and the zone key, the
    logarithm of pitch × ratio, is taken as the key of the pitch (one logarithm per sample) plus the
    key of the layer's ratio, clamped to the keys of the zone frequency's range: the same value within
    a few float roundings of a semitone (it picks the zone and its crossfade, never a frequency). Lanes
    past `count` compute leftovers that nobody reads. */
template <typename L>
void computeVoiceControlsWith (VoiceControls& c, int count) noexcept
{
    using F = typename L::F;
    constexpr int width = L::width;
    constexpr float semitonesPerNeper = 17.312340490667561f; // 12 / ln 2: a natural log in semitones
    constexpr float maxPosition = 0.9999f;

    const F one = L::set (1.0f);
    const F half = L::set (0.5f);
    const F strength = L::set (c.pitchStrength);
    const F a440 = L::set (440.0f), keyScale = L::set (semitonesPerNeper), keyOffset = L::set (31.0f);
    const auto keyOf = [&] (F frequency) noexcept {
        return L::add (L::mul (veltora::lanemaths::log<L> (L::div (frequency, a440)), keyScale), keyOffset);
    };
    alignas (32) float pitchKeys[VoiceControls::maxSamples];
    for (int j = 0; j < count; j += width)
    {
        const F wPitch = veltora::lanemaths::sin<L> (L::load (c.lfoPitchPhase + j));
        const F wDepth = veltora::lanemaths::sin<L> (L::load (c.lfoDepthPhase + j));
        const F lfoPitch = L::add (one, L::mul (L::mul (L::load (c.pitchFade + j), wPitch), L::load (c.lfoPitchAmount + j)));
        const F lfoDepth = L::add (one, L::mul (L::mul (L::load (c.depthFade + j), wDepth), L::load (c.lfoDepthAmount + j)));
        const F envelopeBend = L::add (one, L::mul (L::mul (half, L::load (c.pitchEnvelope + j)), strength));
        const F pitch = L::mul (L::mul (envelopeBend, L::load (c.frequency + j)), lfoPitch);
        L::store (c.pitch + j, pitch);
        L::store (pitchKeys + j, keyOf (pitch));
        F depth = L::mul (L::mul (L::load (c.depthEnvelope + j), L::load (c.depthStrength + j)), lfoDepth);
        if (c.sampleAndHoldOn)
            depth = L::add (depth, L::load (c.sampleAndHold + j));
        L::store (c.depth + j, depth);
    }

    const F ratio = L::load (c.layerRatio), detune = L::load (c.layerDetune);
    const F amountDepth = L::load (c.driftAmountDepth), amountFrequency = L::load (c.driftAmountFrequency);
    const F lowest = L::set (30.0f), highest = L::set (10000.0f), zero = L::set (0.0f), top = L::set (maxPosition);
    const F rate = L::set (c.sampleRate);
    // a ratio that is not positive, as a pitch that is not, gives no key and clamps to the lowest
    const F ratioKey = L::mul (veltora::lanemaths::log<L> (ratio), keyScale);
    const F lowestKey = keyOf (lowest), highestKey = keyOf (highest);
    for (int i = 0; i < 4 * count; i += width)
    {
        const F driftDepth = L::mul (veltora::lanemaths::sinOfPhase<L> (L::load (c.driftPhaseDepth + i)), amountDepth);
        const F driftFrequency = L::mul (veltora::lanemaths::sin<L> (L::load (c.driftPhaseFrequency + i)), amountFrequency);
        const F zoneFrequency = L::min (L::max (L::mul (L::broadcastQuads (c.pitch + i / 4), ratio), lowest), highest);
        const F position = L::min (L::max (L::add (L::broadcastQuads (c.depth + i / 4), driftDepth), zero), top);
        const F playbackFrequency = L::mul (L::add (zoneFrequency, driftFrequency), detune);
        L::store (c.keys + i, L::min (L::max (L::add (L::broadcastQuads (pitchKeys + i / 4), ratioKey), lowestKey), highestKey));
        L::store (c.positions + i, position);
        L::store (c.zoneFrequencies + i, zoneFrequency);
        L::store (c.phaseSteps + i, L::div (playbackFrequency, rate));
    }
}
