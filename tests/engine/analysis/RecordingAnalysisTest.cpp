/*
 * Checks RecordingAnalysis::analyseFile end to end on files written during the test. The cases
 * cover formats, channel counts, silence, sounds too short or too low, high tones, unreadable
 * content, quiet levels, crafted failing recordings and rates above the analysis limit. The
 * helpers write sine files through JUCE's basic formats, analyse them with a two-thread aligner
 * and take the median cycle frequency. The last test also imports the cycles with AutomaticImport
 * to check which zone they land in.
 */
#include "engine/analysis/AsyncAnalyzer.h"
#include "engine/analysis/AudioFileReader.h"
#include "engine/analysis/RecordingAnalysis.h"
#include "engine/operations/AutomaticImport.h"
#include "tests/support/CraftedRecordings.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // The temporary file name is turned into a directory, which is deleted with everything in it
    // when the fixture goes out of scope.
    struct TempFolder
    {
        TempFolder() { folder.createDirectory(); }
        ~TempFolder() { folder.deleteRecursively(); }
        juce::File folder = juce::File::createTempFile ("veltora_analysis");
    };

    // writes a 16-bit file whose channel c holds a sine of frequencies[c] (0 gives silence)
    juce::File writeFile (const juce::File& folder, const juce::String& name, std::vector<double> frequencies,
                          double rate, double seconds)
    {
        // The sample count is truncated, so 0.0002 s at 44100 Hz gives 8 samples.
        const int n = (int) (rate * seconds);
        juce::AudioBuffer<float> buffer ((int) frequencies.size(), n);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi
                                                                 * frequencies[(size_t) c] * i / rate)));

        auto file = folder.getChildFile (name);
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // The format is chosen from the file extension. When no basic format claims it, or no
        // writer can be made, an empty File is returned, which the caller's existsAsFile assertion
        // then reports.
        auto* format = formats.findFormatForFileExtension (file.getFileExtension());
        if (format == nullptr)
            return {};
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
            new juce::FileOutputStream (file), rate, (unsigned) buffer.getNumChannels(), 16, {}, 0));
        if (writer == nullptr)
            return {};
        // The writer is destroyed when the function returns, which completes the file before the
        // caller reads it.
        writer->writeFromAudioSampleBuffer (buffer, 0, n);
        return file;
    }

    RecordingAnalysis::Outcome analyse (const juce::File& file)
    {
        WaveAnalyzer analyzer;
        PhaseAligner aligner (2);
        return RecordingAnalysis::analyseFile (file, analyzer, aligner, nullptr);
    }

    double medianFrequency (const RecordingAnalysis::Outcome& o)
    {
        std::vector<float> f;
        for (auto& c : o.cycles)
            f.push_back (c.frequency);
        if (f.empty())
            return 0.0;
        // With an even count this takes the upper of the two middle values.
        std::nth_element (f.begin(), f.begin() + (long) f.size() / 2, f.end());
        return f[f.size() / 2];
    }
}

TEST (RecordingAnalysis, FilesOfEveryFormatAndShape)
{
    struct Case
    {
        const char* name;
        std::vector<double> channels;   // one sine frequency per channel, 0 = silence
        double rate, seconds;
        RecordingAnalysis::Status status;
        double expectedHz;              // median cycle frequency, 0 = no cycles
        int cycleLength;                // every cycle's length, 0 = not checked
    };
    const Case cases[] = {
        { "sine.wav",    { 440.0 },         44100.0, 2.0,  RecordingAnalysis::Status::succeeded, 440.0, 101 },
        { "stereo.wav",  { 440.0, 1000.0 }, 44100.0, 2.0,  RecordingAnalysis::Status::succeeded, 440.0, 101 },
        { "sine.aiff",   { 220.0 },         48000.0, 1.0,  RecordingAnalysis::Status::succeeded, 220.0, 0 },
        { "sine.flac",   { 330.0 },         44100.0, 1.0,  RecordingAnalysis::Status::succeeded, 330.0, 0 },
        { "silent.wav",  { 0.0 },           44100.0, 1.0,  RecordingAnalysis::Status::noPitchedSound, 0.0, 0 },
        { "short.wav",   { 440.0 },         44100.0, 0.0002, RecordingAnalysis::Status::noPitchedSound, 0.0, 0 },
        { "low.wav",     { 50.0 },          44100.0, 2.0,  RecordingAnalysis::Status::noPitchedSound, 0.0, 0 },
        { "high.wav",    { 1500.0 },        44100.0, 2.0,  RecordingAnalysis::Status::succeeded, -1.0,  0 },
        { "slow.wav",    { 440.0 },         4000.0,  1.0,  RecordingAnalysis::Status::unreadable, 0.0,  0 },
    };

    TempFolder temp;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto file = writeFile (temp.folder, c.name, c.channels, c.rate, c.seconds);
        ASSERT_TRUE (file.existsAsFile());
        const auto outcome = analyse (file);
        EXPECT_EQ (outcome.status, c.status);
        // An expected frequency of 0 means no cycles at all, and a negative value skips the
        // frequency check.
        if (c.expectedHz == 0.0)
            EXPECT_TRUE (outcome.cycles.empty());
        else if (c.expectedHz > 0.0)
            EXPECT_NEAR (medianFrequency (outcome), c.expectedHz, c.expectedHz * 0.01);
        for (auto& cycle : outcome.cycles)
        {
            EXPECT_TRUE (std::isfinite (cycle.gain) && cycle.gain > 0.0f);
            // Each cycle's sample buffer must hold exactly cycleLength samples.
            EXPECT_EQ ((size_t) cycle.cycleLength, cycle.samples.size());
            if (c.cycleLength > 0)
                EXPECT_EQ ((int) cycle.cycleLength, c.cycleLength);
        }
    }
}

// The floor under which a recording counts as silent lies far below a real instrument recorded
// quietly: at -40 dBFS it gives the cycles it gives at full level, also on the DC offset that
// leaves a muted input's dither silent.
TEST (RecordingAnalysis, AQuietRecordingIsAnalysedAsALoudOne)
{
    const crafted::TempFolder temp;
    // (name, rate, the quiet recording, the same at full level, how many cycles more or fewer it may
    // give: the offset's step at the start leaves a short transient after the high-pass)
    const struct { const char* name; double rate; std::vector<float> quiet, loud; int cyclesApart; } cases[] = {
        { "sine", 44100.0, crafted::sine (220.0, 44100.0, 1.0, 0.01f), crafted::sine (220.0, 44100.0, 1.0, 0.5f), 0 },
        { "saw on a DC offset", 48000.0, crafted::withOffset (crafted::saw (220.0, 48000.0, 1.0, 0.01f), 0.001f),
          crafted::saw (220.0, 48000.0, 1.0, 0.5f), 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto loud = analyse (crafted::writeWav (temp.folder.getChildFile ("loud.wav"), c.loud, c.rate));
        const auto quiet = analyse (crafted::writeWav (temp.folder.getChildFile ("quiet.wav"), c.quiet, c.rate));
        ASSERT_EQ (loud.status, RecordingAnalysis::Status::succeeded);
        ASSERT_EQ (quiet.status, RecordingAnalysis::Status::succeeded);
        // The quiet sine must give exactly as many cycles as the loud one, and the saw on an
        // offset may differ by up to 4.
        EXPECT_NEAR ((double) quiet.cycles.size(), (double) loud.cycles.size(), (double) c.cyclesApart);
        // The median frequencies at the two levels must agree to within 1 Hz.
        EXPECT_NEAR (medianFrequency (quiet), medianFrequency (loud), 1.0);
    }
}

TEST (RecordingAnalysis, UnreadableFilesFail)
{
    TempFolder temp;
    auto text = temp.folder.getChildFile ("notes.wav");
    text.replaceWithText ("this is not audio at all");
    auto truncated = temp.folder.getChildFile ("cut.wav");
    {
        auto good = writeFile (temp.folder, "good.wav", { 440.0 }, 44100.0, 0.5);
        juce::MemoryBlock bytes;
        good.loadFileAsData (bytes);
        truncated.replaceWithData (bytes.getData(), 30);   // inside the header
    }
    // voice.m4a is never written, so it fails for two reasons: the file is missing, and no reader
    // is registered for that extension.
    for (const auto& file : { text, truncated, temp.folder.getChildFile ("missing.wav"),
                              temp.folder.getChildFile ("voice.m4a") })
    {
        SCOPED_TRACE (file.getFileName());
        const auto outcome = analyse (file);
        EXPECT_EQ (outcome.status, RecordingAnalysis::Status::unreadable);
        EXPECT_TRUE (outcome.cycles.empty());
    }
}

TEST (RecordingAnalysis, ChooserPatternNamesWhatCanBeOpened)
{
    const auto pattern = AudioFileReader::getSupportedWildcard();
    for (auto ext : { "*.wav", "*.aiff", "*.flac", "*.ogg", "*.mp3" })
        EXPECT_TRUE (pattern.contains (ext)) << ext;
    // No reader claims .m4a, so the chooser must not offer it.
    EXPECT_FALSE (pattern.contains ("*.m4a"));
}

// Nothing to analyse is an answer with a reason, never an empty success; no file is opened that is
// not a regular file (a fifo would block the analysis for good).
TEST (RecordingAnalysis, RecordingsWithNothingToAnalyseSayWhy)
{
    const crafted::Recordings recordings;
    for (const auto& r : recordings.all)
    {
        SCOPED_TRACE (r.name);
        RecordingAnalysis::Outcome outcome;
        bool opens = true;
        // Both the analysis and canOpen run inside runsWithoutBlocking, so a file that blocks on
        // opening fails this assertion instead of hanging the test.
        ASSERT_TRUE (recordings.runsWithoutBlocking ([&] {
            outcome = analyse (r.file);
            opens = AudioFileReader::canOpen (r.file);
        }));
        EXPECT_EQ (outcome.status, r.status);
        EXPECT_EQ (outcome.readFailure, r.failure);
        EXPECT_TRUE (outcome.cycles.empty());
        EXPECT_TRUE (outcome.reason.isNotEmpty());
        // The text shown for the failure must contain the outcome's reason.
        EXPECT_TRUE (RecordingAnalysis::describeFailure (outcome).contains (outcome.reason));
        // canOpen must accept exactly those crafted files whose failure kind still leaves a header
        // that opens.
        EXPECT_EQ (opens, crafted::headerOpens (r.failure));
    }
}

// The tracking was made for rates up to 192 kHz; above that the recording is brought down first,
// so the same tone gives the same zone and about as many waves at every rate the reader accepts.
TEST (RecordingAnalysis, SameToneAtEveryRateLandsInItsOwnZone)
{
    crafted::TempFolder temp;
    // The key that 440 Hz maps to; every wave imported from the tone must sit in this bucket.
    const int own = AudioModel::keyOfFrequency (440.0f);
    int first = 0;
    for (double rate : { 44100.0, 96000.0, 192000.0, 384000.0 })
    {
        SCOPED_TRACE (rate);
        const auto file = crafted::writeWav (temp.folder.getChildFile ("tone" + juce::String ((int) rate) + ".wav"),
                                             crafted::sine (440.0, rate, 1.0), rate);
        auto outcome = analyse (file);
        ASSERT_EQ (outcome.status, RecordingAnalysis::Status::succeeded);
        // Only rates above maxAnalysisRate are halved before analysis; 192000 Hz must still give
        // 1, so the limit is at least that rate.
        EXPECT_EQ (outcome.decimation, rate > RecordingAnalysis::maxAnalysisRate ? 2 : 1);
        EXPECT_NEAR (medianFrequency (outcome), 440.0, 4.4);
        for (const auto& c : outcome.cycles)
            EXPECT_NEAR (c.cycleLength, std::ceil (outcome.sampleRate / 440.0), 1.0);

        AudioModel model;
        auto bucket = AsyncAnalyzer::makeBucket (outcome.cycles);
        ASSERT_TRUE (AutomaticImport::run (model, AutomaticImport::newAutomatic, *bucket));
        EXPECT_EQ (model.zoneCount, 1);
        // The count in the tone's own bucket must equal the total number of owned waves, so no
        // wave has landed anywhere else.
        EXPECT_EQ (model.buckets[own].numWaves, model.ownedWaves.size()) << "every wave in the tone's own zone";

        const int waves = model.ownedWaves.size();
        // The first rate sets the baseline, and every other rate must give a wave count within 5 %
        // of it.
        if (first == 0)
            first = waves;
        EXPECT_NEAR (waves, first, first * 0.05);
    }
}
