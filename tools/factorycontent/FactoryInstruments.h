#pragma once

// The instruments the factory models are made from: a General MIDI program of the sound font and
// the held notes rendered from it. Each note is analysed on its own and fills the bucket of its
// pitch, so the notes lie a few semitones apart over the instrument's own range: every key then
// plays waves recorded close to its pitch, the lowest note's zone also covers the keys below it
// and the highest note's zone the keys above. The analysis tracks pitches up to 1200 Hz, so no
// note lies above MIDI 86; and some low notes are left out where the sound font's sample has so
// weak a fundamental that the pitch tracker hears its octave (the build checks every note).
//
// The tool that writes the models and the tests that check them both read this table.

#include <vector>

namespace veltora::factory
{
    struct Instrument
    {
        const char* model;       // file name in "Factory Models"
        int program;             // General MIDI program, counted from 0
        std::vector<int> notes;  // MIDI notes, rising
    };

    inline const std::vector<Instrument>& instruments()
    {
        static const std::vector<Instrument> table {
            { "Strings.vemodel",     48, { 38, 43, 48, 53, 58, 63, 68, 73, 78, 84 } },
            { "Cello.vemodel",       42, { 40, 44, 48, 52, 56, 60, 64, 68, 72, 76 } },
            { "Flute.vemodel",       73, { 60, 64, 68, 72, 76, 80, 84 } },
            { "Oboe.vemodel",        68, { 58, 62, 66, 70, 74, 78, 82 } },
            { "Clarinet.vemodel",    71, { 50, 54, 58, 62, 66, 70, 74, 78, 82 } },
            { "Trumpet.vemodel",     56, { 56, 60, 64, 68, 72, 76, 80 } },
            { "French Horn.vemodel", 60, { 40, 44, 48, 52, 56, 60, 64, 68, 72, 76 } },
            { "Alto Sax.vemodel",    65, { 48, 52, 56, 60, 64, 68, 72, 76, 80 } },
            { "Choir Aah.vemodel",   52, { 50, 53, 56, 60, 64, 68, 72, 76, 80 } },
            { "Voice Ooh.vemodel",   53, { 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80 } },
            { "Bowed Pad.vemodel",   92, { 38, 44, 50, 56, 62, 68, 74, 80, 86 } },
        };
        return table;
    }

    /** How the notes are rendered: one after another, each held for `holdSeconds`, and the part of
        each that is analysed (the steady middle: no attack, no release). */
    struct NoteTiming
    {
        static constexpr double sampleRate = 44100.0;
        static constexpr double leadInSeconds = 0.5;
        static constexpr double spacingSeconds = 3.0;
        static constexpr double holdSeconds = 2.2;
        static constexpr double analysedFromSeconds = 0.3;
        static constexpr double analysedToSeconds = 2.0;
        static constexpr int velocity = 100;

        /** The note-on time of the n-th note of the whole table (counted over all instruments). */
        static constexpr double onsetSeconds (int slot) { return leadInSeconds + slot * spacingSeconds; }
    };
}
