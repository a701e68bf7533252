#include "SnapshotShots.h"
#include "SnapshotScene.h"

#include "engine/params/ParameterTable.h"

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

    const SnapshotShot shots[] = {
        { "main", "the main page on the gain envelope, a chord sounding", [] (SnapshotScene&) {} },
        { "depth-page", "the depth envelope page with its LFO and sample-and-hold", [] (SnapshotScene& s) { selectTab (s, 1); } },
        { "pitch-page", "the pitch envelope page with its LFO", [] (SnapshotScene& s) { selectTab (s, 2); } },
        { "filter-page", "the filter envelope page with the filter", [] (SnapshotScene& s) { selectTab (s, 3); } },
        { "knob-tooltip", "a knob held, its value in the tooltip", holdFilterKnob },
        { "missing-model", "the dialog for a state whose sound model is missing", loseTheModel },
    };
}

const SnapshotShot* getSnapshotShots (int& count)
{
    count = (int) std::size (shots);
    return shots;
}
