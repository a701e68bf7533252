#include "SnapshotShots.h"
#include "SnapshotScene.h"

#include "engine/params/ParameterTable.h"
#include "engine/model/AudioModel.h"
#include "tests/support/GuiTestHelpers.h"

#include <cmath>

namespace
{
    void selectTab (SnapshotScene& scene, int tab)
    {
        // as a click on the tab reports it
        scene.getEditor().getEnvelopeTabs().radioButtonClicked (tab);
        scene.advance (2);
    }

    /** A state load that names a model nobody has: the window asks to locate it. */
    void loseTheModel (SnapshotScene& scene)
    {
        auto& processor = scene.getProcessor();
        const auto path = processor.getModelPath();
        const auto type = processor.getModelLocationType();
        processor.setModelReference (MarluneAudioProcessor::userModel, "Lost/Choir.vemodel");
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setModelReference (type, path);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        scene.deliverChangeMessage();
    }

    /** The state misses a model of which a copy of the same name from another folder plays: the
        dialog names both folders. */
    void loseAModelOfTheSameName (SnapshotScene& scene)
    {
        auto& processor = scene.getProcessor();
        const auto copy = processor.getAppDataFolder().getUserRoot().getChildFile ("User Models/Choir.vemodel");
        copy.deleteFile();
        if (std::unique_ptr<juce::FileOutputStream> out (copy.createOutputStream()); out != nullptr)
            processor.getAudioModel().writeToStream (*out);
        processor.loadModelFile (copy, MarluneAudioProcessor::userModel);
        loseTheModel (scene);
    }

    /** A host project saved while its model had no file: the window says which model plays. */
    void restoreAProjectWithAnUnsavedModel (SnapshotScene& scene)
    {
        auto& processor = scene.getProcessor();
        const auto path = processor.getModelPath();
        const auto type = processor.getModelLocationType();
        processor.markModelUnnamed();
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setModelReference (type, path);
        processor.modelHasUnsavedChanges = false;
        processor.setStateInformation (state.getData(), (int) state.getSize());
        scene.deliverChangeMessage();
    }

    /** The filter frequency knob held, its value in the tooltip. */
    void holdFilterKnob (SnapshotScene& scene)
    {
        selectTab (scene, 3);
        auto* knob = dynamic_cast<DMParameterComponent*> (scene.getEditor().findLayoutChild ("filter Freq"));
        if (knob == nullptr)
            return;
        auto& editor = scene.getEditor();
        editor.parameterGestureBegan (knob, veltora::ParameterTable::filterFrequency);
        editor.parameterChanged (knob, veltora::ParameterTable::filterFrequency, 0.72f);
        knob->setValue (0.72f);
        // the tooltip fades in over its own timer's ticks
        for (int i = 0; i < 12; ++i)
            editor.getTooltip().timerCallback();
    }

    /** A modulation cell dragged up, its target and amount in the bubble. */
    void dragMatrixCell (SnapshotScene& scene)
    {
        auto* matrix = dynamic_cast<MatrixView*> (scene.getEditor().findLayoutChild ("modulation matrix"));
        if (matrix == nullptr)
            return;
        // the velocity column's third row, from the middle of its cell
        const float cell = matrix->getCellSize();
        const float x = 2.5f * cell, y = 49.0f + 2.5f * cell;
        MouseDriver mouse (*matrix);
        mouse.press (x, y);
        mouse.drag (x, y - 20.0f);
        mouse.drag (x, y - 40.0f);
        for (int i = 0; i < 12; ++i)
            matrix->getTooltip().timerCallback();
    }

    /** Cycles as a recording would leave them: zones spread over the keyboard, each a few recordings
        (runs between cuts) whose tone brightens and whose level swells and fades along the list. */
    void loadSeveralZones (SnapshotScene& scene)
    {
        auto& model = scene.getProcessor().getAudioModel();
        model.freeAllWaves();
        for (auto& b : model.buckets)
            b.numWaves = 0;

        const int zoneBuckets[] = { 3, 8, 12, 17, 21, 26, 31, 35, 40, 44, 49, 55 };
        int source = 0;
        for (const int b : zoneBuckets)
        {
            const float hz = AudioModel::bucketFrequency (b);
            const int count = 60 + 37 * (b % 5);
            const int length = juce::jlimit (16, 1024, (int) std::lround (44100.0f / hz));
            for (int k = 0; k < count; ++k)
            {
                const float t = (float) k / (float) count;
                auto* w = new Wave();
                if (! w->allocateSamples (length))
                {
                    delete w;
                    continue;
                }
                float peak = 0.0f;
                std::vector<float> cycle ((size_t) length);
                for (int i = 0; i < length; ++i)
                {
                    const float p = 2.0f * juce::MathConstants<float>::pi * (float) i / (float) length;
                    cycle[(size_t) i] = std::sin (p) + (0.2f + 0.5f * t) * std::sin (2.0f * p + t)
                                      + 0.3f * t * std::sin (3.0f * p) + 0.15f * (1.0f - t) * std::sin (5.0f * p);
                    peak = juce::jmax (peak, std::abs (cycle[(size_t) i]));
                }
                for (int i = 0; i < length; ++i)
                    w->samples[i] = (int16_t) std::lround (32767.0f * cycle[(size_t) i] / peak);
                w->cycleLength = (float) length;
                w->frequency = hz * (1.0f + 0.012f * std::sin (7.0f * t));
                // each zone swells to its loudest at its own place and fades again
                const float loudest = 0.25f + 0.12f * (float) (b % 5), spread = 0.3f + 0.05f * (float) (b % 3);
                const float level = 0.1f + 0.85f * std::exp (-std::pow ((t - loudest) / spread, 2.0f));
                w->gain = 1.0f / juce::jmax (0.05f, level);
                // a new recording every 45 cycles: a cut
                source += k > 0 && k % 45 == 0 ? 20 : 1;
                w->sourceIndex = source;
                model.ownedWaves.add (w);
                model.buckets[b].addWave (w);
            }
        }
        model.updateZones();
        scene.getProcessor().setModelReference (MarluneAudioProcessor::userModel, "Choir Breath.vemodel");
    }

    /** The model editor open on a model of several zones, one zone chosen and part of it selected. */
    void openModelPage (SnapshotScene& scene)
    {
        loadSeveralZones (scene);
        auto& editor = scene.getEditor();
        if (auto* button = dynamic_cast<DMButton*> (editor.findLayoutChild ("model-editor button")))
            if (button->onClick)
                button->onClick (button);

        auto& page = editor.getModelEditorPage();
        auto& model = scene.getProcessor().getAudioModel();
        page.selectBucket (model.zoneForKey[26]);
        page.setModelSaved (false);
        page.getBucketEditor().getWaveList().selectRange (0.31f, 0.47f);
        scene.advance (6);
    }

    /** The same with the chosen zone's curve open in its pop-up, shaped by a preset. */
    void openCurvePopup (SnapshotScene& scene)
    {
        openModelPage (scene);
        auto& bucketEditor = scene.getEditor().getModelEditorPage().getBucketEditor();
        bucketEditor.chooseCurvePreset (4);
        auto& button = bucketEditor.getCurveButton();
        if (button.onClick)
            button.onClick (&button);
        scene.advance (2);
    }

    /** The chooser after an analysis, its help beside the chosen mode. */
    void showImportChooser (SnapshotScene& scene)
    {
        openModelPage (scene);
        auto& page = scene.getEditor().getModelEditorPage();
        page.analysisFinished (&scene.getProcessor().getAudioModel().buckets[26]);
        page.getImporter().selectMode (3);
        scene.advance (2);
    }

    /** The activity dialog over an analysis that is under way. */
    void showAnalysing (SnapshotScene& scene)
    {
        openModelPage (scene);
        auto& page = scene.getEditor().getModelEditorPage();
        // the file's analysis fails on its thread; its completion is never delivered here
        page.analyseFile ("/nonexistent/Choir Breath.wav");
        scene.advance (4);
    }

    /** The manual import page: a recording's waves above, the bucket they were sent to below it. */
    void showManualImport (SnapshotScene& scene)
    {
        openModelPage (scene);
        auto& processor = scene.getProcessor();
        auto& model = processor.getAudioModel();
        auto* recording = new Marlune::Bucket();
        for (int key : { 17, 21, 26, 31 })
            for (int k = 0; k < model.buckets[key].numWaves; k += 2)
                if (auto* copy = model.buckets[key].waves[k]->clone())
                    recording->addWave (copy);
        processor.freePendingImport();
        processor.pendingImport = recording;
        auto& page = scene.getEditor().getModelEditorPage();
        page.openManualImport();
        auto& manual = page.getManualImport();
        manual.getSourceList().selectRange (0.52f, 0.6f);
        manual.bucketClicked (model.zoneForKey[26]);
        scene.advance (4);
    }

    void writeUserModels (SnapshotScene& scene)
    {
        auto& processor = scene.getProcessor();
        const auto folder = processor.getAppDataFolder().getUserRoot().getChildFile ("User Models");
        folder.getChildFile ("Pads").createDirectory();
        for (auto name : { "Choir Breath.vemodel", "Glass Harmonica.vemodel", "Low Strings.vemodel", "Pads/Warm Pad.vemodel" })
        {
            std::unique_ptr<juce::FileOutputStream> out (folder.getChildFile (name).createOutputStream());
            if (out != nullptr)
                processor.getAudioModel().writeToStream (*out);
        }
    }

    /** The main window's model browser on the user tab. */
    void showModelBrowser (SnapshotScene& scene)
    {
        loadSeveralZones (scene);
        writeUserModels (scene);
        auto& editor = scene.getEditor();
        auto& processor = scene.getProcessor();
        processor.loadModelFile (processor.getAppDataFolder().getUserRoot().getChildFile ("User Models/Glass Harmonica.vemodel"),
                                 MarluneAudioProcessor::userModel);
        if (auto* button = dynamic_cast<DMButton*> (editor.findLayoutChild ("load-model button")))
            if (button->onClick)
                button->onClick (button);
        scene.advance (2);
    }

    /** The model page's own browser, saving under a name. */
    void showSaveAs (SnapshotScene& scene)
    {
        openModelPage (scene);
        writeUserModels (scene);
        auto& page = scene.getEditor().getModelEditorPage();
        if (page.getSaveAsButton().onClick)
            page.getSaveAsButton().onClick (&page.getSaveAsButton());
        page.getSaveAsBrowser().getNameField().setText ("Choir Breath 2.vemodel", false);
        scene.advance (2);
    }

    /** A model never saved, changed, and Import Audio clicked: the page asks to save it first, and
        "Save" opens the browser on an empty "User Models" folder with the name "Unnamed.vemodel". */
    void saveUnnamedBeforeImport (SnapshotScene& scene)
    {
        openModelPage (scene);
        scene.getProcessor().markModelUnnamed();
        auto& page = scene.getEditor().getModelEditorPage();
        page.updateModelName();
        page.setModelSaved (false);
        page.browseForAudioFile();
        auto& question = page.getImportQuestion();
        for (int i = 0; i < question.getNumOptionButtons(); ++i)
            if (auto* option = question.getOptionButton (i); option != nullptr && option->getValue() == 0)
                MouseDriver (*option).click (5, 5);
        scene.advance (2);
    }

    /** The preset bar clicked: the browser opens over the window on the current preset's category. */
    void openPresetBrowser (SnapshotScene& scene)
    {
        auto& bar = scene.getEditor().getPresetController().getPresetBar();
        MouseDriver (bar).click ((float) bar.getWidth() / 2.0f, 20.0f);
    }

    /** The browser on the user's own presets, one of them picked, their delete icons showing. */
    void openUserPresets (SnapshotScene& scene)
    {
        openPresetBrowser (scene);
        auto& view = scene.getEditor().getPresetController().getView();
        const auto clickRow = [] (PMList& list, int position)
        {
            if (auto* row = list.getRow (position))
                MouseDriver (*row).click ((float) row->getWidth() / 2.0f, (float) row->getHeight() / 2.0f);
        };
        clickRow (view.getCategoryList(), view.getCategoryList().getNumRows() - 1);
        clickRow (view.getPresetList(), 2);
    }

    /** A main-page control clicked as the user clicks it: an edit button or the equaliser curve. */
    void clickOpen (SnapshotScene& scene, const char* control)
    {
        if (auto* c = scene.getEditor().findLayoutChild (control))
            MouseDriver (*c).click (12, 12);
        scene.advance (2);
    }

    void openDelaySyncChoices (SnapshotScene& scene)
    {
        clickOpen (scene, "delay edit button");
        auto& button = scene.getEditor().getDelayPopup().syncButton;
        MouseDriver (button).click (12, 12);
        scene.advance (2);
    }

    void openReverbCharacters (SnapshotScene& scene)
    {
        clickOpen (scene, "reverb edit button");
        MouseDriver (scene.getEditor().getReverbPopup().characterButton).click (50, 12);
        scene.advance (2);
    }

    const SnapshotShot shots[] = {
        { "main", "the main page on the gain envelope, a chord sounding", [] (SnapshotScene&) {} },
        { "depth-page", "the depth envelope page with its LFO and sample-and-hold", [] (SnapshotScene& s) { selectTab (s, 1); } },
        { "pitch-page", "the pitch envelope page with its LFO", [] (SnapshotScene& s) { selectTab (s, 2); } },
        { "filter-page", "the filter envelope page with the filter", [] (SnapshotScene& s) { selectTab (s, 3); } },
        { "knob-tooltip", "a knob held, its value in the tooltip", holdFilterKnob },
        { "matrix-drag", "a modulation amount being dragged, its target and amount in the bubble", dragMatrixCell },
        { "preset-browser", "the preset bar clicked: the browser open on the factory presets", openPresetBrowser },
        { "preset-browser-user", "the browser on the user presets, one of them loaded", openUserPresets },
        { "missing-model", "the dialog for a state whose sound model is missing", loseTheModel },
        { "missing-model-same-name", "the same dialog while a copy of the missing model from another folder plays",
          loseAModelOfTheSameName },
        { "unsaved-model", "the notice for a project whose sound model was never saved", restoreAProjectWithAnUnsavedModel },
        { "model-page", "the model editor on a model of several zones, one chosen and part selected", openModelPage },
        { "model-curve", "the model editor with the chosen zone's curve pop-up open", openCurvePopup },
        { "import-chooser", "the import-mode chooser after an analysis, with the help of the chosen mode", showImportChooser },
        { "import-analysing", "the activity dialog while an audio file is analysed", showAnalysing },
        { "manual-import", "the manual import page with a recording, a selection and the bucket it went to", showManualImport },
        { "model-browser", "the window's model browser on the user's models", showModelBrowser },
        { "model-save-as", "the model page's browser saving the model under a new name", showSaveAs },
        { "model-save-unnamed", "model page: Save with an unnamed model, asked for before an import", saveUnnamedBeforeImport },
        { "reverb-popup", "the reverb pop-up over the main page", [] (SnapshotScene& s) { clickOpen (s, "reverb edit button"); } },
        { "reverb-characters", "the reverb pop-up with its character list open", openReverbCharacters },
        { "delay-popup", "the delay pop-up over the main page", [] (SnapshotScene& s) { clickOpen (s, "delay edit button"); } },
        { "delay-sync", "the delay pop-up with its eight tempo-sync choices", openDelaySyncChoices },
        { "equaliser-popup", "the equaliser pop-up, opened from the curve", [] (SnapshotScene& s) { clickOpen (s, "EQ curve"); } },
        { "voice-settings-popup", "the voice settings pop-up with the four layers", [] (SnapshotScene& s) { clickOpen (s, "voice-settings button"); } },
        { "controller-settings-popup", "the controller settings pop-up", [] (SnapshotScene& s) { clickOpen (s, "controller-settings button"); } },
    };
}

const SnapshotShot* getSnapshotShots (int& count)
{
    count = (int) std::size (shots);
    return shots;
}
