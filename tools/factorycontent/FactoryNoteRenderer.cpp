/*
 * Renders every note of the instrument table into one WAV file with fluidsynth, and reuses an
 * earlier render whose file name is a hash of every input. render first looks for the cached file
 * and accepts it only if holdsAllNotes finds it long enough at the table's rate. Otherwise it
 * deletes older renders, writes a MIDI file from makeMidi, runs fluidsynth into a ".part" file,
 * and renames that file to the cached name only after it succeeds. makeMidi numbers the notes as
 * slots that run on across instruments, and NoteTiming turns a slot into an onset time.
 */
#include "FactoryNoteRenderer.h"

#include <juce_audio_formats/juce_audio_formats.h>

using veltora::factory::Instrument;
using veltora::factory::NoteTiming;

namespace
{
    // With the tempo event in makeMidi set to one quarter note per second, a tick lasts 1/960 s;
    // for example, 2.5 s becomes 2400 ticks.
    constexpr int ticksPerSecond = 960;   // one quarter note per second: 60 beats per minute

    // Rounding to the nearest tick puts every event within half a tick (about 0.52 ms) of its
    // intended time.
    int ticks (double seconds) { return juce::roundToInt (seconds * ticksPerSecond); }

    // Gives the total number of slots makeMidi uses, because makeMidi's slot counter also runs
    // across every instrument.
    int countNotes (const std::vector<Instrument>& instruments)
    {
        int n = 0;
        for (const auto& instrument : instruments)
            n += (int) instrument.notes.size();
        return n;
    }

    /** True when the file is a WAV long enough to hold every note at the table's rate. */
    bool holdsAllNotes (const juce::File& wav, int numNotes)
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
        // A file at another rate would put the note onsets at other sample positions, so it is
        // rejected like a file that cannot be read as WAV.
        if (reader == nullptr || reader->sampleRate != NoteTiming::sampleRate)
            return false;
        // The last note sits in slot numNotes - 1, and the file must reach past that note's onset
        // by the span NoteTiming analyses.
        const double needed = NoteTiming::onsetSeconds (numNotes - 1) + NoteTiming::analysedToSeconds;
        return (double) reader->lengthInSamples >= needed * NoteTiming::sampleRate;
    }
}

FactoryNoteRenderer::FactoryNoteRenderer (juce::File fluidsynthProgram, juce::File font, juce::File cache)
    : fluidsynth (std::move (fluidsynthProgram)), soundFont (std::move (font)), cacheFolder (std::move (cache))
{
}

juce::MidiFile FactoryNoteRenderer::makeMidi (const std::vector<Instrument>& instruments)
{
    juce::MidiMessageSequence track;
    // 1,000,000 microseconds per quarter note, which with 960 ticks per quarter makes ticks equal
    // seconds × 960.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (1000000), 0);

    int slot = 0;
    for (const auto& instrument : instruments)
    {
        // the program changes in the silence before the instrument's first note
        const double first = NoteTiming::onsetSeconds (slot);
        // The program change goes 0.25 s before the instrument's first onset, so it takes effect
        // before that note sounds.
        track.addEvent (juce::MidiMessage::programChange (1, instrument.program), ticks (first - 0.25));
        for (int note : instrument.notes)
        {
            // slot is never reset between instruments, so an instrument's first slot equals the
            // number of notes before it in the table.
            const double on = NoteTiming::onsetSeconds (slot++);
            track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) NoteTiming::velocity), ticks (on));
            track.addEvent (juce::MidiMessage::noteOff (1, note), ticks (on + NoteTiming::holdSeconds));
        }
    }
    // The track ends where a note in the next slot would start, so the last note keeps its full
    // spacing after its onset.
    track.addEvent (juce::MidiMessage::endOfTrack(), ticks (NoteTiming::onsetSeconds (slot)));
    // Links each note-on to its note-off in the sequence.
    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerSecond);
    midi.addTrack (track);
    return midi;
}

juce::String FactoryNoteRenderer::fluidsynthVersion() const
{
    juce::ChildProcess child;
    if (! child.start (juce::StringArray { fluidsynth.getFullPathName(), "--version" }))
        return {};
    // Returns only the first line of the output, trimmed; if the program cannot start, the result
    // is empty and still goes into the cache key.
    return child.readAllProcessOutput().upToFirstOccurrenceOf ("\n", false, false).trim();
}

// Any change to a program, a note, the timing constants, the sound font's path, size or
// modification time, or fluidsynth's version changes the hash and so the file name.
juce::String FactoryNoteRenderer::cacheKey (const std::vector<Instrument>& instruments) const
{
    juce::String inputs;
    for (const auto& instrument : instruments)
    {
        inputs << instrument.program << ":";
        for (int note : instrument.notes)
            inputs << note << ",";
        inputs << ";";
    }
    inputs << NoteTiming::sampleRate << "/" << NoteTiming::leadInSeconds << "/" << NoteTiming::spacingSeconds << "/"
           << NoteTiming::holdSeconds << "/" << NoteTiming::velocity << "|" << soundFont.getFullPathName() << "/"
           << soundFont.getSize() << "/" << soundFont.getLastModificationTime().toMilliseconds() << "|"
           << fluidsynthVersion();
    return juce::String::toHexString (inputs.hashCode64());
}

juce::File FactoryNoteRenderer::render (const std::vector<Instrument>& instruments, juce::String& error)
{
    if (! fluidsynth.existsAsFile() || ! soundFont.existsAsFile())
    {
        error = "fluidsynth (" + fluidsynth.getFullPathName() + ") or the sound font (" + soundFont.getFullPathName()
              + ") is missing";
        return {};
    }
    if (! cacheFolder.createDirectory())
    {
        error = "cannot create " + cacheFolder.getFullPathName();
        return {};
    }

    const int numNotes = countNotes (instruments);
    const auto wav = cacheFolder.getChildFile ("notes-" + cacheKey (instruments) + ".wav");
    // A file that exists but is too short, such as one from a render that was cut off, falls
    // through and is rendered again.
    if (wav.existsAsFile() && holdsAllNotes (wav, numNotes))
        return wav;

    // renders of older inputs are of no more use
    for (const auto& old : cacheFolder.findChildFiles (juce::File::findFiles, false, "notes-*"))
        old.deleteFile();

    const auto midiFile = cacheFolder.getChildFile ("notes.mid");
    const auto partial = cacheFolder.getChildFile (wav.getFileName() + ".part");
    {
        // The old file is deleted first because juce::FileOutputStream appends to an existing file
        // instead of replacing it.
        midiFile.deleteFile();
        juce::FileOutputStream out (midiFile);
        if (! out.openedOk() || ! makeMidi (instruments).writeTo (out))
        {
            error = "cannot write " + midiFile.getFullPathName();
            return {};
        }
    }

    // -n -i: no MIDI input, no shell; -R 0 -C 0: dry; samples decoded only for the programs played
    const juce::StringArray command { fluidsynth.getFullPathName(), "-n", "-i", "-q", "-R", "0", "-C", "0",
                                      "-g", "0.5", "-r", juce::String ((int) NoteTiming::sampleRate),
                                      "-o", "synth.dynamic-sample-loading=1", "-T", "wav", "-O", "s16",
                                      "-F", partial.getFullPathName(), soundFont.getFullPathName(),
                                      midiFile.getFullPathName() };
    juce::ChildProcess child;
    if (! child.start (command))
    {
        error = "cannot start " + fluidsynth.getFullPathName();
        return {};
    }
    // Reading all output waits for fluidsynth to finish, so the exit code is final by the next
    // line.
    const auto output = child.readAllProcessOutput();
    const auto exitCode = child.getExitCode();
    midiFile.deleteFile();

    // Only a complete render is moved to the cached name, so a later cache hit never finds a
    // partial file; on failure the ".part" file is removed.
    if (exitCode != 0 || ! holdsAllNotes (partial, numNotes) || ! partial.moveFileTo (wav))
    {
        error = "fluidsynth did not render the notes (exit code " + juce::String (exitCode) + "): " + output.trim();
        partial.deleteFile();
        return {};
    }
    return wav;
}
