#include "SnapshotShots.h"
#include "SnapshotScene.h"

#include "engine/params/ParameterTable.h"
#include "tests/support/GuiTestHelpers.h"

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
    };
}

const SnapshotShot* getSnapshotShots (int& count)
{
    count = (int) std::size (shots);
    return shots;
}
