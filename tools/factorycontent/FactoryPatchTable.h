#pragma once

#include "PatchChanges.h"

#include <vector>

namespace veltora::factory
{
    /** One factory patch: the category folder it is stored in, its display name, the factory model
        it plays and what it changes from the neutral base. Patches are numbered in table order
        inside their category ("01_Init.vepatch", "02_...") and their output level is matched by
        the tool that writes them. */
    struct FactoryPatch
    {
        const char* category;
        const char* name;
        const char* model;
        std::vector<Change> changes;
    };

    /** What every patch starts from: one centred layer, a clean pitch, velocity on the level, a
        short room. The default patch is the base itself on its model. */
    const std::vector<Change>& neutralBase();

    /** Every factory patch; the first is the default patch. */
    const std::vector<FactoryPatch>& factoryPatches();
}
