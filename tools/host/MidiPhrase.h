#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace veltora::host
{

/** The notes a render plays, with time stamps in seconds. */
class MidiPhrase
{
public:
    /** A short phrase on channel 1: a rising arpeggio, then a held chord (about 2.6 s). */
    static juce::MidiMessageSequence builtIn();

    /** Every track of a standard MIDI file merged into one sequence; false with a message for a file
        that is missing, larger than maxFileSize or not a MIDI file. */
    static bool readFile (const juce::File& file, juce::MidiMessageSequence& out, juce::String& error);

    static constexpr juce::int64 maxFileSize = 16 * 1024 * 1024;
};

} // namespace veltora::host
