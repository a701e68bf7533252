#include "engine/oscillator/LayerQuad.h"
#include "engine/oscillator/WavetableOscillator.h"
#include "engine/dsp/VectorPath.h"
#include "tests/engine/synth/SynthTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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
            // the third zone's curve starts as its partner's and parts from it at 0.5
            for (int bucket : { 31, 40 })
                model.curves[bucket]->addPoint (0.5f, 0.5f, 0.9f, 0.0f);
            model.curves[31]->addPoint (0.8f, 0.2f, 0.5f, 0.5f);
            for (int bucket : { 31, 40 })
                model.curves[bucket]->publishSnapshot();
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

    struct Read
    {
        bool wide = false;
        bool curvesAhead = false;   // in runs of 1 to 64 samples, their zone curves evaluated before their reads
    };

    /** Walks the layers of a quad and one oscillator per layer through the same arguments; `matches`
        judges each lane's sample against the oscillator's, and the phases must end alike. With the
        curves read ahead, the keys sweep slowly (most runs stay in their zones) and the counts say how
        many runs were read ahead and how many sample by sample. */
    template <typename Matches>
    void walkAgainstTheOscillator (Read read, Matches matches, int* runsAhead = nullptr, int* runsAlone = nullptr)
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
            constexpr int samples = 6000, longestRun = 64;
            for (int start = 0, run = 0; start < samples; ++run)
            {
                const int count = read.curvesAhead ? std::min (1 + (run * 23) % longestRun, samples - start) : 1;
                alignas (16) float key[4 * longestRun], depth[4 * longestRun], zf[4 * longestRun], step[4 * longestRun];
                for (int n = 0; n < count; ++n)
                    for (int i = 0, j = start + n; i < 4; ++i)
                    {
                        // slow sweeps across the zones with jumps, plus a sprinkling of arguments out of range
                        const float sweep = read.curvesAhead
                                              ? 72.0f * (float) ((j * (i + 1) + 1500 * i) % 24000) / 24000.0f + 0.01f * walk.next()
                                              : 72.0f * (float) ((j * (i + 1)) % 1500) / 1500.0f + walk.next();
                        float& k = key[4 * n + i];
                        float& d = depth[4 * n + i];
                        float& z = zf[4 * n + i];
                        float& f = step[4 * n + i];
                        k = -4.0f + sweep;
                        d = -0.05f + 1.1f * (float) ((j + 400 * i) % 2000) / 2000.0f;
                        z = 30.0f + 3000.0f * walk.next();
                        f = 0.001f + 0.05f * walk.next();
                        const float r = walk.next();
                        if (r < (read.curvesAhead ? 0.001f : 0.01f)) k = notANumber;
                        else if (r < 0.02f) d = -1.0f;
                        else if (r < 0.03f) z = -1.0f;
                        else if (r < 0.035f) f = 7.25f;
                        else if (r < 0.04f) f = notANumber;
                    }

                alignas (16) float positions[4 * longestRun], partnerPositions[4 * longestRun];
                const bool ahead = read.curvesAhead
                                && (read.wide ? quad.curvesAheadWide (key, depth, zf, count, positions, partnerPositions)
                                              : quad.curvesAhead (key, depth, zf, count, positions, partnerPositions));
                if (read.curvesAhead)
                    ++*(ahead ? runsAhead : runsAlone);

                for (int n = 0; n < count; ++n)
                {
                    const auto k = veltora::Float4::load (key + 4 * n), d = veltora::Float4::load (depth + 4 * n),
                               z = veltora::Float4::load (zf + 4 * n), s = veltora::Float4::load (step + 4 * n);
                    alignas (16) float got[4];
                    const auto at = [n] (const float* values) { return veltora::Float4::load (values + 4 * n); };
                    (read.wide ? (ahead ? quad.renderWideAhead (k, d, z, s, at (positions), at (partnerPositions))
                                        : quad.renderWide (k, d, z, s))
                               : (ahead ? quad.renderAhead (k, d, z, s, at (positions), at (partnerPositions))
                                        : quad.render (k, d, z, s))).store (got);
                    for (int i = 0; i < 4; ++i)
                    {
                        const int a = 4 * n + i;
                        const float expected = i < layerCount
                            ? reference[i].renderCurvedAtKey (key[a], depth[a], zf[a], step[a], normalise) : 0.0f;
                        if (! matches (got[i], expected) && mismatches++ < 5)
                            ADD_FAILURE() << "sample " << start + n << " lane " << i << ": " << got[i] << " instead of " << expected;
                    }
                }
                start += count;
            }
            quad.end();
            for (int i = 0; i < layerCount; ++i)
                EXPECT_TRUE (sameBits (lanes[i].reader.phase, reference[i].reader.phase)) << "phase of layer " << i;
        }
    }
}

namespace
{
    bool withinRounding (float got, float expected)
    {
        return std::abs (got - expected) <= 1.0e-6f * (1.0f + std::abs (expected));
    }

    /** The walk in runs whose zone curves are evaluated ahead where every lane stays in its zone. */
    template <typename Matches>
    void walkInRunsAgainstTheOscillator (bool wide, Matches matches)
    {
        int ahead = 0, alone = 0;
        walkAgainstTheOscillator ({ wide, true }, matches, &ahead, &alone);
        EXPECT_GT (ahead, 100) << "many runs stay in their zones";
        EXPECT_GT (alone, 10) << "some runs cross into another zone";
    }
}

// Runs whose zone curves were evaluated ahead read as sample by sample does: across zones with curves
// alike and unlike their partner's, runs whose keys move into another zone (read sample by sample),
// and lanes that fall silent within a run.
TEST (LayerQuad, EveryLaneMatchesTheOscillatorToTheBit)
{
    walkAgainstTheOscillator ({}, sameBits);
    walkInRunsAgainstTheOscillator (false, sameBits);
}

// The AVX2 path fuses multiply-adds and reads both zones of a crossfade in one pass of eight lanes:
// the same formulas, so every lane stays within float rounding of the oscillator (a lane read from
// the wrong wave, zone or position is off by far more).
TEST (LayerQuad, TheWidePathMatchesTheOscillatorWithinRounding)
{
    if (! VectorPath::processorHasAvx2())
        GTEST_SKIP() << "this processor has no AVX2";
    walkAgainstTheOscillator ({ true, false }, withinRounding);
    walkInRunsAgainstTheOscillator (true, withinRounding);
}

// A run whose depth leaves a segment its zone shares with the partner's curve and comes back into it:
// the partner's kept segment then equals the primary's again at the run's end, yet most of the run
// lay where the two curves part, so the partner's positions are its own.
TEST (LayerQuad, CurvesReadAheadKeepThePartnersOwnCurveWhereTheyPart)
{
    QuadModel q;
    const auto& zone = q.model.zones[2];
    ASSERT_EQ (zone.bucketIndex, 31);
    ASSERT_TRUE (zone.nextZone != nullptr && zone.nextZone->bucketIndex == 40);
    const float key = (float) zone.startKey + 0.5f * (float) zone.keySpan;   // halfway into its partner
    const std::vector<std::vector<float>> runs { { 0.2f, 0.25f, 0.3f }, { 0.3f, 0.2f }, { 0.7f, 0.65f, 0.7f, 0.2f } };

    for (bool wide : { false, true })
    {
        if (wide && ! VectorPath::processorHasAvx2())
            continue;
        SCOPED_TRACE (wide ? "AVX2" : "SSE2");
        WavetableOscillator reference, lane;
        reference.setModel (&q.model);
        lane.setModel (&q.model);
        LayerQuad quad;
        quad.begin (&lane, 1, &q.model, 0.0f);
        for (size_t r = 0; r < runs.size(); ++r)
        {
            const int count = (int) runs[r].size();
            alignas (16) float keys[16], depths[16], zfs[16], positions[16], partnerPositions[16];
            for (int n = 0; n < count; ++n)
                for (int i = 0; i < 4; ++i)
                {
                    keys[4 * n + i] = key;
                    depths[4 * n + i] = runs[r][(size_t) n];
                    zfs[4 * n + i] = 220.0f;
                }
            ASSERT_TRUE (wide ? quad.curvesAheadWide (keys, depths, zfs, count, positions, partnerPositions)
                              : quad.curvesAhead (keys, depths, zfs, count, positions, partnerPositions)) << "run " << r;
            for (int n = 0; n < count; ++n)
            {
                const auto at = [n] (const float* values) { return veltora::Float4::load (values + 4 * n); };
                const veltora::Float4 step (0.01f);
                const float got = (wide ? quad.renderWideAhead (at (keys), at (depths), at (zfs), step, at (positions), at (partnerPositions))
                                        : quad.renderAhead (at (keys), at (depths), at (zfs), step, at (positions), at (partnerPositions))).get (0);
                const float expected = reference.renderCurvedAtKey (key, depths[4 * n], 220.0f, 0.01f, 0.0f);
                EXPECT_TRUE (wide ? withinRounding (got, expected) : sameBits (got, expected))
                    << "run " << r << " sample " << n << ": " << got << " instead of " << expected;
            }
        }
        quad.end();
    }
}
