#pragma once

#include "FactoryInstruments.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Renders every note of the instrument table with fluidsynth from a General MIDI sound font into
    one WAV file, dry (no reverb, no chorus), one note after another at the table's timing.

    Rendering takes a while and its result depends only on its inputs, so the file is kept in a
    cache folder under a name made from them: the table, the timing, the sound font (path, size,
    date) and fluidsynth's version. A build that changes none of them finds the file and renders
    nothing. */
class FactoryNoteRenderer
{
public:
    FactoryNoteRenderer (juce::File fluidsynth, juce::File soundFont, juce::File cacheFolder);

    /** The rendered notes, from the cache or rendered now; an empty path (and `error` set) when
        fluidsynth failed or wrote nothing usable. */
    juce::File render (const std::vector<veltora::factory::Instrument>& instruments, juce::String& error);

    /** The MIDI file that plays the table: a program change before each instrument's notes. */
    static juce::MidiFile makeMidi (const std::vector<veltora::factory::Instrument>& instruments);

private:
    juce::String cacheKey (const std::vector<veltora::factory::Instrument>& instruments) const;
    juce::String fluidsynthVersion() const;

    juce::File fluidsynth, soundFont, cacheFolder;
};
