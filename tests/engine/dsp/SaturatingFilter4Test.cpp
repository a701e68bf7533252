/*
 * Checks the grouped saturating filter against the single filter. First the vector saturation is
 * compared with the single filter's tanh table over clamped, special and densely sampled inputs.
 * Then up to the maximum number of filters are run side by side through the grouped processor, in
 * two consecutive calls so that state has to carry over. Their outputs are compared with each
 * filter ticked alone: bit for bit on the plain path, and within an error-energy bound on the path
 * that fuses multiply-adds.
 */
#include "engine/dsp/SaturatingFilter4.h"
#include "tests/engine/dsp/VectorPathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using veltora::Float4;
using veltora::SaturatingFilter;
using veltora::SaturatingFilter4;

namespace
{
// Compares representations, so identical NaNs match and −0 differs from +0.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
} // namespace

// Four lanes must saturate exactly as the single filter's table does, its ends and NaN included.
TEST (SaturatingFilter4, SaturationIsTheSingleFiltersTable)
{
    const SaturatingFilter single;
    const SaturatingFilter4 four;
    // Clamps to [−5, 5] before reading the table. With this argument order std::min returns 5 for
    // a NaN, so NaN reads the table's upper end.
    const auto scalar = [&] (float v) { return single.tanhTable.processSampleUnchecked (std::max (-5.0f, std::min (5.0f, v))); };

    // 11 special inputs, 128 table points and 120001 ramp values make 120140 inputs, a multiple of
    // 4, so the loop below checks every one.
    std::vector<float> inputs { -5.0f, 5.0f, 0.0f, -0.0f, 1.0e-30f, -6.0f, 6.0f, 1.0e30f,
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN() };
    for (int i = 0; i <= 127; ++i)
        inputs.push_back (-5.0f + 10.0f * (float) i / 127.0f); // on and next to the table's points
    for (int i = -60000; i <= 60000; ++i)
        inputs.push_back ((float) i * 1.0e-4f);

    for (size_t i = 0; i + 4 <= inputs.size(); i += 4)
    {
        alignas (16) float out[4];
        // The vector's storage is not guaranteed to be 16-byte aligned, so it is read with an
        // unaligned load and written to the aligned array.
        four.saturate (Float4::loadUnaligned (&inputs[i])).store (out);
        for (size_t k = 0; k < 4; ++k)
            ASSERT_TRUE (sameBits (out[k], scalar (inputs[i + k]))) << "input " << inputs[i + k];
    }
}

// Up to eight filters (one group of four lanes or two), each with its own mode, drive, resonance and
// cutoff path, run side by side give each filter's own output and states to the bit; a loud input
// drives both tanh stages over their range. On the AVX2 path, which fuses multiply-adds, each lane's
// output stays within the voice's rendering bound (error energy 100 dB below the signal's).
TEST (SaturatingFilter4, LanesMatchTheSingleFilter)
{
    // The lambda runs once per vector path, and `wide` is true on the fused path.
    vectorpathtest::onEveryPath ([] (bool wide) {
        struct Lane { int mode; float drive; float level; };
        constexpr int most = SaturatingFilter4::maxVoices;
        const Lane lanes[most] { { 0, 0.25f, 0.8f }, { 3, 1.0f, 4.0f }, { 5, 0.0f, 0.3f }, { 1, 0.5f, 2.0f },
                                 { 2, 0.75f, 1.0f }, { 4, 0.1f, 3.0f }, { 0, 1.0f, 0.5f }, { 5, 0.6f, 6.0f } };
        constexpr int count = 700;

        // Every filter count from one up to the maximum is tested, so groups that are only partly
        // filled are covered.
        for (int numLanes = 1; numLanes <= most; ++numLanes)
        {
            SCOPED_TRACE (numLanes);
            SaturatingFilter grouped[most], alone[most];
            std::vector<SaturatingFilter4::Frame> frames[most];
            std::vector<float> expectedLeft[most], expectedRight[most];
            std::mt19937 random (17u + (unsigned) numLanes);
            std::uniform_real_distribution<float> unit (-1.0f, 1.0f);

            for (int k = 0; k < numLanes; ++k)
            {
                // Both copies are prepared and set up identically. `alone` produces the expected
                // output sample by sample, and `grouped` is driven by the four-lane processor.
                for (auto* f : { &grouped[k], &alone[k] })
                {
                    f->prepare (48000.0f, 2);
                    f->setMode (lanes[k].mode);
                    f->setDrive (lanes[k].drive);
                }
                for (int j = 0; j < count; ++j)
                {
                    // The cutoff follows a rectified sine between 60 Hz and 20 kHz, with a
                    // different phase for each lane.
                    const float cutoff = 60.0f + 19940.0f * std::abs (std::sin (0.003f * (float) (j + 97 * k)));
                    const float resonance = 0.1f + 0.9f * (0.5f + 0.5f * unit (random));
                    float l = lanes[k].level * unit (random), r = lanes[k].level * unit (random);
                    // The frame stores the input and the pole before tickStereo overwrites l and r
                    // with the expected outputs. process writes its outputs back into the frames.
                    frames[k].push_back ({ l, r, alone[k].poleOf (cutoff), resonance });
                    alone[k].tickStereo (l, r, cutoff, resonance);
                    expectedLeft[k].push_back (l);
                    expectedRight[k].push_back (r);
                }
            }

            SaturatingFilter* filters[most];
            SaturatingFilter4::Frame* inputs[most];
            for (int k = 0; k < most; ++k)
            {
                filters[k] = &grouped[k];
                inputs[k] = frames[k].data();
            }
            SaturatingFilter4 four;
            // The second call continues from the states the first one left in the filters.
            four.process (filters, inputs, numLanes, 300);  // in two runs: the states carry over
            for (int k = 0; k < numLanes; ++k)
                inputs[k] += 300;
            four.process (filters, inputs, numLanes, count - 300);

            if (wide)
            {
                for (int k = 0; k < numLanes; ++k)
                {
                    double energy = 0.0, error = 0.0;
                    for (size_t j = 0; j < (size_t) count; ++j)
                    {
                        energy += (double) expectedLeft[k][j] * expectedLeft[k][j] + (double) expectedRight[k][j] * expectedRight[k][j];
                        const double dl = (double) frames[k][j].left - expectedLeft[k][j], dr = (double) frames[k][j].right - expectedRight[k][j];
                        error += dl * dl + dr * dr;
                    }
                    // Energy above 1 ensures the lane is not near silent, which would make the
                    // relative bound empty.
                    EXPECT_GT (energy, 1.0) << "lane " << k;
                    // 1e-10 of the energy is the 100 dB margin.
                    EXPECT_LE (error, 1.0e-10 * energy) << "lane " << k;
                }
                continue;
            }
            for (int k = 0; k < numLanes; ++k)
            {
                for (int j = 0; j < count; ++j)
                {
                    ASSERT_TRUE (sameBits (frames[k][(size_t) j].left, expectedLeft[k][(size_t) j])) << "lane " << k << " sample " << j;
                    ASSERT_TRUE (sameBits (frames[k][(size_t) j].right, expectedRight[k][(size_t) j])) << "lane " << k << " sample " << j;
                }
                // Both channels' five state values must also match, which shows that state was
                // written back to each filter.
                for (size_t ch = 0; ch < 2; ++ch)
                    for (size_t i = 0; i < 5; ++i)
                        EXPECT_TRUE (sameBits (grouped[k].channelStates[ch][i], alone[k].channelStates[ch][i]));
            }
        }
    });
}
