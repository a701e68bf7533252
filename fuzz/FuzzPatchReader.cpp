// libFuzzer target: any bytes given to the patch-file checks and header handling.

#include "engine/presets/PresetLibrary.h"

#include <juce_events/juce_events.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // These statics live for the whole fuzzing run. The library gets a temporary path for its data
    // folder.
    static juce::ScopedJuceInitialiser_GUI juce;
    static juce::TemporaryFile tempRoot;
    static PresetLibrary library ("Factory Presets", "User Presets",
                                  veltora::AppDataFolder ("Veltora", "group.dunmarrow.Veltora", tempRoot.getFile()));

    // Bytes that pass validatePresetData give a stripped block, which is checked again. The raw
    // bytes are then stripped when valid and given a header.
    if (auto stripped = library.validatePresetData (data, size))
        (void) library.isValidPresetData (*stripped);

    juce::MemoryBlock block (data, size);
    if (library.isValidPresetData (block))
        library.stripHeader (block);
    library.addHeader (block);
    return 0;
}
