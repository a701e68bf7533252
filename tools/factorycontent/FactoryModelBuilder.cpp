/*
 * Builds a factory model note by note from one long render of an instrument. Each note's steady
 * window is cut out of the render at its slot's onset and analysed into cycles. The cycles are
 * imported into a scratch model to see which buckets their waves fall in, and only a note whose
 * own bucket holds enough of them is kept. A copy of that bucket is then merged into the real
 * model. `check` then verifies the finished model zone by zone and wave by wave.
 */
#include "FactoryModelBuilder.h"

#include "engine/analysis/AsyncAnalyzer.h"
#include "engine/analysis/RecordingAnalysis.h"
#include "engine/operations/AutomaticImport.h"
#include "engine/operations/ModelOperations.h"

using veltora::factory::Instrument;
using veltora::factory::NoteTiming;

namespace
{
    /** The waves of one bucket as a new analysed bucket that owns copies of them. */
    AsyncAnalyzer::Result copyOfBucket (const Marlune::Bucket& bucket)
    {
        // The copies let the scratch model be destroyed while the kept bucket lives on; a clone
        // the bucket refuses is deleted here, since nothing else would own it.
        AsyncAnalyzer::Result copy (new Marlune::Bucket());
        for (int k = 0; k < bucket.numWaves; ++k)
            if (auto* w = bucket.waves[k]->clone())
                if (! copy->addWave (w))
                    delete w;
        return copy;
    }

    int totalWaves (const AudioModel& model)
    {
        int n = 0;
        for (const auto& b : model.buckets)
            n += b.numWaves;
        return n;
    }
}

bool FactoryModelBuilder::build (const Instrument& instrument, const float* signal, juce::int64 numSamples,
                                 int firstSlot, AudioModel& model, std::vector<NoteReport>& report, juce::String& error)
{
    WaveAnalyzer analyzer;
    PhaseAligner aligner;
    int slot = firstSlot;
    // every note is tried, so that one build names all the notes that fail
    const auto fail = [&error] (const juce::String& what) { error << (error.isEmpty() ? "" : "; ") << what; };

    for (int note : instrument.notes)
    {
        // Slots count over the whole table, so `firstSlot` must be the number of notes of the
        // instruments rendered before this one.
        const double onset = NoteTiming::onsetSeconds (slot++);
        // For slot 0 the onset is 0.5 s, so the window runs from 0.8 s to 2.5 s: samples 35280 to
        // 110250.
        const auto from = (juce::int64) ((onset + NoteTiming::analysedFromSeconds) * NoteTiming::sampleRate);
        const auto to = (juce::int64) ((onset + NoteTiming::analysedToSeconds) * NoteTiming::sampleRate);
        const juce::String where = juce::String (instrument.model) + ", note " + juce::String (note);
        if (from < 0 || to > numSamples)
        {
            fail (where + ": the rendered notes end early");
            continue;
        }

        std::vector<float> part (signal + from, signal + to);
        auto outcome = RecordingAnalysis::analyseSignal (part, NoteTiming::sampleRate, analyzer, aligner, nullptr);
        if (outcome.status != RecordingAnalysis::Status::succeeded || outcome.cycles.empty())
        {
            fail (where + ": the analysis found no cycles");
            continue;
        }

        // A fresh automatic import shows where the analysis puts this note's waves, with no other
        // note's waves present.
        AudioModel scratch;
        auto analysed = AsyncAnalyzer::makeBucket (outcome.cycles);
        AutomaticImport::run (scratch, AutomaticImport::newAutomatic, *analysed);

        const int own = note - AudioModel::firstNote;
        const auto& ownBucket = scratch.buckets[own];
        const int all = totalWaves (scratch);
        NoteReport r { note, (int) outcome.cycles.size(), ownBucket.numWaves, all - ownBucket.numWaves };
        report.push_back (r);
        // Fails on an empty own bucket, or when the own bucket's waves fall below the
        // `minOwnShare` fraction of all waves the note produced; the message lists each other
        // bucket that received waves, with its count.
        if (ownBucket.numWaves == 0 || ownBucket.numWaves < minOwnShare * all)
        {
            auto what = where + ": only " + juce::String (ownBucket.numWaves) + " of " + juce::String (all)
                      + " waves lie in the note's own bucket, the others in the buckets of notes";
            for (int b = 0; b < AudioModel::numBuckets; ++b)
                if (b != own && scratch.buckets[b].numWaves > 0)
                    what << " " << (b + AudioModel::firstNote) << " (" << scratch.buckets[b].numWaves << ")";
            fail (what);
            continue;
        }

        auto kept = copyOfBucket (ownBucket);
        // Only the note's own bucket is merged into the model. Waves that landed in neighbouring
        // buckets are dropped.
        AutomaticImport::run (model, AutomaticImport::mergeEmpty, *kept);
    }
    // True only if every note passed; otherwise `error` holds every failure, joined by "; ".
    return error.isEmpty();
}

juce::String FactoryModelBuilder::check (const AudioModel& model, const std::vector<int>& notes)
{
    // Each note must start exactly one zone, so the zone count must equal the note count.
    if (model.zoneCount != (int) notes.size())
        return "the model has " + juce::String (model.zoneCount) + " zones for " + juce::String ((int) notes.size())
             + " notes";

    // Every key must map to a zone with waves, including keys below the lowest note and above the
    // highest. This also makes the `zoneForKey[own]` lookup below non-null.
    for (int key = 0; key < AudioModel::numBuckets; ++key)
        if (model.zoneForKey[key] == nullptr || model.zoneForKey[key]->numWaves == 0)
            return "key " + juce::String (key + AudioModel::firstNote) + " plays no waves";

    for (int note : notes)
    {
        const int own = note - AudioModel::firstNote;
        const auto& bucket = model.buckets[own];
        if (bucket.numWaves == 0)
            return "note " + juce::String (note) + " left its bucket empty";
        if (model.zoneForKey[own]->startKey != own || model.zoneForKey[own]->bucketIndex != own)
            return "note " + juce::String (note) + " does not start a zone of its own";
        // Each wave's own frequency must still resolve to the note's bucket; a wave pitched an
        // octave off would land in another bucket.
        for (int k = 0; k < bucket.numWaves; ++k)
            if (ModelOperations::nearestBucket (model, bucket.waves[k]->frequency) != own)
                return "a wave of " + juce::String (bucket.waves[k]->frequency, 1) + " Hz lies in the bucket of note "
                     + juce::String (note);
    }
    // An empty string means the model passed every check.
    return {};
}
