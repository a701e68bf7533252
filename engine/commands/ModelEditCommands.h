#pragma once

#include "engine/commands/AlterBucketDataCommand.h"

#include <memory>

/** The model editor's bucket edits as ready commands, each listing every bucket it changes.

    Edits address an editable bucket by its own indices. A zone of one bucket stands for that
    bucket; a zone of several linked buckets has indices that address none of them, so such a
    target gives no command (nullptr, which the undo manager ignores). */
class ModelEditCommands
{
public:
    using Changed = std::function<void()>;
    using Ptr = std::unique_ptr<Command>;

    /** The editable bucket `list` stands for, or nullptr (see above). */
    static Marlune::Bucket* editableBucket (AudioModel& model, Marlune::Bucket* list) noexcept;

    static Ptr smoothWavetables (MarluneAudioProcessor*, AudioModel&, Marlune::Bucket*, int first, int last, Changed);
    static Ptr removeWavetables (MarluneAudioProcessor*, AudioModel&, Marlune::Bucket*, int first, int last, Changed);
    static Ptr reverseWavetables (MarluneAudioProcessor*, AudioModel&, Marlune::Bucket*, int first, int last, Changed);
    static Ptr moveWavetables (MarluneAudioProcessor*, AudioModel&, Marlune::Bucket*, int first, int last,
                               int destination, Changed);
    static Ptr smoothCuts (MarluneAudioProcessor*, AudioModel&, Marlune::Bucket*, float amount, Changed);
    static Ptr cleanBucket (MarluneAudioProcessor*, AudioModel&, Marlune::Bucket*, float fraction, Changed);
    /** Empties the chosen buckets. */
    static Ptr removeBuckets (MarluneAudioProcessor*, AudioModel&, std::vector<Marlune::Bucket*>, Changed);
    /** Moves waves first..last of `source` to the end of `destination` (as many as fit). */
    static Ptr moveWavesToBucket (MarluneAudioProcessor*, AudioModel&, Marlune::Bucket* source, int first, int last,
                                  Marlune::Bucket* destination, Changed);

    // Material from outside the model (analysed waves, a copy buffer) goes in as copies taken when
    // the command is made, so a redo never reads a source that has been freed meanwhile.

    /** Copies waves first..last of `source` to the end of `destination`; none for an empty range. */
    static Ptr copyWavesToBucket (MarluneAudioProcessor*, AudioModel&, const Marlune::Bucket* source, int first,
                                  int last, Marlune::Bucket* destination, Changed);
    /** Copies waves first..last of `source` to the end of the bucket of the pitch most of them
        have ("Send to proper bucket"); none for an empty range. */
    static Ptr sendToProperBucket (MarluneAudioProcessor*, AudioModel&, const Marlune::Bucket* source, int first,
                                   int last, Changed);
    /** The bucket sendToProperBucket would choose, or nullptr. */
    static Marlune::Bucket* properBucket (AudioModel&, const Marlune::Bucket& source, int first, int last) noexcept;
    /** Inserts copies of the waves before `position` of the bucket ("Paste buckets"). */
    static Ptr pasteWaves (MarluneAudioProcessor*, AudioModel&, Marlune::Bucket* list, int position,
                           const std::vector<const Wave*>& waves, Changed);
};
