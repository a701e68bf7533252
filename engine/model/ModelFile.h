#pragma once

#include <juce_core/juce_core.h>

class AudioModel;

/** The `.vemodel` layout: 64 bucket sections (curve blob size and blob, a 16-byte header, then the
    wave entries with their samples), little-endian, with no magic number or total length. */
class ModelFile
{
public:
    static constexpr int headerSize = 16;
    static constexpr int waveRecordSize = 40;

    /** Writes the model; false when the stream refused a write. */
    static bool write (AudioModel& model, juce::OutputStream& out);

    /** Reads a whole file into a separate staging area, checking every size, count and value, and
        only then moves it into the model. False, with the model untouched, on any fault. */
    static bool read (AudioModel& model, juce::InputStream& in);
};
