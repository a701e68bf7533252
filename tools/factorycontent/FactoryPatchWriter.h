#pragma once

#include "ChordProbe.h"
#include "FactoryPatchTable.h"

/** Writes the factory patches of the table through the processor's own state writer.

    Each patch starts from a fresh processor over a product folder that holds the factory models
    but no patches, so it starts from the compiled-in default state; the neutral base and then the
    patch's own changes are applied and its model is loaded. Its level is then matched: the
    reference chord is played a few times, and the output gain is set so that the chord's held part
    sits at `targetRmsDb`, as long as every chord's peak stays between `floorDb` and `ceilingDb` (a
    smooth pad's peak lies close to its average, a bright lead's far above it) and its two sides
    within `maxImbalanceDb` of each other. */
class FactoryPatchWriter
{
public:
    static constexpr float targetRmsDb = -18.0f;
    static constexpr float floorDb = -9.5f;
    static constexpr float ceilingDb = -3.5f;
    /** The most that a chord's two sides may differ in level. */
    static constexpr float maxImbalanceDb = 2.0f;

    struct Result
    {
        juce::File file;
        float outputGain = 1.0f;
        ChordProbe::Measure level;   // the reference chord at the matched level
        juce::AudioBuffer<float> chord;
    };

    /** `dataRoot` holds "Dunmarrow/Veltora/Factory Models"; the patch is written as
        presets/<category>/<number>_<name>.vepatch. False (and `error`) when the model does not load,
        the chord is silent, or the gain needed is beyond the output gain's range. */
    static bool write (const veltora::factory::FactoryPatch& patch, int number, const juce::File& dataRoot,
                       const juce::File& presets, Result& result, juce::String& error);

    /** A processor set up as the patch (base, changes, model), before its level is matched. */
    static std::unique_ptr<MarluneAudioProcessor> makeProcessor (const veltora::factory::FactoryPatch& patch,
                                                                 const juce::File& dataRoot, juce::String& error);
};
