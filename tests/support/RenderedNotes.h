/*
 * Renders held notes of chosen General MIDI programs to WAV files by running fluidsynth on MIDI
 * files written here, all processes at once. A test checks `available` first, makes a `TempFolder`
 * and passes its folder to `render`, which returns the WAV paths in the order of the notes.
 */
#pragma once

// Single held notes rendered at test time from the General MIDI sound font of Debian's
// timgm6mb-soundfont with fluidsynth. Nothing rendered is kept. Tests skip when either is missing.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace corpus
{
inline const juce::File soundFont ("/usr/share/sounds/sf2/TimGM6mb.sf2");
inline const juce::File speechFolder ("/usr/share/sounds/alsa");

inline juce::File fluidsynth()
{
    for (auto path : { "/usr/bin/fluidsynth", "/usr/local/bin/fluidsynth" })
        if (juce::File (path).existsAsFile())
            return juce::File (path);
    return {};
}

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    // Initialised before the constructor body runs, so the directory is made at this fresh
    // temporary path, and the destructor removes it with everything rendered into it.
    juce::File folder = juce::File::createTempFile ("veltora_corpus");
};

// held notes of General MIDI programs, three seconds each, dry; rendered side by side
struct Note { int program, note; };

inline juce::Array<juce::File> render (const juce::File& folder, const std::vector<Note>& notes)
{
    std::vector<std::unique_ptr<juce::ChildProcess>> running;
    juce::Array<juce::File> outputs;
    for (const auto& n : notes)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::programChange (1, n.program), 0);
        track.addEvent (juce::MidiMessage::noteOn (1, n.note, (juce::uint8) 100), 10);
        // At 960 ticks a quarter and MIDI's default 120 beats a minute, 10 + 5760 ticks puts the
        // release six quarters (three seconds) after the start, and the track ends half a second
        // later.
        track.addEvent (juce::MidiMessage::noteOff (1, n.note), 10 + 960 * 6);
        track.addEvent (juce::MidiMessage::endOfTrack(), 960 * 7);
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        midi.addTrack (track);

        // Files are named program_note, so program 0 note 60 gives 0_60.mid and 0_60.wav; two
        // notes with the same program and note share both files.
        const auto name = juce::String (n.program) + "_" + juce::String (n.note);
        auto midiFile = folder.getChildFile (name + ".mid");
        auto wavFile = folder.getChildFile (name + ".wav");
        {
            juce::FileOutputStream out (midiFile);
            midi.writeTo (out);
        }

        auto child = std::make_unique<juce::ChildProcess>();
        // Reverb and chorus are off (-R 0, -C 0), which keeps each note dry.
        const juce::StringArray command { fluidsynth().getFullPathName(), "-ni", "-q", "-R", "0", "-C", "0",
                                          "-g", "0.5", "-r", "44100", "-F", wavFile.getFullPathName(),
                                          soundFont.getFullPathName(), midiFile.getFullPathName() };
        if (child->start (command, 0))
            running.push_back (std::move (child));
        outputs.add (wavFile);
    }
    // All renders run side by side before any is waited for, each for up to two minutes.
    for (auto& child : running)
        child->waitForProcessToFinish (120000);
    return outputs;
}


inline bool available() { return fluidsynth() != juce::File() && soundFont.existsAsFile(); }
}
