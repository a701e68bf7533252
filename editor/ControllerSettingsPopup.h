#pragma once

#include "editor/ControllerCurveView.h"
#include "editor/KeymapRangeView.h"
#include "editor/LegatoPanel.h"
#include "editor/MIDIControllerMappingView.h"
#include "editor/MarlunePopup.h"

/** How the instrument reacts to its modulation sources and to playing: pitch-bend range, the two
    controller slots, the source curves, the key range, the voice mode and the glide times. */
class ControllerSettingsPopup : public MarlunePopup
{
public:
    void buildContents() override;
    void updateFromProcessor() override;
    juce::Point<int> getContentSize() const override { return { 456, 321 }; }
    void resized() override;
    void paintBackground (juce::Graphics&, float width, float height) override;

    /** The editor's timer: completes learns the synthesiser answered. */
    void pollLearned();

    LegatoPanel legatoPanel;
    ControllerCurveView curveView;
    MIDIControllerMappingView mappingA, mappingB;
    KeymapRangeView keymapRange;
    MarluneKnob pitchbendKnob;

private:
    juce::Image titleImage;
};
