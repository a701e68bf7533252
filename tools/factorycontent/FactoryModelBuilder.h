#pragma once

#include "FactoryInstruments.h"

#include "engine/model/AudioModel.h"

#include <vector>

/** Makes a factory model from the held notes of one instrument with the product's own analysis and
    import modes, and checks it.

    How: each note is analysed on its own (the steady part of the note only) and imported with
    "New Automatic" into a scratch model, which drops the short runs and thin zones that an attack
    or a wobble of the pitch tracker leaves, and smooths the seams. The waves that land in the
    note's own bucket are then merged into the instrument's model with "Merge Empty"; waves the
    scratch import put into any other bucket are strays and stay out. Merging note by note rather
    than importing every note into one model keeps one note's strays from seeding the buckets
    between the notes, so every zone of the finished model holds the waves of exactly one note. */
class FactoryModelBuilder
{
public:
    struct NoteReport
    {
        int note = 0;
        int analysed = 0;   // cycles the analysis cut
        int kept = 0;       // waves merged into the model
        int strays = 0;     // waves the scratch import put outside the note's bucket
    };

    /** `signal` holds the first channel of the rendered notes; `firstSlot` is the slot of the
        instrument's first note in the whole table. False when a note yields no waves in its own
        bucket, or too few of its waves land there; `error` then names every such note. */
    static bool build (const veltora::factory::Instrument& instrument, const float* signal, juce::int64 numSamples,
                       int firstSlot, AudioModel& model, std::vector<NoteReport>& report, juce::String& error);

    /** The faults a finished model must not have: a key whose zone holds no waves, a note whose own
        bucket is empty or does not start a zone, a zone that holds waves of no rendered note, a wave
        whose pitch belongs to another bucket. Empty when there are none. */
    static juce::String check (const AudioModel& model, const std::vector<int>& notes);

    /** At least this share of the waves of a note's scratch import must lie in its own bucket. */
    static constexpr double minOwnShare = 0.9;
};
