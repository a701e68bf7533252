#pragma once

#include "engine/model/AudioModel.h"

/** The import modes that fill the model without the manual import page. Mode numbers are the
    importer's: 0 New Automatic, 1 New Sorted, 3 Merge All, 4 Merge Empty. */
class AutomaticImport
{
public:
    enum Mode { newAutomatic = 0, newSorted = 1, mergeAll = 3, mergeEmpty = 4 };

    static constexpr float thresholdDb = -50.0f;

    /** Runs the mode's model work (the caller stops the sound and suspends processing). The
        analysed bucket's samples move into the model; the caller still frees the bucket. False
        for a mode that is not automatic. */
    static bool run (AudioModel& model, int mode, Marlune::Bucket& analysed);

    /** A mode by its name ("new-automatic", "new-sorted", "merge-all", "merge-empty"); -1 if none. */
    static int modeFromName (const juce::String& name);
};
