#include "engine/dsp/Float4.h"
#include "engine/dsp/LaneMaths.h"
#include "engine/dsp/VectorPath.h"
#include "engine/synth/VoiceControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using veltora::Float4;

namespace
{
    /** Inputs as a voice's chunk may hold them: ordinary values mixed with the ones the clamps and the
        sines must survive (negative and huge phases, NaN, infinities, zero and negative frequencies). */
    void fill (VoiceControls& c, int count)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
        const float odd[] { 0.0f, -0.0f, 1.0e9f, -3.0f, nan, inf, -inf, 1.0e-40f, 20000.0f, 5.0f };
        const auto value = [&] (int i, float usual) { return i % 7 == 3 ? odd[(i / 7) % 10] : usual; };

        c.pitchStrength = 0.6f;
        c.sampleRate = 48000.0f;
        for (int k = 0; k < 8; ++k)
        {
            c.layerRatio[k] = 0.5f + 0.5f * (float) (k & 3);
            c.layerDetune[k] = 1.0f + 0.001f * (float) (k & 3);
            c.driftAmountDepth[k] = 0.01f * (float) ((k & 3) + 1);
            c.driftAmountFrequency[k] = 0.5f * (float) ((k & 3) + 1);
        }
        for (int j = 0; j < count; ++j)
        {
            const float t = (float) j;
            c.lfoPitchPhase[j] = value (j, 0.1f * t);
            c.lfoDepthPhase[j] = value (j + 1, 6.2f - 0.09f * t);
            c.lfoPitchAmount[j] = 0.15f * std::sin (t);
            c.lfoDepthAmount[j] = value (j + 2, 0.7f);
            c.pitchFade[j] = std::min (1.0f, 0.02f * t);
            c.depthFade[j] = 1.0f;
            c.frequency[j] = value (j + 3, 55.0f * (1.0f + 0.3f * t));
            c.depthStrength[j] = 0.8f;
            c.pitchEnvelope[j] = value (j + 4, -1.0f + 0.03f * t);
            c.depthEnvelope[j] = value (j + 5, 0.02f * t);
            c.sampleAndHold[j] = 0.1f * std::cos (t);
            for (int k = 0; k < 4; ++k)
            {
                c.driftPhaseDepth[4 * j + k] = value (4 * j + k, 0.37f * t + (float) k);
                c.driftPhaseFrequency[4 * j + k] = value (4 * j + k + 2, 6.0f - 0.11f * t);
            }
        }
    }

    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
}

// The vector pass computes, lane for lane, what the voice computes for one sample with four-lane
// vectors: checked against that per-sample form on the baseline, and across the two paths to the bit.
// Two exceptions: the read position's depth drift takes the cheaper sine over the drift's cycle, so it
// must lie within that sine's error (scaled by the drift's amount) of the per-sample form where the
// drift's phase lies in its cycle, as the voice keeps it, and inside the clamp's range elsewhere; the
// zone key adds the ratio's key to the pitch's, so it must lie within a few float roundings of the
// per-sample form (exactly on it where the zone frequency clamps).
TEST (VoiceControls, EverySampleAndLayerIsTheVoiceFormulaOnEveryPath)
{
    for (const bool sampleAndHold : { false, true })
        for (const int count : { 64, 61, 1 })
        {
            SCOPED_TRACE (testing::Message() << "count " << count << ", sample-and-hold " << sampleAndHold);
            alignas (32) VoiceControls baseline;
            fill (baseline, count);
            baseline.sampleAndHoldOn = sampleAndHold;
            alignas (32) VoiceControls wide = baseline;

            VectorPath::holdBaseline (true);
            baseline.compute (count);
            VectorPath::holdBaseline (false);
            wide.compute (count);

            const Float4 ratio = Float4::load (baseline.layerRatio), detune = Float4::load (baseline.layerDetune);
            constexpr float twoPi = 6.283185307179586f;
            int mismatches = 0, positionsOff = 0, keysOff = 0;
            for (int j = 0; j < count; ++j)
            {
                // the per-sample form: four LFO lanes at once, the pitch lane 0 and the depth lane 2
                const Float4 w = veltora::sin (Float4 (baseline.lfoPitchPhase[j], 0.0f, baseline.lfoDepthPhase[j], 0.0f));
                const float lfoPitch = 1.0f + baseline.pitchFade[j] * w.lane0() * baseline.lfoPitchAmount[j];
                const float lfoDepth = 1.0f + baseline.depthFade[j] * w.lane2() * baseline.lfoDepthAmount[j];
                const float f0 = (1.0f + 0.5f * baseline.pitchEnvelope[j] * baseline.pitchStrength) * baseline.frequency[j] * lfoPitch;
                float depth = baseline.depthEnvelope[j] * baseline.depthStrength[j] * lfoDepth;
                if (sampleAndHold)
                    depth += baseline.sampleAndHold[j];

                const Float4 driftDepth = veltora::sin (Float4::load (baseline.driftPhaseDepth + 4 * j)) * Float4::load (baseline.driftAmountDepth);
                const Float4 driftFrequency = veltora::sin (Float4::load (baseline.driftPhaseFrequency + 4 * j))
                                            * Float4::load (baseline.driftAmountFrequency);
                const Float4 zone = clamp (Float4 (f0) * ratio, Float4 (30.0f), Float4 (10000.0f));
                const Float4 position = clamp (Float4 (depth) + driftDepth, Float4 (0.0f), Float4 (0.9999f));
                const Float4 keys = veltora::log (zone / Float4 (440.0f)) * Float4 (17.312340490667561f) + Float4 (31.0f);
                const Float4 steps = (zone + driftFrequency) * detune / Float4 (baseline.sampleRate);

                mismatches += sameBits (baseline.pitch[j], f0) ? 0 : 1;
                mismatches += sameBits (baseline.depth[j], depth) ? 0 : 1;
                for (int k = 0; k < 4; ++k)
                {
                    mismatches += sameBits (baseline.zoneFrequencies[4 * j + k], zone.get (k)) ? 0 : 1;
                    const float phase = baseline.driftPhaseDepth[4 * j + k], got = baseline.positions[4 * j + k];
                    if (phase >= 0.0f && phase < twoPi)
                        positionsOff += std::abs (got - position.get (k)) <= 1.0e-6f * baseline.driftAmountDepth[k] + 1.0e-7f ? 0 : 1;
                    else
                        positionsOff += got >= 0.0f && got <= 0.9999f ? 0 : 1;
                    const float zoneFrequency = zone.get (k);
                    if (zoneFrequency == 30.0f || zoneFrequency == 10000.0f)
                        keysOff += sameBits (baseline.keys[4 * j + k], keys.get (k)) ? 0 : 1;
                    else
                        keysOff += std::abs (baseline.keys[4 * j + k] - keys.get (k)) <= 3.0e-5f ? 0 : 1;
                    mismatches += sameBits (baseline.phaseSteps[4 * j + k], steps.get (k)) ? 0 : 1;
                }
            }
            EXPECT_EQ (mismatches, 0) << "values that differ from the per-sample form";
            EXPECT_EQ (positionsOff, 0) << "read positions off the per-sample form by more than the drift sine's error";
            EXPECT_EQ (keysOff, 0) << "zone keys off the per-sample form by more than float rounding";

            if (! VectorPath::processorHasAvx2())
                continue;
            int differing = 0;
            for (int j = 0; j < count; ++j)
            {
                differing += (sameBits (wide.pitch[j], baseline.pitch[j]) ? 0 : 1) + (sameBits (wide.depth[j], baseline.depth[j]) ? 0 : 1);
                for (int k = 4 * j; k < 4 * j + 4; ++k)
                    differing += (sameBits (wide.keys[k], baseline.keys[k]) ? 0 : 1)
                               + (sameBits (wide.positions[k], baseline.positions[k]) ? 0 : 1)
                               + (sameBits (wide.zoneFrequencies[k], baseline.zoneFrequencies[k]) ? 0 : 1)
                               + (sameBits (wide.phaseSteps[k], baseline.phaseSteps[k]) ? 0 : 1);
            }
            EXPECT_EQ (differing, 0) << "values that differ between the SSE2 and the AVX2 path";
        }
}

// The depth drift's sine over its whole cycle, ends included, against the double-precision sine.
TEST (VoiceControls, DepthDriftSineStaysWithinItsErrorOverTheCycle)
{
    constexpr int steps = 1 << 20;
    float worst = 0.0f;
    for (int i = 0; i <= steps; i += 4)
    {
        alignas (16) float x[4], y[4];
        for (int k = 0; k < 4; ++k)
            x[k] = std::min (std::nextafter (6.283185307179586f, 0.0f), (float) (6.283185307179586 * (i + k) / steps));
        _mm_store_ps (y, veltora::lanemaths::sinOfPhase<veltora::Sse2Lanes> (_mm_load_ps (x)));
        for (int k = 0; k < 4; ++k)
            worst = std::max (worst, (float) std::abs ((double) y[k] - std::sin ((double) x[k])));
    }
    EXPECT_LT (worst, 1.0e-6f);
}
