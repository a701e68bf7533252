/*
 * Checks the shipped factory content through processors built on the fixture's root: the default
 * patch and model a new instance starts on, the level and balance of every library preset, and how
 * each factory model maps keys to zones. play renders held notes block by block and returns the
 * peak, the RMS of each channel and whether every sample was finite. pitchOf and decibels turn
 * notes and gains into the numbers the checks compare.
 */
#include "engine/processor/MarluneAudioProcessor.h"
#include "tools/factorycontent/FactoryInstruments.h"
#include "tests/support/FactoryContentFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    struct Levels
    {
        // Turns false at the first NaN or infinity in either channel and stays false.
        bool finite = true;
        float peak = 0.0f;
        double rmsLeft = 0.0, rmsRight = 0.0;
    };

    // Holds the notes for `seconds` from the first sample, at 44.1 kHz in blocks of 512.
    Levels play (MarluneAudioProcessor& p, std::initializer_list<int> notes, double seconds)
    {
        constexpr int blockSize = 512;
        p.prepareToPlay (44100.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        Levels levels;
        // Whole blocks only: 1 s gives (int) (44100 / 512) = 86 blocks, and 2 s gives 172, both
        // slightly short of the time asked for.
        const int blocks = (int) (seconds * 44100.0 / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            // Note-ons go only at sample 0 of the first block, and the notes are then held for
            // every later block.
            if (b == 0)
                for (int note : notes)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            p.processBlock (buffer, midi);
            for (int i = 0; i < blockSize; ++i)
            {
                const float l = buffer.getSample (0, i), r = buffer.getSample (1, i);
                levels.finite = levels.finite && std::isfinite (l) && std::isfinite (r);
                levels.peak = std::max ({ levels.peak, std::abs (l), std::abs (r) });
                // Squares are summed in double over every sample of each channel and turned into
                // RMS after the loop.
                levels.rmsLeft += (double) l * l;
                levels.rmsRight += (double) r * r;
            }
        }
        levels.rmsLeft = std::sqrt (levels.rmsLeft / (blocks * blockSize));
        levels.rmsRight = std::sqrt (levels.rmsRight / (blocks * blockSize));
        // Silences everything, so the next play on the same processor starts from quiet.
        p.stopAllSound();
        return levels;
    }

    // Equal temperament with note 69 at 440 Hz, so note 60 gives about 261.63 Hz.
    double pitchOf (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    // Gains below 1e-9 are raised to it, so silence gives -180 dB instead of the log of zero.
    double decibels (double gain) { return 20.0 * std::log10 (std::max (gain, 1.0e-9)); }
}

TEST_F (FactoryContentFixture, ANewInstanceStartsOnTheDefaultFactoryPatchCentredOnAFactoryModel)
{
    MarluneAudioProcessor p (root);
    const auto current = p.getPresetLibrary().getCurrentPreset();
    ASSERT_TRUE (current.valid);
    EXPECT_EQ (current.name, MarluneAudioProcessor::defaultPatchName);
    EXPECT_EQ (p.getPresetLibrary().getCategories()[current.categoryIndex].name,
               MarluneAudioProcessor::defaultPatchCategory);
    // The default patch file sits in the 01_Natural Voices folder, whose display name is the
    // default category.
    EXPECT_EQ (current.file.getParentDirectory().getFileName(), "01_Natural Voices");
    EXPECT_FALSE (p.isModelMissing());
    EXPECT_EQ (p.getModelLocationType(), MarluneAudioProcessor::factoryModel);
    // The stored model path, resolved as a factory model, names an existing file.
    EXPECT_TRUE (p.resolveModelPath (p.getModelPath(), MarluneAudioProcessor::factoryModel).existsAsFile());

    // one note sounds the same on both sides (only the room's reflections differ)
    const auto levels = play (p, { 60 }, 1.0);
    ASSERT_GT (levels.rmsLeft, 0.001);
    // The channels' RMS, in dB, must agree within 1 dB.
    EXPECT_NEAR (decibels (levels.rmsLeft), decibels (levels.rmsRight), 1.0);
}

TEST_F (FactoryContentFixture, EveryFactoryPatchPlaysTheChordAtAMatchedBalancedLevel)
{
    MarluneAudioProcessor p (root);
    auto& library = p.getPresetLibrary();
    const auto categories = library.getCategories();
    ASSERT_GE (categories.size(), 5); // four factory categories or more, and the user category
    EXPECT_EQ (categories[0].folder, "01_Natural Voices");

    int patches = 0;
    for (const auto& category : categories)
        for (const auto& preset : category.presets)
        {
            SCOPED_TRACE ((category.name + " / " + preset.name).toStdString());
            // Selected first, so the library's current preset matches the state loaded next.
            ASSERT_TRUE (library.selectPreset (preset.categoryIndex, preset.presetIndex));
            auto data = library.loadPresetData (preset.categoryIndex, preset.presetIndex);
            ASSERT_NE (data, nullptr);
            // The last argument true loads the data as a patch, as the library files are.
            EXPECT_TRUE (p.loadState (data->getData(), (int) data->getSize(), true));
            EXPECT_FALSE (p.isModelMissing()) << p.getMissingModelPath().toStdString();
            EXPECT_EQ (p.getModelLocationType(), MarluneAudioProcessor::factoryModel);

            // C3, E3, G3, C4 at velocity 100 for two seconds
            const auto levels = play (p, { 48, 52, 55, 60 }, 2.0);
            EXPECT_TRUE (levels.finite);
            // The four-note chord must peak between -12 and -1 dBFS.
            EXPECT_GE (decibels (levels.peak), -12.0);
            EXPECT_LE (decibels (levels.peak), -1.0);
            // Channel RMS may differ by up to 4 dB here, wider than the 1 dB allowed for one note
            // on the default patch.
            EXPECT_NEAR (decibels (levels.rmsLeft), decibels (levels.rmsRight), 4.0);
            ++patches;
        }
    // The presets of every category count, and at least 24 must have been played.
    EXPECT_GE (patches, 24);
}

TEST_F (FactoryContentFixture, EveryFactoryModelHoldsEachRenderedNoteInItsOwnZoneAndCoversTheKeyboard)
{
    const auto models = content.getChildFile ("Factory Models");
    for (const auto& instrument : veltora::factory::instruments())
    {
        SCOPED_TRACE (instrument.model);
        AudioModel model;
        juce::FileInputStream in (models.getChildFile (instrument.model));
        ASSERT_TRUE (in.openedOk());
        ASSERT_TRUE (model.readFromStream (in));

        // no key plays an empty zone, and no zone holds anything but one rendered note
        ASSERT_EQ (model.zoneCount, (int) instrument.notes.size());
        // Every key in the model's bucket range must map to a zone that holds waves.
        for (int key = 0; key < AudioModel::numBuckets; ++key)
        {
            ASSERT_NE (model.zoneForKey[key], nullptr);
            EXPECT_GT (model.zoneForKey[key]->numWaves, 0) << "key " << key;
        }

        for (int note : instrument.notes)
        {
            SCOPED_TRACE ("note " + std::to_string (note));
            // Keys are counted from AudioModel::firstNote, so own is the note's key index and its
            // bucket index at once.
            const int own = note - AudioModel::firstNote;
            const auto* zone = model.zoneForKey[own];
            EXPECT_EQ (zone->startKey, own);
            EXPECT_EQ (zone->bucketIndex, own);
            ASSERT_GT (model.buckets[own].numWaves, 20);
            EXPECT_EQ (zone->numWaves, model.buckets[own].numWaves);

            // every wave of the note's zone was cut at that note's pitch: nearer to it than to the
            // neighbouring buckets (the keyboard's ends have a neighbour on one side only)
            const int lastNote = AudioModel::firstNote + AudioModel::numBuckets - 1;
            // For note 69 (440 Hz), with neighbours at 415.30 and 466.16 Hz, a wave at 430 Hz
            // passes: it is 10 Hz away, against 14.70 and 36.16.
            for (int k = 0; k < zone->numWaves; ++k)
            {
                const float hz = zone->waves[k]->frequency;
                const double distance = std::abs (hz - pitchOf (note));
                // The lowest note has no lower neighbour to compare with, and the highest has none
                // above.
                if (note > AudioModel::firstNote)
                    ASSERT_LE (distance, std::abs (hz - pitchOf (note - 1))) << hz << " Hz";
                if (note < lastNote)
                    ASSERT_LE (distance, std::abs (hz - pitchOf (note + 1))) << hz << " Hz";
            }
        }
    }
}

TEST_F (FactoryContentFixture, AHostStateWithoutPresetHashesLeavesNoLibraryPresetCurrent)
{
    MarluneAudioProcessor p (root);
    ASSERT_TRUE (p.getPresetLibrary().getCurrentPreset().valid);
    juce::MemoryBlock state;
    p.saveState (state, true); // the same settings, without the hashes

    // Loaded through the host interface, the state without hashes leaves no preset current, even
    // though one was current before.
    p.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (p.getPresetLibrary().getCurrentPreset().valid);
    juce::MemoryBlock again;
    p.getStateInformation (again);
    // With nothing current, the host state saved now carries no hashes and matches the patch-form
    // save byte for byte.
    EXPECT_EQ (again, state);
}
