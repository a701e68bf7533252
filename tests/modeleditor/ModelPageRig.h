#pragma once

#include "engine/model/AudioModel.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "modeleditor/SampleEditView.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/engine/operations/ModelInvariants.h"
#include "tests/support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace modelpage
{
    using modeltest::snapshot;

    inline std::vector<float> gains (const Marlune::Bucket& b)
    {
        std::vector<float> g;
        for (int k = 0; k < b.numWaves; ++k)
            g.push_back (b.waves[k]->gain);
        return g;
    }

    /** Synthetic cycles in three buckets. Bucket 10: 21 sine cycles from three recordings (runs of
        10, 10 and 1 wave, so cuts at 10 and 20); bucket 20: 10 cycles; bucket 30: 10 cycles. Lengths,
        pitches and gains differ per wave so every edit shows. */
    inline void fillSyntheticModel (AudioModel& model)
    {
        model.freeAllWaves();
        for (auto& b : model.buckets)
        {
            b.numWaves = 0;
            b.linkedToNext = 0;
        }
        for (int i = 0; i < 21; ++i)
        {
            const int source = i < 10 ? i : i < 20 ? 100 + i : 200;
            auto* w = modeltest::makeWave (16 + i % 4, AudioModel::bucketFrequency (10) * (1.0f + 0.01f * (float) i),
                                           1.5f + 0.25f * (float) i, source);
            model.ownedWaves.add (w);
            model.buckets[10].addWave (w);
        }
        for (int bucket : { 20, 30 })
            for (int i = 0; i < 10; ++i)
            {
                auto* w = modeltest::makeWave (12 + i % 3, AudioModel::bucketFrequency (bucket), 2.0f + 0.5f * (float) i,
                                               i, i % 2 == 0 ? -2.0f : 0.5f);
                model.ownedWaves.add (w);
                model.buckets[bucket].addWave (w);
            }
        model.updateZones();
    }

    inline int totalWaves (const AudioModel& model)
    {
        int n = 0;
        for (const auto& b : model.buckets)
            n += b.numWaves;
        return n;
    }

    /** The zone whose owner bucket is `bucket`, none when that bucket does not play. */
    inline Marlune::Bucket* zoneOfBucket (AudioModel& model, int bucket)
    {
        for (int z = 0; z < model.zoneCount; ++z)
            if (model.zones[z].bucketIndex == bucket)
                return &model.zones[z];
        return nullptr;
    }

    /** Stands in for the plug-in window: answers with the processor, records what the page asked. */
    struct Host : SampleEditView::Delegate
    {
        explicit Host (MarluneAudioProcessor& p) : processor (p) {}

        bool canSaveModelInPlace() override { return processor.getModelLocationType() != 0; }
        bool saveModel (bool, const juce::String&) override { ++saves; return saveResult; }
        void analyseAudioFile (const juce::String&, std::function<void (Marlune::Bucket*)>) override {}
        MarluneAudioProcessor* getProcessor() override { return &processor; }
        Marlune::Bucket* getAnalysedBucket() override { return nullptr; }
        bool reservedPathQuery (const juce::String&) override { return false; }
        void cancelAudioAnalysis() override {}
        bool revertModel() override { ++reverts; return revertResult; }
        void sampleEditorClosed() override { ++closings; }
        ModelFileBrowser* getModelFileBrowser() override { return nullptr; }
        void showUnnamedModel() override {}

        MarluneAudioProcessor& processor;
        bool saveResult = true, revertResult = true;
        int saves = 0, reverts = 0, closings = 0;
    };

    /** The page, noting at every reported change whether audio was suspended and a voice sounded. */
    struct ObservedPage : SampleEditView
    {
        explicit ObservedPage (MarluneAudioProcessor& p) : SampleEditView (nullptr), processor (p) {}

        void bucketChanged() override
        {
            note();
            SampleEditView::bucketChanged();
        }
        void bucketDataChanged() override
        {
            note();
            SampleEditView::bucketDataChanged();
        }
        void note()
        {
            ++changes;
            suspendedAtChange = processor.isSuspended();
            voiceAtChange = false;
            auto& synth = processor.getSynth();
            // the audio thread changes the voices' notes under this lock while the test renders
            const juce::ScopedLock sl (synth.getLock());
            for (int i = 0; i < synth.getNumVoices(); ++i)
                voiceAtChange = voiceAtChange || synth.getVoice (i)->isVoiceActive();
        }

        MarluneAudioProcessor& processor;
        int changes = 0;
        bool suspendedAtChange = false, voiceAtChange = false;
    };

    /** A real processor whose model holds synthetic cycles, and the model page over it, laid out at
        the window's size (no window, no asset archive). */
    struct PageRig : ::testing::Test
    {
        MarluneAudioProcessor processor;
        Host host { processor };
        ObservedPage page { processor };
        juce::AudioBuffer<float> buffer { 2, 256 };

        void SetUp() override
        {
            fillSyntheticModel (model());
            processor.setPlayConfigDetails (0, 2, 44100.0, 256);
            processor.prepareToPlay (44100.0, 256);
            page.setupCurveEditor (nullptr, &processor.getSynth());
            page.setup (&model(), &processor.getPreviewOscillator(), &host);
            page.setBounds (0, 0, 1024, 464);
        }

        AudioModel& model() { return processor.getAudioModel(); }
        Marlune::Bucket& bucket (int i) { return model().buckets[i]; }
        BucketEditView& editor() { return page.getBucketEditor(); }
        BucketListEditor& waveList() { return editor().getWaveList(); }
        BucketsManager& row() { return page.getBucketsManager(); }
        DMUndoManager& undo() { return page.getUndoManager(); }

        /** Shows the zone of a bucket in the bucket editor, as a click in the row does. */
        void showBucket (int i) { page.selectBucket (zoneOfBucket (model(), i)); }

        /** Holds a note, so an edit has a voice to stop. */
        void playNote (int midiNote = 60)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, midiNote, (juce::uint8) 100), 0);
            processor.processBlock (buffer, midi);
        }

        /** x in the wave list of the middle of wave k of n. */
        float waveX (int k, int n) { return ((float) k + 0.5f) * (float) waveList().getWidth() / (float) n; }

        /** Selects waves first..last of the shown list with a press and a drag. */
        void selectWaves (int first, int last)
        {
            const int n = waveList().getList()->numWaves;
            waveList().clearSelection();
            MouseDriver mouse (waveList());
            mouse.press (waveX (first, n), 40.0f);
            mouse.drag (waveX (last, n), 40.0f);
            mouse.release (waveX (last, n), 40.0f);
        }

        /** The row's x of the middle of the zone of a bucket (the pad area under the cells). */
        float rowX (int bucket)
        {
            const double p = (std::log10 (AudioModel::bucketFrequency (bucket)) / std::log10 (2794.0)
                              - std::log10 (73.0) / std::log10 (2794.0))
                             / (1.0 - std::log10 (73.0) / std::log10 (2794.0));
            return (float) (p * row().getWidth()) + 2.0f;
        }

        bool dialogShows (const juce::String& title)
        {
            return page.getDialog().isShown() && page.getDialog().getTitle().getText().contains (title);
        }
    };
}
