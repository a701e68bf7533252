#include "engine/analysis/AudioFileReader.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

namespace
{
    struct TempFolder
    {
        TempFolder() { folder.createDirectory(); }
        ~TempFolder() { folder.deleteRecursively(); }
        juce::File folder = juce::File::createTempFile ("veltora_reader");
    };

    void writeWav (const juce::File& f, int samples)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (f), 44100.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> buffer (1, samples);
        buffer.clear();
        writer->writeFromAudioSampleBuffer (buffer, 0, samples);
    }
}

// The drag-over test must agree with what the full read will accept on the easy cases and must
// never claim a file whose extension no format registers, whatever its content.
TEST (AudioFileReader, CanOpenOnlyFilesARegisteredFormatOpens)
{
    TempFolder temp;
    auto wav = temp.folder.getChildFile ("note.wav");
    writeWav (wav, 4410);
    auto wavAsText = temp.folder.getChildFile ("note.txt");
    wav.copyFileTo (wavAsText);
    auto textAsWav = temp.folder.getChildFile ("words.wav");
    textAsWav.replaceWithText ("not audio at all");
    auto truncated = temp.folder.getChildFile ("cut.aif");
    truncated.replaceWithData ("FORM", 4);
    auto m4a = temp.folder.getChildFile ("clip.m4a");
    wav.copyFileTo (m4a);
    auto folderNamedWav = temp.folder.getChildFile ("dir.wav");
    folderNamedWav.createDirectory();

    const struct { juce::File file; bool opens; } cases[] = {
        { wav, true },
        { wav.withFileExtension ("WAV"), false },   // no such file
        { wavAsText, false },                        // audio, but no format claims ".txt"
        { textAsWav, false },                        // claimed extension, unreadable content
        { truncated, false },
        { m4a, false },                              // no registered format claims ".m4a" here
        { folderNamedWav, false },
        { juce::File(), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName().toStdString());
        EXPECT_EQ (AudioFileReader::canOpen (c.file), c.opens);
        if (c.opens)
            EXPECT_TRUE (AudioFileReader::readAudioFileMono (c.file).has_value());
    }
}
