/*
 * Supplies the MIDI a render plays, either as a fixed built-in phrase or as every track of a
 * standard MIDI file merged together. Both paths return a sequence stamped in seconds, with each
 * note-on linked to its note-off.
 */
#include "MidiPhrase.h"

namespace veltora::host
{

juce::MidiMessageSequence MidiPhrase::builtIn()
{
    struct Note { int note; double start, end; juce::uint8 velocity; };
    // Start and end are in seconds. The four-note chord runs from 1.6 to 2.6 s, so the sequence
    // ends at 2.6 s.
    static const Note notes[] = {
        { 60, 0.0, 0.4, 100 }, { 64, 0.4, 0.8, 90 }, { 67, 0.8, 1.2, 110 }, { 72, 1.2, 1.6, 80 },
        { 48, 1.6, 2.6, 100 }, { 60, 1.6, 2.6, 100 }, { 64, 1.6, 2.6, 100 }, { 67, 1.6, 2.6, 100 },
    };

    juce::MidiMessageSequence sequence;
    for (const auto& n : notes)
    {
        sequence.addEvent (juce::MidiMessage::noteOn (1, n.note, n.velocity), n.start);
        sequence.addEvent (juce::MidiMessage::noteOff (1, n.note), n.end);
    }
    sequence.updateMatchedPairs();
    return sequence;
}

bool MidiPhrase::readFile (const juce::File& file, juce::MidiMessageSequence& out, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "no MIDI file at " + file.getFullPathName();
        return false;
    }
    // The size is checked before anything is read.
    if (file.getSize() > maxFileSize)
    {
        error = "MIDI file too large: " + file.getFullPathName();
        return false;
    }

    juce::FileInputStream in (file);
    juce::MidiFile midi;
    if (! in.openedOk() || ! midi.readFrom (in, true))
    {
        error = "not a readable standard MIDI file: " + file.getFullPathName();
        return false;
    }

    // Ticks are converted to seconds using the file's tempo map before merging, because the
    // renderer reads time stamps as seconds.
    midi.convertTimestampTicksToSeconds();
    out.clear();
    for (int t = 0; t < midi.getNumTracks(); ++t)
        out.addSequence (*midi.getTrack (t), 0.0);
    out.updateMatchedPairs();
    return true;
}

} // namespace veltora::host
