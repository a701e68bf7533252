#include "engine/dsp/PortableMaths.h"
#include "engine/dsp/SaturatingFilter.h"
#include "engine/synth/MarluneSynthVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

// A note's frequency and the pitch-bend ratio set an oscillator's phase step for a whole note, and the
// saturating filter's pole and tanh table feed a resonant recurrence: one float step of difference there
// grows into a changed rendering. Every value they can take stays the exact float the Linux library's own
// float functions gave (what saved projects and the kept renderings were made with), while the same bits
// now come out on every platform.
namespace
{
    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }
}

TEST (PortableMaths, NoteFrequenciesKeepTheirBitsForEveryNote)
{
    for (int note = 0; note < 128; ++note)
    {
        const float octaves = (float) (note - 69) / 12.0f;
        EXPECT_PRED2 (sameBits, 440.0f * veltora::octaveRatio (octaves), 440.0f * std::pow (2.0f, octaves)) << "note " << note;
    }
}

TEST (PortableMaths, PitchBendRatiosKeepTheirBitsForEveryWheelPositionAndRange)
{
    int differing = 0;
    for (int semitones = 0; semitones <= 12; ++semitones)
        for (int wheel = 0; wheel < 16384; ++wheel)
        {
            const float expected = std::pow (2.0f, (float) semitones * ((float) (wheel - 8192) / 8192.0f) / 12.0f);
            const float got = MarluneSynthVoice::pitchBendRatio (wheel, (float) semitones / 12.0f);
            if (! sameBits (got, expected) && ++differing <= 5)
                ADD_FAILURE() << "range " << semitones << " wheel " << wheel << ": " << got << " instead of " << expected;
        }
    EXPECT_EQ (differing, 0);
}

TEST (PortableMaths, FilterPoleKeepsItsBitsOverTheWholeCutoffRange)
{
    // cutoff 60 Hz to 20 kHz times -2pi / rate, for rates from 44.1 kHz up to 192 kHz: every float, on
    // its own and four at a time
    long differing = 0, lanesDiffering = 0;
    alignas (16) float x4[4], e4[4];
    int filled = 0;
    for (float x = -3.0f; x < -0.001f; x = std::nextafter (x, 0.0f))
    {
        if (! sameBits (veltora::portableExp (x), std::exp (x)) && ++differing <= 5)
            ADD_FAILURE() << "e^" << x << ": " << veltora::portableExp (x) << " instead of " << std::exp (x);
        x4[filled++] = x;
        if (filled == 4)
        {
            _mm_store_ps (e4, veltora::portableExp4 (_mm_load_ps (x4)));
            for (int k = 0; k < 4; ++k)
                lanesDiffering += sameBits (e4[k], veltora::portableExp (x4[k])) ? 0 : 1;
            filled = 0;
        }
    }
    EXPECT_EQ (differing, 0);
    EXPECT_EQ (lanesDiffering, 0) << "four at a time";

    // a lane out of the table's range, infinite or not a number, beside lanes within it
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float odd[][4] { { -0.5f, nan, 0.0f, -2.0f }, { 100.0f, -1.0f, -100.0f, 88.0f }, { -inf, inf, -0.0f, 87.9f },
                           { 1.0e-30f, -87.9f, 3.0f, -3.0f } };
    for (const auto& lanes : odd)
    {
        alignas (16) float in[4] { lanes[0], lanes[1], lanes[2], lanes[3] };
        _mm_store_ps (e4, veltora::portableExp4 (_mm_load_ps (in)));
        for (int k = 0; k < 4; ++k)
            EXPECT_PRED2 (sameBits, e4[k], veltora::portableExp (in[k])) << "e^" << in[k];
    }
}

TEST (PortableMaths, SaturationTableKeepsItsBits)
{
    juce::dsp::LookupTableTransform<float> kept, portable;
    kept.initialise ([] (float v) { return std::tanh (v); }, -5.0f, 5.0f, 128);
    portable.initialise ([] (float v) { return veltora::portableTanh (v); }, -5.0f, 5.0f, 128);
    // read at the table's points and between them
    for (int i = 0; i <= 4 * 127; ++i)
    {
        const float x = -5.0f + 10.0f * (float) i / (4.0f * 127.0f);
        EXPECT_PRED2 (sameBits, portable.processSampleUnchecked (x), kept.processSampleUnchecked (x)) << "tanh " << x;
    }
}
