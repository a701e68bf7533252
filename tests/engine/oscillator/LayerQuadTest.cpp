#include "engine/oscillator/LayerQuad.h"
#include "engine/oscillator/WavetableOscillator.h"
#include "engine/dsp/VectorPath.h"
#include "tests/engine/synth/SynthTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

// The voice reads its four layers side by side; every lane must give, to the bit, what one
// oscillator gives for the same arguments, also for damaged waves and arguments out of range.
namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

    /** Zones with waves of unlike shapes: odd lengths, a fractional cycle, a cycle longer than its
        samples, a wave without samples, a wave of one sample, and bent bucket curves. */
    struct QuadModel
    {
        QuadModel()
        {
            int n = 0;
            for (int bucket : { 10, 20, 31, 40 })
            {
                for (int k = 0; k < 5; ++k, ++n)
                {
                    auto* w = synthtest::sineWave (60 + 13 * k + bucket, AudioModel::bucketFrequency (bucket),
                                                   0.5f + 0.3f * (float) k);
                    for (int i = 0; i < w->numSamples; i += 3)
                        w->samples[i] = (int16_t) (w->samples[i] / 2 + 1000 * k);
                    if (n == 3)
                        w->cycleLength = (float) w->numSamples - 0.37f;
                    if (n == 7)
                        w->cycleLength = (float) w->numSamples * 3.0f; // damaged: reads the stored samples only
                    if (n == 12)
                        w->freeSamples();
                    if (n == 17)
                    {
                        // every read sits at the cycle's start, where the sample before is the cycle's last
                        w->allocateSamples (1);
                        w->samples[0] = 12345;
                        w->cycleLength = 1.0f;
                    }
                    model.ownedWaves.add (w);
                    model.buckets[bucket].addWave (w);
                }
            }
            model.updateZones();

            // the first zone bends as its partner does (a reader may share their values), the others unlike
            for (int bucket : { 10, 20 })
            {
                auto& curve = *model.curves[bucket];
                curve.addPoint (0.3f, 0.8f, 0.2f, 0.9f);
                curve.addPoint (0.6f, 0.1f, 0.7f, 0.3f);
                curve.publishSnapshot();
            }
            auto& other = *model.curves[40];
            other.addPoint (0.5f, 0.5f, 0.9f, 0.0f);
            other.publishSnapshot();
        }

        AudioModel model;
    };

    /** A small deterministic generator for the argument walk. */
    struct Walk
    {
        uint32_t state = 12345u;
        float next() noexcept
        {
            state = state * 1664525u + 1013904223u;
            return (float) (state >> 8) / 16777216.0f;
        }
    };

    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

    /** Walks the layers of a quad and one oscillator per layer through the same arguments; `matches`
        judges each lane's sample against the oscillator's, and the phases must end alike. */
    template <typename Matches>
    void walkAgainstTheOscillator (bool wide, Matches matches)
    {
        QuadModel q;
        for (int layerCount : { 4, 3, 1 })
        {
            SCOPED_TRACE (layerCount);
            WavetableOscillator reference[4], lanes[4];
            for (int i = 0; i < 4; ++i)
            {
                reference[i].setModel (&q.model);
                lanes[i].setModel (&q.model);
                reference[i].reader.phase = lanes[i].reader.phase = 0.21f * (float) i;
            }

            LayerQuad quad;
            const float normalise = 0.35f;
            quad.begin (lanes, layerCount, &q.model, normalise);

            Walk walk;
            int mismatches = 0;
            for (int j = 0; j < 6000; ++j)
            {
                float key[4], depth[4], zf[4], step[4];
                for (int i = 0; i < 4; ++i)
                {
                    // slow sweeps across the zones with jumps, plus a sprinkling of arguments out of range
                    key[i] = -4.0f + 72.0f * (float) ((j * (i + 1)) % 1500) / 1500.0f + walk.next();
                    depth[i] = -0.05f + 1.1f * (float) ((j + 400 * i) % 2000) / 2000.0f;
                    zf[i] = 30.0f + 3000.0f * walk.next();
                    step[i] = 0.001f + 0.05f * walk.next();
                    const float r = walk.next();
                    if (r < 0.01f) key[i] = notANumber;
                    else if (r < 0.02f) depth[i] = -1.0f;
                    else if (r < 0.03f) zf[i] = -1.0f;
                    else if (r < 0.035f) step[i] = 7.25f;
                    else if (r < 0.04f) step[i] = notANumber;
                }

                const auto k = veltora::Float4::loadUnaligned (key), d = veltora::Float4::loadUnaligned (depth),
                           z = veltora::Float4::loadUnaligned (zf), s = veltora::Float4::loadUnaligned (step);
                alignas (16) float got[4];
                (wide ? quad.renderWide (k, d, z, s) : quad.render (k, d, z, s)).store (got);
                for (int i = 0; i < 4; ++i)
                {
                    const float expected = i < layerCount
                        ? reference[i].renderCurvedAtKey (key[i], depth[i], zf[i], step[i], normalise) : 0.0f;
                    if (! matches (got[i], expected) && mismatches++ < 5)
                        ADD_FAILURE() << "sample " << j << " lane " << i << ": " << got[i] << " instead of " << expected;
                }
            }
            quad.end();
            for (int i = 0; i < layerCount; ++i)
                EXPECT_TRUE (sameBits (lanes[i].reader.phase, reference[i].reader.phase)) << "phase of layer " << i;
        }
    }
}

TEST (LayerQuad, EveryLaneMatchesTheOscillatorToTheBit)
{
    walkAgainstTheOscillator (false, sameBits);
}

// The AVX2 path fuses multiply-adds and reads both zones of a crossfade in one pass of eight lanes:
// the same formulas, so every lane stays within float rounding of the oscillator (a lane read from
// the wrong wave, zone or position is off by far more).
TEST (LayerQuad, TheWidePathMatchesTheOscillatorWithinRounding)
{
    if (! VectorPath::processorHasAvx2())
        GTEST_SKIP() << "this processor has no AVX2";
    walkAgainstTheOscillator (true, [] (float got, float expected) {
        return std::abs (got - expected) <= 1.0e-6f * (1.0f + std::abs (expected));
    });
}
