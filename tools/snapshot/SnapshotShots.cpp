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
        { "missing-model", "the dialog for a state whose sound model is missing", loseTheModel },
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
