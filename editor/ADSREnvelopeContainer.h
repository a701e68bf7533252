#pragma once

#include "editor/DMEnvelopeEditor.h"
#include "editor/PlayingNotes.h"
#include "widgets/DMTab.h"
#include "widgets/MarluneKnob.h"
#include "widgets/MarluneSlider.h"

#include <array>
#include <vector>

class BreakpointEnvelope;
class DMAssetArchive;
class DMParameterDelegate;
class EditModeProvider;

/** One envelope page of the main window: the curve editor, a time and a velocity knob under each of
    the four stages, an optional strength fader and the strip that marks the sounding voices. The
    window puts its own controls into the reserve it asks the page to keep free at the right. */
class ADSREnvelopeContainer : public DMTab
{
public:
    static constexpr int numStages = 4;
    using StageKnobs = std::array<int, numStages>;

    ADSREnvelopeContainer();
    ~ADSREnvelopeContainer() override;

    /** envelopeType: 0 gain, 1 depth, 2 pitch, 3 filter (also the page's tab index); a strength
        index below 0 leaves the page without a fader. */
    void setup (int envelopeType, float rightReserve, DMAssetArchive* archive, BreakpointEnvelope* envelope,
                DMParameterDelegate* parameterDelegate, const StageKnobs& timeKnobIndices,
                const StageKnobs& velocityKnobIndices, int strengthIndex, bool bipolar, EditModeProvider* provider,
                bool fixedEnds);

    /** Adds one of the window's own controls (LFO, sample-and-hold, filter) at fixed bounds in the
        reserve; the page places it before it renders its background, so the control's scale and
        label land in the page's cache where the control is. */
    void addControl (juce::Component& control, juce::Rectangle<int> bounds);

    /** The sounding voices' positions on this envelope (at most 24 are shown). */
    void setPlayingPositions (const float* positions, int count);

    DMEnvelopeEditor& getEnvelopeEditor() noexcept { return curveEditor; }
    PlayingNotes& getPlayingNotes() noexcept { return voiceMarkers; }
    MarluneKnob& getTimeKnob (int stage) noexcept { return timeKnobs[(size_t) juce::jlimit (0, numStages - 1, stage)]; }
    MarluneKnob& getVelocityKnob (int stage) noexcept { return velocityKnobs[(size_t) juce::jlimit (0, numStages - 1, stage)]; }
    MarluneSlider& getStrengthSlider() noexcept { return strengthSlider; }
    bool hasStrengthSlider() const noexcept { return hasStrength; }
    int getEnvelopeType() const noexcept { return envelopeType; }

    void paintBackground (juce::Graphics&, float width, float height) override;
    void resized() override;

private:
    void setupStageKnob (MarluneKnob&, int index, const juce::String& label, bool bipolarArc, int labelPosition,
                         float labelOffsetX);

    DMEnvelopeEditor curveEditor;
    std::array<MarluneKnob, numStages> timeKnobs;
    MarluneSlider strengthSlider;
    std::array<MarluneKnob, numStages> velocityKnobs;
    PlayingNotes voiceMarkers;
    struct PlacedControl
    {
        juce::Component* control;
        juce::Rectangle<int> bounds;
    };
    std::vector<PlacedControl> windowControls;
    bool bipolar = true, fixedEnds = false, hasStrength = false;
    DMParameterDelegate* parameterDelegate = nullptr;
    DMAssetArchive* archive = nullptr;
    BreakpointEnvelope* envelope = nullptr;
    int envelopeType = 0;
    float rightReserve = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ADSREnvelopeContainer)
};
