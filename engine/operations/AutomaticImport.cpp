/*
 * Runs the automatic import modes against the model. run first checks the replacing modes with
 * countPlaceable. It then passes the analysed bucket to ModelOperations::addWaves in that mode's
 * distribution. New Automatic follows the import with cleaning, removal of sparse zones and
 * smoothing of seams. modeFromName maps the mode names to the enum values that run accepts.
 */
#include "engine/operations/AutomaticImport.h"

#include "engine/operations/BucketOperations.h"
#include "engine/operations/ModelOperations.h"

int AutomaticImport::countPlaceable (const AudioModel& model, const Marlune::Bucket& analysed) noexcept
{
    int placeable = 0;
    for (int k = 0; k < analysed.numWaves && analysed.waves != nullptr; ++k)
        if (const Wave* w = analysed.waves[k]; w != nullptr && ModelOperations::isPlaceable (model, *w, thresholdDb))
            ++placeable;
    return placeable;
}

bool AutomaticImport::run (AudioModel& model, int mode, Marlune::Bucket& analysed,
                           ModelOperations::ImportCounts* counts)
{
    ModelOperations::ImportCounts ignored;
    auto& tally = counts != nullptr ? *counts : ignored;
    // The tally is reset even when the caller passed none, so every refusal path leaves fresh
    // counts.
    tally = {};
    // Only the replacing modes are checked here. When nothing is placeable, only `offered` is set
    // and the model keeps its old waves.
    if (makesNewModel (mode) && countPlaceable (model, analysed) == 0)
    {
        tally.offered = analysed.numWaves;
        return false;
    }

    switch (mode)
    {
        case newAutomatic:
            // continuous material sorted into zones, short fragments and thin zones dropped, and
            // the seams between runs softened
            ModelOperations::clear (model);
            tally = ModelOperations::addWaves (model, ModelOperations::newMaterial, analysed, thresholdDb);
            // The order matters. Runs shorter than 10% of each zone's run measure go first. Then
            // zones below 20% of the densest zone's waves per Hz go. Seams are smoothed only in
            // what remains.
            ModelOperations::cleanAllBuckets (model, 0.1f);
            ModelOperations::removeSparseZones (model, 0.2f);
            for (int z = 0; z < model.zoneCount; ++z)
                if (model.zones[z].numWaves >= 1)
                    BucketOperations::smoothCuts (model.zones[z], 0.1f);
            model.updateZones();
            return true;

        case newSorted:
            ModelOperations::clear (model);
            tally = ModelOperations::addWaves (model, ModelOperations::newMaterial, analysed, thresholdDb);
            return true;

        case mergeAll:
            tally = ModelOperations::addWaves (model, ModelOperations::mergeIntoAll, analysed, thresholdDb);
            return true;

        case mergeEmpty:
            tally = ModelOperations::addWaves (model, ModelOperations::mergeIntoEmpty, analysed, thresholdDb);
            return true;

        default:
            return false;
    }
}

int AutomaticImport::modeFromName (const juce::String& name)
{
    if (name == "new-automatic") return newAutomatic;
    if (name == "new-sorted")    return newSorted;
    if (name == "merge-all")     return mergeAll;
    if (name == "merge-empty")   return mergeEmpty;
    return -1;
}
