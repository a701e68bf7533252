/*
 * Turns each table patch into a saved patch file whose output level is matched. makeProcessor
 * builds a fresh processor, applies the neutral base and then the patch's changes, and loads the
 * patch's model. write plays the reference chord several times, rejects silent, lopsided or
 * unsteady patches, and derives one output gain from the average held level, limited by the peak
 * bounds. It then renders the chord once more at that gain for the result, and writes the
 * processor's state, with the preset library's header, under the category folder.
 */
#include "FactoryPatchWriter.h"

using veltora::factory::FactoryPatch;

namespace
{
    // Each take renders this many seconds of the reference chord.
    constexpr double levelSeconds = 2.0;
    constexpr int takes = 4;

    float outputGainOf (MarluneAudioProcessor& p)
    {
        // Reads the parameter as normalised and converts it back to the output gain's own units.
        return veltora::ParameterTable::valueFromNormalised (veltora::ParameterTable::outputGain,
                                                             p.getNormalised (veltora::ParameterTable::outputGain));
    }

    void setOutputGain (MarluneAudioProcessor& p, float gain)
    {
        // Sets the value through the host path, so the processor sees the change just as it would
        // from automation.
        p.getParameterObject (veltora::ParameterTable::outputGain)
            ->setValueNotifyingHost (veltora::ParameterTable::normalisedFromValue (veltora::ParameterTable::outputGain, gain));
    }
}

std::unique_ptr<MarluneAudioProcessor> FactoryPatchWriter::makeProcessor (const FactoryPatch& patch,
                                                                          const juce::File& dataRoot, juce::String& error)
{
    auto processor = std::make_unique<MarluneAudioProcessor> (dataRoot);
    // The base goes first so that a patch's own changes come after it in order.
    for (const auto& change : veltora::factory::neutralBase())
        change (*processor);
    for (const auto& change : patch.changes)
        change (*processor);

    // The model is loaded after all the changes, from the factory model location that
    // resolveModelPath picks.
    const auto model = processor->resolveModelPath (patch.model, MarluneAudioProcessor::factoryModel);
    if (! processor->loadModelFile (model, MarluneAudioProcessor::factoryModel))
    {
        error = juce::String (patch.name) + ": the model " + patch.model + " does not load";
        return {};
    }
    return processor;
}

bool FactoryPatchWriter::write (const FactoryPatch& patch, int number, const juce::File& dataRoot,
                                const juce::File& presets, Result& result, juce::String& error)
{
    auto processor = makeProcessor (patch, dataRoot, error);
    if (processor == nullptr)
        return false;

    // The voices draw their drift, humanising and LFO phases at random, so one chord differs from
    // the next by a few dB: the level is matched on several chords, and the gain chosen keeps the
    // loudest peak under the ceiling and the softest over the floor; every one of them must be balanced.
    float rmsSum = 0.0f, lowestPeak = 1.0e9f, highestPeak = -1.0e9f;
    for (int take = 0; take < takes; ++take)
    {
        const auto m = ChordProbe::measure (
            ChordProbe::play (*processor, ChordProbe::referenceChord, ChordProbe::referenceVelocity, levelSeconds));
        // A take with non-finite samples or zero level stops the patch at once, before any level
        // maths would divide or take the log of it.
        if (! m.finite || m.sustainRms <= 0.0f || m.peak <= 0.0f)
        {
            error = juce::String (patch.name) + ": the reference chord is silent or not finite";
            return false;
        }
        // The left and right RMS levels are compared in dB, and each take has to pass this test on
        // its own.
        const float balance = std::abs (ChordProbe::toDecibels (m.rmsLeft) - ChordProbe::toDecibels (m.rmsRight));
        if (balance > maxImbalanceDb)
        {
            error = juce::String (patch.name) + ": one chord is " + juce::String (balance, 1)
                  + " dB louder on one side than on the other";
            return false;
        }
        // Held levels are averaged in dB. Peaks keep only their extremes, because the bounds apply
        // to the loudest and softest takes.
        rmsSum += ChordProbe::toDecibels (m.sustainRms);
        lowestPeak = std::min (lowestPeak, ChordProbe::toDecibels (m.peak));
        highestPeak = std::max (highestPeak, ChordProbe::toDecibels (m.peak));
    }
    // The ceiling and floor are 6 dB apart, so if the peaks of the takes spread by more than 6 dB,
    // no single gain can keep all of them inside the window.
    if (highestPeak - lowestPeak > ceilingDb - floorDb)
    {
        error = juce::String (patch.name) + ": its peak varies by " + juce::String (highestPeak - lowestPeak, 1)
              + " dB from chord to chord";
        return false;
    }

    const float gainNow = outputGainOf (*processor);
    // The gain in dB that brings the mean held level to -18 dB, clamped so the softest peak stays
    // at or above the floor and the loudest at or below the ceiling. For example, with a mean of
    // -24 dB and peaks of -8 and -6 dB, +6 dB is wanted but limited to +2.5 dB. The check above
    // guarantees the lower bound never exceeds the upper one.
    const float wantedDb = juce::jlimit (floorDb - lowestPeak, ceilingDb - highestPeak, targetRmsDb - rmsSum / (float) takes);
    const float wanted = juce::Decibels::decibelsToGain (wantedDb);
    const auto& range = veltora::ParameterTable::get (veltora::ParameterTable::outputGain);
    // The new gain multiplies the output gain the patch already has, so the wanted dB change is
    // made on top of it.
    result.outputGain = gainNow * wanted;
    if (result.outputGain < 0.05f || result.outputGain > range.maximum)
    {
        error = juce::String (patch.name) + ": matching its level needs an output gain of "
              + juce::String (result.outputGain, 3);
        return false;
    }
    setOutputGain (*processor, result.outputGain);
    // The chord is rendered again at the matched gain; because of the random drift, its measured
    // level can differ slightly from the takes.
    result.chord = ChordProbe::play (*processor, ChordProbe::referenceChord, ChordProbe::referenceVelocity, levelSeconds);
    result.level = ChordProbe::measure (result.chord);

    juce::MemoryBlock state;
    processor->saveState (state, true);
    // The preset library adds its header in front of the saved state.
    processor->getPresetLibrary().addHeader (state);

    // The number is padded to two digits, so 3 becomes "03_<name>.vepatch".
    result.file = presets.getChildFile (patch.category)
                      .getChildFile (juce::String (number).paddedLeft ('0', 2) + "_" + patch.name + ".vepatch");
    // createDirectory also succeeds when the folder already exists; replaceWithData overwrites any
    // earlier file of the same name.
    if (! result.file.getParentDirectory().createDirectory()
        || ! result.file.replaceWithData (state.getData(), state.getSize()))
    {
        error = "cannot write " + result.file.getFullPathName();
        return false;
    }
    return true;
}
