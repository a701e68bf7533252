/*
 * Runs an edit on the listed buckets after deep-copying their waves into one backup per bucket.
 * Undo puts those copies back and frees the waves the restore displaced. backupOwnsWaves tells
 * whether the backups hold the copies: true after a completed perform, false after an undo or a
 * dropped backup. The destructor frees the copies only while it is true. Each change runs inside a
 * ModelChange, which stops sound and keeps processing suspended until it goes out of scope.
 */
#include "engine/commands/AlterBucketDataCommand.h"

#include "engine/operations/ModelOperations.h"
#include "engine/processor/MarluneAudioProcessor.h"

#include <unordered_set>

namespace
{
    // stops the voices and the audition and keeps processing suspended while the buckets change
    struct ModelChange
    {
        explicit ModelChange (MarluneAudioProcessor* p)
            : scope (p != nullptr ? &p->getProcessingSuspender() : nullptr)
        {
            if (p != nullptr)
                p->stopAllSound();
        }
        ProcessingSuspender::Scope scope;
    };
}

AlterBucketDataCommand::AlterBucketDataCommand (const juce::String& n, MarluneAudioProcessor* p, AudioModel* m,
                                                std::vector<Marlune::Bucket*> b, Operation op,
                                                std::function<void()> changed)
    : name (n), processor (p), backups (b.size()), buckets (std::move (b)), operation (std::move (op)),
      onChanged (std::move (changed)), model (m)
{
}

AlterBucketDataCommand::~AlterBucketDataCommand()
{
    if (backupOwnsWaves)
        freeBackups();
}

void AlterBucketDataCommand::freeBackups() noexcept
{
    for (auto& backup : backups)
    {
        for (auto* w : backup)
            delete w;
        backup.clear();
    }
}

void AlterBucketDataCommand::perform()
{
    if (model == nullptr || ! operation)
        return;

    ModelChange change (processor);

    // Copies still owned from an earlier perform are freed before new ones are taken of the
    // buckets as they are now.
    if (backupOwnsWaves)
        freeBackups();
    for (size_t j = 0; j < buckets.size(); ++j)
    {
        auto& backup = backups[j];
        backup.clear();
        const auto* bucket = buckets[j];
        if (bucket == nullptr)
            continue;
        for (int k = 0; k < bucket->numWaves; ++k)
        {
            Wave* copy = bucket->waves[k] != nullptr ? bucket->waves[k]->clone() : nullptr;
            if (copy == nullptr)
            {
                // no memory for the backup: an edit that could not be undone is not made
                backupOwnsWaves = true;
                freeBackups();
                backupOwnsWaves = false;
                // The operation never runs, so the buckets are untouched, and with backupOwnsWaves
                // false a later undo does nothing.
                return;
            }
            backup.push_back (copy);
        }
    }
    backupOwnsWaves = true;
    // The generation is recorded before the edit, so undo can tell whether the model was replaced
    // afterwards.
    generationAtPerform = processor != nullptr ? processor->getModelGeneration() : 0;

    // The operation gets its own copy of the list, so it cannot change the command's buckets
    // vector.
    operation (std::vector<Marlune::Bucket*> (buckets));
    model->updateZones();

    if (onChanged)
        onChanged();
}

void AlterBucketDataCommand::undo()
{
    if (model == nullptr || ! backupOwnsWaves)
        return;

    // after the model was replaced these buckets hold other material: the backup is dropped
    if (processor != nullptr && processor->getModelGeneration() != generationAtPerform)
    {
        freeBackups();
        backupOwnsWaves = false;
        return;
    }

    ModelChange change (processor);

    std::vector<Wave*> replaced;
    for (size_t i = 0; i < buckets.size(); ++i)
    {
        auto* bucket = buckets[i];
        if (bucket == nullptr)
            continue;
        // The waves in the bucket now are remembered before being overwritten, so those no bucket
        // holds after the restore can be freed.
        replaced.insert (replaced.end(), bucket->waves, bucket->waves + bucket->numWaves);

        auto& backup = backups[i];
        // A bucket holds at most maxWaves; backup copies beyond that have no place and are deleted
        // below.
        const int count = juce::jmin ((int) backup.size(), (int) Marlune::Bucket::maxWaves);
        for (int k = 0; k < count; ++k)
        {
            bucket->waves[k] = backup[(size_t) k];
            // The restored copies pass to the model's ownedWaves, which is why the backup is
            // cleared and the flag set false without freeing them.
            model->ownedWaves.add (backup[(size_t) k]);
        }
        for (size_t k = (size_t) count; k < backup.size(); ++k)
            delete backup[k];
        bucket->numWaves = count;
        backup.clear();
    }
    backupOwnsWaves = false;
    model->updateZones();

    // free what the restore displaced, unless some bucket still holds it
    std::unordered_set<Wave*> held;
    // A displaced wave that is still in any bucket of the model, listed or not, is kept; one that
    // no bucket holds any more is freed.
    for (const auto& b : model->buckets)
        held.insert (b.waves, b.waves + b.numWaves);
    std::vector<Wave*> loose;
    for (auto* w : replaced)
        if (held.count (w) == 0)
            loose.push_back (w);
    ModelOperations::freeWaves (*model, loose);

    if (onChanged)
        onChanged();
}
