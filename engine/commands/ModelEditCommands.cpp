/*
 * Builds undoable bucket edits. Each factory resolves its targets through editableBucket, puts the
 * edit in a lambda and hands both to make, which gives nullptr when any target did not resolve.
 * The lambdas capture only indices, amounts and the model pointer, and read the buckets from the
 * vector they are handed, so the work happens at each perform rather than when the command is
 * built. Edits that bring waves in (copy, send, paste) clone the source waves into a shared list
 * first, and insertCopies inserts from that list on each perform. Ranges are inclusive
 * first..last, and the edits that remove or move waves check them again against the bucket as it
 * is when they run.
 */
#include "engine/commands/ModelEditCommands.h"

#include "engine/operations/BucketOperations.h"
#include "engine/operations/ModelOperations.h"

namespace
{
    using Ptr = ModelEditCommands::Ptr;

    // The operation indexes b in the order the buckets are listed here, so b[0] is the first
    // target.
    Ptr make (const char* name, MarluneAudioProcessor* p, AudioModel& m, std::vector<Marlune::Bucket*> buckets,
              AlterBucketDataCommand::Operation op, ModelEditCommands::Changed changed)
    {
        // One null target refuses the whole command, so a multi-bucket edit never runs on only
        // some of its lists.
        for (auto* b : buckets)
            if (b == nullptr)
                return nullptr;
        return std::make_unique<AlterBucketDataCommand> (name, p, &m, std::move (buckets), std::move (op),
                                                         std::move (changed));
    }

    using Copies = std::vector<std::unique_ptr<Wave>>;

    // Clones each non-null wave and drops a null entry or a failed clone, so there can be fewer
    // copies than the range asked for. The list is shared because the insert lambda keeps it for
    // every perform and redo.
    std::shared_ptr<Copies> copiesOf (const std::vector<const Wave*>& waves)
    {
        auto copies = std::make_shared<Copies>();
        for (const Wave* w : waves)
            if (w != nullptr)
                if (auto* copy = w->clone())
                    copies->emplace_back (copy);
        return copies;
    }

    std::vector<const Wave*> rangeOf (const Marlune::Bucket* source, int first, int last)
    {
        // A null source or any bound outside 0..numWaves−1 gives an empty list, which later makes
        // insertCopies return nullptr.
        if (source == nullptr || first < 0 || last < first || last >= source->numWaves)
            return {};
        // Inclusive on both ends, so first 2 and last 4 give waves 2, 3 and 4.
        return std::vector<const Wave*> (source->waves + first, source->waves + last + 1);
    }

    // each perform inserts fresh copies of the command's own copies, so undo (which frees what the
    // bucket took) and redo can alternate without sharing a wave
    Ptr insertCopies (const char* name, MarluneAudioProcessor* p, AudioModel& m, Marlune::Bucket* target,
                      int position, std::shared_ptr<Copies> copies, ModelEditCommands::Changed changed)
    {
        // An empty range, a null source or clones that all failed give no command.
        if (copies->empty())
            return nullptr;
        AudioModel* model = &m;
        return make (name, p, m, { target },
                     [model, position, copies] (const std::vector<Marlune::Bucket*>& b) {
                         std::vector<const Wave*> waves;
                         for (const auto& w : *copies)
                             waves.push_back (w.get());
                         // Position −1 (copy and send) appends at the bucket's end as it stands
                         // when the edit runs; paste passes a position of 0 or more.
                         ModelOperations::insertWaves (*model, waves, *b[0], position < 0 ? b[0]->numWaves : position);
                     },
                     std::move (changed));
    }
}

// Maps a bucket or zone list to the bucket an edit should address.
Marlune::Bucket* ModelEditCommands::editableBucket (AudioModel& model, Marlune::Bucket* list) noexcept
{
    if (list == nullptr)
        return nullptr;
    // A pointer inside model.buckets is already a bucket and is returned as is.
    if (list >= &model.buckets[0] && list < &model.buckets[0] + AudioModel::numBuckets)
        return list;
    // Otherwise only a zone whose mergedCount is 0 maps to its bucket; any other list gives
    // nullptr.
    if (ModelOperations::isZone (model, *list) && list->mergedCount == 0)
        return model.bucketOfZone (list);
    return nullptr;
}

Ptr ModelEditCommands::smoothWavetables (MarluneAudioProcessor* p, AudioModel& m, Marlune::Bucket* list,
                                         int first, int last, Changed changed)
{
    return make ("Smooth wavetables", p, m, { editableBucket (m, list) },
                 [first, last] (const std::vector<Marlune::Bucket*>& b) { BucketOperations::smoothRange (*b[0], first, last); },
                 std::move (changed));
}

Ptr ModelEditCommands::removeWavetables (MarluneAudioProcessor* p, AudioModel& m, Marlune::Bucket* list,
                                         int first, int last, Changed changed)
{
    AudioModel* model = &m;
    return make ("Remove wavetables", p, m, { editableBucket (m, list) },
                 [model, first, last] (const std::vector<Marlune::Bucket*>& b) {
                     auto& bucket = *b[0];
                     // An invalid range for the bucket at perform time does nothing.
                     if (first < 0 || last < first || last >= bucket.numWaves)
                         return;
                     // The pointers are copied out before removeWaves changes the bucket, so
                     // freeWaves can still reach them.
                     std::vector<Wave*> taken (bucket.waves + first, bucket.waves + last + 1);
                     // only what actually left the bucket is freed
                     if (BucketOperations::removeWaves (bucket, first, last))
                         ModelOperations::freeWaves (*model, taken);
                 },
                 std::move (changed));
}

Ptr ModelEditCommands::reverseWavetables (MarluneAudioProcessor* p, AudioModel& m, Marlune::Bucket* list,
                                          int first, int last, Changed changed)
{
    return make ("Reverse wavetables", p, m, { editableBucket (m, list) },
                 [first, last] (const std::vector<Marlune::Bucket*>& b) { BucketOperations::reverseWaves (*b[0], first, last); },
                 std::move (changed));
}

Ptr ModelEditCommands::moveWavetables (MarluneAudioProcessor* p, AudioModel& m, Marlune::Bucket* list,
                                       int first, int last, int destination, Changed changed)
{
    return make ("Move Wavetables", p, m, { editableBucket (m, list) },
                 [first, last, destination] (const std::vector<Marlune::Bucket*>& b) {
                     BucketOperations::moveWaves (*b[0], first, last, destination);
                 },
                 std::move (changed));
}

Ptr ModelEditCommands::smoothCuts (MarluneAudioProcessor* p, AudioModel& m, Marlune::Bucket* list, float amount,
                                   Changed changed)
{
    return make ("Smooth cuts", p, m, { editableBucket (m, list) },
                 [amount] (const std::vector<Marlune::Bucket*>& b) { BucketOperations::smoothCuts (*b[0], amount); },
                 std::move (changed));
}

Ptr ModelEditCommands::cleanBucket (MarluneAudioProcessor* p, AudioModel& m, Marlune::Bucket* list, float fraction,
                                    Changed changed)
{
    AudioModel* model = &m;
    return make ("Clean bucket", p, m, { editableBucket (m, list) },
                 [model, fraction] (const std::vector<Marlune::Bucket*>& b) {
                     ModelOperations::cleanBucket (*model, *b[0], fraction);
                 },
                 std::move (changed));
}

Ptr ModelEditCommands::removeBuckets (MarluneAudioProcessor* p, AudioModel& m, std::vector<Marlune::Bucket*> lists,
                                      Changed changed)
{
    std::vector<Marlune::Bucket*> targets;
    for (auto* l : lists)
        targets.push_back (editableBucket (m, l));
    AudioModel* model = &m;
    return make ("Remove Bucket", p, m, targets,
                 [model] (const std::vector<Marlune::Bucket*>& b) {
                     std::vector<Wave*> taken;
                     for (auto* bucket : b)
                     {
                         // A bucket listed twice is gathered only once, because its second pass
                         // sees numWaves already at 0.
                         taken.insert (taken.end(), bucket->waves, bucket->waves + bucket->numWaves);
                         bucket->numWaves = 0;
                     }
                     // Freed once, after every bucket has stopped listing its waves.
                     ModelOperations::freeWaves (*model, taken);
                 },
                 std::move (changed));
}

Ptr ModelEditCommands::moveWavesToBucket (MarluneAudioProcessor* p, AudioModel& m, Marlune::Bucket* source,
                                          int first, int last, Marlune::Bucket* destination, Changed changed)
{
    auto* from = editableBucket (m, source);
    auto* to = editableBucket (m, destination);
    // Equal results, including both null, give no command; if only one is null, make refuses it.
    if (from == to)
        return nullptr;
    // both buckets change, so both are listed and both come back on undo
    return make ("Move buckets", p, m, { from, to },
                 [first, last] (const std::vector<Marlune::Bucket*>& b) {
                     auto& src = *b[0];
                     auto& dst = *b[1];
                     if (first < 0 || last < first || last >= src.numWaves)
                         return;
                     // Only as many waves as the destination has room for are moved. For example,
                     // 10 waves into a bucket with 4 free places moves the first 4, and the other
                     // 6 stay in the source.
                     const int fit = juce::jmin (last - first + 1, Marlune::Bucket::maxWaves - (int) dst.numWaves);
                     if (fit <= 0)
                         return;
                     // The pointers are copied before removeWaves alters src, so the same waves
                     // change bucket and are neither freed nor cloned.
                     std::vector<Wave*> moving (src.waves + first, src.waves + first + fit);
                     BucketOperations::removeWaves (src, first, first + fit - 1);
                     for (auto* w : moving)
                         dst.addWave (w);
                 },
                 std::move (changed));
}

Ptr ModelEditCommands::copyWavesToBucket (MarluneAudioProcessor* p, AudioModel& m, const Marlune::Bucket* source,
                                          int first, int last, Marlune::Bucket* destination, Changed changed)
{
    // Appends clones taken now (position −1). The source is not among the command's buckets, and
    // the command never changes it.
    return insertCopies ("Move buckets", p, m, editableBucket (m, destination), -1,
                         copiesOf (rangeOf (source, first, last)), std::move (changed));
}

Marlune::Bucket* ModelEditCommands::properBucket (AudioModel& m, const Marlune::Bucket& source, int first,
                                                  int last) noexcept
{
    const int n = source.numWaves;
    // An empty source or an invalid range has no proper bucket.
    if (n <= 0 || first < 0 || last < first || last >= n)
        return nullptr;
    // The range is passed as fractions of the source's length; for example, waves 5..9 of 20 give
    // 0.25 and 0.45.
    const int zone = BucketOperations::findDominantZone (source, (float) first / (float) n, (float) last / (float) n);
    if (zone < 0 || zone >= AudioModel::numBuckets)
        return nullptr;
    // The zone's frequency is mapped back through keyOfFrequency to an index into model.buckets.
    return &m.buckets[AudioModel::keyOfFrequency (AudioModel::bucketFrequency (zone))];
}

Ptr ModelEditCommands::sendToProperBucket (MarluneAudioProcessor* p, AudioModel& m, const Marlune::Bucket* source,
                                           int first, int last, Changed changed)
{
    // The check is needed because properBucket takes a reference; a null target from properBucket
    // reaches make and is refused there.
    if (source == nullptr)
        return nullptr;
    auto* target = properBucket (m, *source, first, last);
    return insertCopies ("Send to proper bucket", p, m, target, -1, copiesOf (rangeOf (source, first, last)),
                         std::move (changed));
}

Ptr ModelEditCommands::pasteWaves (MarluneAudioProcessor* p, AudioModel& m, Marlune::Bucket* list, int position,
                                   const std::vector<const Wave*>& waves, Changed changed)
{
    // A negative position is clamped to 0, so the paste goes to the front and never means append.
    return insertCopies ("Paste buckets", p, m, editableBucket (m, list), juce::jmax (0, position), copiesOf (waves),
                         std::move (changed));
}
