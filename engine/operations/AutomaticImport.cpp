#include "engine/operations/AutomaticImport.h"

#include "engine/operations/BucketOperations.h"
#include "engine/operations/ModelOperations.h"

bool AutomaticImport::run (AudioModel& model, int mode, Marlune::Bucket& analysed)
{
    switch (mode)
    {
        case newAutomatic:
            // continuous material sorted into zones, short fragments and thin zones dropped, and
            // the seams between runs softened
            ModelOperations::clear (model);
            ModelOperations::addWaves (model, ModelOperations::newMaterial, analysed, thresholdDb);
            ModelOperations::cleanAllBuckets (model, 0.1f);
            ModelOperations::removeSparseZones (model, 0.2f);
            for (int z = 0; z < model.zoneCount; ++z)
                if (model.zones[z].numWaves >= 1)
                    BucketOperations::smoothCuts (model.zones[z], 0.1f);
            model.updateZones();
            return true;

        case newSorted:
            ModelOperations::clear (model);
            ModelOperations::addWaves (model, ModelOperations::newMaterial, analysed, thresholdDb);
            return true;

        case mergeAll:
            ModelOperations::addWaves (model, ModelOperations::mergeIntoAll, analysed, thresholdDb);
            return true;

        case mergeEmpty:
            ModelOperations::addWaves (model, ModelOperations::mergeIntoEmpty, analysed, thresholdDb);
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
