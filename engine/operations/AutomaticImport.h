#pragma once

#include "engine/model/AudioModel.h"
#include "engine/operations/ModelOperations.h"

/** The import modes that fill the model without the manual import page. Mode numbers are the
    importer's: 0 New Automatic, 1 New Sorted, 3 Merge All, 4 Merge Empty. */
class AutomaticImport
{
public:
    enum Mode { newAutomatic = 0, newSorted = 1, mergeAll = 3, mergeEmpty = 4 };

    static constexpr float thresholdDb = -50.0f;

    /** Runs the mode's model work (the caller stops the sound and suspends processing). The
        analysed bucket's samples move into the model; the caller still frees the bucket; `counts`,
        when given, says what became of its waves. False, with the model untouched, for a mode that
        is not automatic, and for a new model that would be empty (no wave is placeable): a
        recording with nothing the model takes never replaces the model. */
    static bool run (AudioModel& model, int mode, Marlune::Bucket& analysed,
                     ModelOperations::ImportCounts* counts = nullptr);

    /** A mode that replaces the model (New Automatic, New Sorted). */
    static bool makesNewModel (int mode) noexcept { return mode == newAutomatic || mode == newSorted; }

    /** How many of the analysed waves some bucket of an empty model would take. */
    static int countPlaceable (const AudioModel& model, const Marlune::Bucket& analysed) noexcept;

    /** A mode by its name ("new-automatic", "new-sorted", "merge-all", "merge-empty"); -1 if none. */
    static int modeFromName (const juce::String& name);
};
