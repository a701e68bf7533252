// Accuracy against recordings the team did not make: single held notes rendered at test time from
// the General MIDI sound font of Debian's timgm6mb-soundfont with fluidsynth, and the speech
// recordings of alsa-utils. Nothing rendered is kept. Without fluidsynth the tests skip.

#include "engine/analysis/AsyncAnalyzer.h"
#include "engine/analysis/RecordingAnalysis.h"
#include "engine/operations/AutomaticImport.h"
#include "engine/operations/ModelOperations.h"
#include "../operations/ModelInvariants.h"
#include "support/RenderedNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
    using corpus::soundFont;
    using corpus::fluidsynth;
    using corpus::TempFolder;
    using corpus::Note;
    using corpus::render;
    using corpus::speechFolder;

    // Summary of one analysed file. It holds the analysis outcome, the median cycle frequency, the
    // total number of waves placed over all buckets, and the fullest bucket with its wave count;
    // dominant stays -1 when no wave is placed.
    struct Result
    {
        RecordingAnalysis::Outcome outcome;
        double medianHz = 0.0;
        int placed = 0, dominant = -1, inDominant = 0;
    };

    // Analyses the file, then imports its cycles into the given model with the given mode. The
    // model is taken by reference, so calling this again with the same model adds waves to it
    // rather than starting over.
    Result analyse (const juce::File& file, AudioModel& model, int importMode)
    {
        Result r;
        WaveAnalyzer analyzer;
        PhaseAligner aligner;
        r.outcome = RecordingAnalysis::analyseFile (file, analyzer, aligner, nullptr);

        std::vector<float> hz;
        for (auto& c : r.outcome.cycles)
            hz.push_back (c.frequency);
        if (! hz.empty())
        {
            // nth_element moves to the middle index the value a full sort would put there; with an
            // even count this gives the upper middle, so four frequencies give the third smallest.
            std::nth_element (hz.begin(), hz.begin() + (long) hz.size() / 2, hz.end());
            r.medianHz = hz[hz.size() / 2];
        }

        auto bucket = AsyncAnalyzer::makeBucket (r.outcome.cycles);
        AutomaticImport::run (model, importMode, *bucket);
        for (int b = 0; b < AudioModel::numBuckets; ++b)
        {
            r.placed += model.buckets[b].numWaves;
            // The comparison is strict, so on a tie the lower-numbered bucket stays dominant.
            if (model.buckets[b].numWaves > r.inDominant)
            {
                r.inDominant = model.buckets[b].numWaves;
                r.dominant = b;
            }
        }
        return r;
    }
}

TEST (AnalysisCorpus, SteadyInstrumentsLandInTheirBucket)
{
    if (fluidsynth() == juce::File() || ! soundFont.existsAsFile())
        GTEST_SKIP() << "fluidsynth or the timgm6mb-soundfont package is not installed";

    struct Case { const char* name; int program; int note; };
    const Case corpus[] = {
        { "clarinet",   71, 50 }, { "clarinet",   71, 62 },
        { "flute",      73, 76 }, { "flute",      73, 84 },
        { "violin",     40, 57 }, { "violin",     40, 69 },
        { "trumpet",    56, 60 }, { "trumpet",    56, 67 },
        { "choir aahs", 52, 60 }, { "choir aahs", 52, 67 },
        { "reed organ", 20, 64 }, { "pan flute",  75, 72 },
    };

    TempFolder temp;
    std::vector<Note> notes;
    for (const auto& c : corpus)
        notes.push_back ({ c.program, c.note });
    const auto files = render (temp.folder, notes);

    // "sorted" is the raw distribution (New Sorted); the checks use the automatic import
    std::printf ("%-11s %4s %8s %8s %7s %6s %7s %7s %6s %7s\n", "instrument", "note", "f0", "median", "err %",
                 "bucket", "sorted", "share", "waves", "expect");
    for (size_t i = 0; i < std::size (corpus); ++i)
    {
        const auto& c = corpus[i];
        SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.note));
        ASSERT_TRUE (files[(int) i].existsAsFile());

        AudioModel sortedModel, model;
        // The same rendered note is analysed twice, each time into a separate model. The raw
        // sorted import is only printed for comparison; all the checks below use the automatic
        // import.
        const auto sorted = analyse (files[(int) i], sortedModel, AutomaticImport::newSorted);
        const auto r = analyse (files[(int) i], model, AutomaticImport::newAutomatic);
        ASSERT_EQ (r.outcome.status, RecordingAnalysis::Status::succeeded);

        // Equal-tempered pitch from the MIDI note number, with note 69 at 440 Hz: note 57 gives
        // 440 × 2^(−1) = 220 Hz.
        const double f0 = 440.0 * std::pow (2.0, (c.note - 69) / 12.0);
        // The expected cycle count is the gated length in seconds times f0; for example, 44100
        // gated samples at a 44100 Hz rate and 440 Hz give 440 cycles.
        const double expected = (double) r.outcome.gatedLength * f0 / r.outcome.sampleRate;
        const double share = r.placed > 0 ? (double) r.inDominant / r.placed : 0.0;
        const double sortedShare = sorted.placed > 0 ? (double) sorted.inDominant / sorted.placed : 0.0;
        std::printf ("%-11s %4d %8.2f %8.2f %7.3f %6d %7.3f %7.3f %6d %7.0f\n", c.name, c.note, f0, r.medianHz,
                     100.0 * (r.medianHz - f0) / f0, r.dominant, sortedShare, share, (int) r.outcome.cycles.size(),
                     expected);

        // The median must lie within 1 % of the note's pitch, so at 440 Hz it must fall between
        // 435.6 and 444.4 Hz.
        EXPECT_NEAR (r.medianHz, f0, 0.01 * f0);
        // The expected bucket is the MIDI note minus 38, so note 50 must land in bucket 12 and
        // note 84 in bucket 46.
        EXPECT_EQ (r.dominant, c.note - 38);
        EXPECT_GE (share, 0.95);
        // The allowed error is 10 % of the expected count plus 3, so for 440 expected cycles
        // anything from 393 to 487 passes.
        EXPECT_NEAR ((double) r.outcome.cycles.size(), expected, 0.1 * expected + 3.0);
        modeltest::expectInvariants (model);
        modeltest::expectInvariants (sortedModel);
    }
}

TEST (AnalysisCorpus, PianoNoiseAndSpeechKeepTheModelSound)
{
    TempFolder temp;
    juce::Array<juce::File> files;
    // piano at three registers, and organs whose sub-octave rank or weak fundamental the tracker
    // follows an octave off
    if (fluidsynth() != juce::File() && soundFont.existsAsFile())
        files.addArray (render (temp.folder, { { 0, 36 }, { 0, 60 }, { 0, 96 }, { 19, 55 }, { 20, 52 } }));
    for (auto name : { "Front_Center.wav", "Rear_Left.wav", "Noise.wav" })
        if (speechFolder.getChildFile (name).existsAsFile())
            files.add (speechFolder.getChildFile (name));
    if (files.isEmpty())
        GTEST_SKIP() << "neither fluidsynth nor the alsa-utils recordings are installed";

    AudioModel model;   // every file merges into the same model
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        ASSERT_TRUE (file.existsAsFile());
        // Each file is imported three times, once in each mode, into the one shared model, so the
        // merging modes run against waves that earlier imports already placed.
        for (int mode : { AutomaticImport::newAutomatic, AutomaticImport::mergeAll, AutomaticImport::mergeEmpty })
        {
            const auto r = analyse (file, model, mode);
            EXPECT_EQ (r.outcome.status, RecordingAnalysis::Status::succeeded);
            modeltest::expectInvariants (model);
            // Every owned wave must keep a finite positive gain and at least one sample after each
            // import.
            for (auto* w : model.ownedWaves)
                ASSERT_TRUE (std::isfinite (w->gain) && w->gain > 0.0f && w->numSamples >= 1);
        }
    }
}
