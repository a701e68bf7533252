#include "engine/dsp/PortableMaths.h"
#include "engine/synth/MarluneSynthVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// A note's frequency and the pitch-bend ratio set an oscillator's phase step for a whole note: one float
// step of difference grows into an audible change of the rendering. Every value they can take stays the
// exact float the library's own float pow gave (what saved projects and the kept renderings were made
// with), while the same bits now come out on every platform.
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
