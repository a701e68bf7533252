/*
 * Lays out and paints one envelope page: the curve editor on top, a row below with a time and a
 * velocity knob per stage, and an optional strength fader plus any window controls in the right
 * reserve. setup must run first: it stores the archive and parameter delegate that setupStageKnob
 * reads, wires each child and lays them out. resized derives every position from the page size
 * minus the reserve and ends with DMTab::resized. That rebuilds the cache that paintBackground
 * draws, using the curve editor's fresh width.
 */
#include "editor/ADSREnvelopeContainer.h"

#include "widgets/DMAssetArchive.h"
#include "widgets/DMTextStyle.h"

namespace
{
const juce::Colour labelColour (0xffcce2f4);
const juce::Colour pageFill (0xff141f2c);
const juce::Colour markerStripFill (0xff111116);
const juce::Colour knobPanelFill (0xff28323c);

constexpr float labelFontHeight = 23.0f; // canvas pixels: the labels render into the 2x cache
constexpr float labelKerning = 0.06f;
constexpr int labelLeft = 3, labelRight = 1, labelBelow = 2;

// Builds a new archive font for each label; position and offsets go straight into the style.
DMTextStyle labelStyle (DMAssetArchive* archive, int position, float offsetX, float offsetY)
{
    DMTextStyle style (labelColour, labelFontHeight,
                       DMAssetArchive::makeArchiveFont (archive, "Sofia-Pro-Regular.ttf", labelFontHeight, labelKerning));
    style.positionCode = position;
    style.offsetX = offsetX;
    style.offsetY = offsetY;
    return style;
}

constexpr float strengthReserve = 50.0f; // the fader's column, beside the window's own reserve
constexpr float knobRowHeight = 45.0f;   // under the curve: marker strip and knob panel
} // namespace

ADSREnvelopeContainer::ADSREnvelopeContainer()
{
    // Neither the strip nor its children take clicks, so they pass through to what lies beneath.
    voiceMarkers.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (curveEditor);
}

ADSREnvelopeContainer::~ADSREnvelopeContainer() = default;

void ADSREnvelopeContainer::setup (int type, float reserve, DMAssetArchive* assets, BreakpointEnvelope* e,
                                   DMParameterDelegate* d, const StageKnobs& timeIndices,
                                   const StageKnobs& velocityIndices, int strengthIndex, bool isBipolar,
                                   EditModeProvider* provider, bool withFixedEnds)
{
    envelopeType = type;
    rightReserve = reserve;
    // archive and parameterDelegate are stored before any knob is set up, since setupStageKnob
    // reads both.
    archive = assets;
    parameterDelegate = d;
    envelope = e;
    // A negative index leaves out the fader and also drops its 50 px from the reserve in resized.
    hasStrength = strengthIndex >= 0;
    bipolar = isBipolar;
    fixedEnds = withFixedEnds;

    curveEditor.setup (archive, envelopeType, envelope, bipolar, true, fixedEnds, provider);

    for (int k = 0; k < numStages; ++k)
        setupStageKnob (timeKnobs[(size_t) k], timeIndices[(size_t) k], "Time", false, labelLeft, -5.0f);
    // the velocity parameters run 0..2 around a default of 1: their arc starts at the top
    for (int k = 0; k < numStages; ++k)
        setupStageKnob (velocityKnobs[(size_t) k], velocityIndices[(size_t) k], "Vel", true, labelRight, 5.0f);

    if (hasStrength)
    {
        strengthSlider.setAccentColour (DMEnvelopeEditor::curveColour (envelopeType));
        strengthSlider.setup (strengthIndex, parameterDelegate, {}, 2, {}, 3.0f);
        strengthSlider.setLabelStyle (labelStyle (archive, labelBelow, 0.0f, 21.0f));
        strengthSlider.setLabelText ("Strength");
        addAndMakeVisible (strengthSlider);
    }

    addAndMakeVisible (voiceMarkers);
    // Lays the children out now, even if the page already has its size.
    resized();
}

void ADSREnvelopeContainer::setupStageKnob (MarluneKnob& knob, int index, const juce::String& label, bool bipolarArc,
                                            int labelPosition, float labelOffsetX)
{
    knob.setup (index, {}, parameterDelegate);
    knob.setStepCount (0);
    knob.setBipolar (bipolarArc);
    knob.setKnobColour (labelColour);
    knob.setArcColour (labelColour);

    knob.setLabelStyle (labelStyle (archive, labelPosition, labelOffsetX, 0.0f));
    knob.setLabelText (label);
    addAndMakeVisible (knob);
}

void ADSREnvelopeContainer::addControl (juce::Component& control, juce::Rectangle<int> bounds)
{
    // Only a pointer is kept, so the control must outlive this page.
    windowControls.push_back ({ &control, bounds });
    addAndMakeVisible (control);
    resized();
}

void ADSREnvelopeContainer::setPlayingPositions (const float* positions, int count)
{
    voiceMarkers.setPositions (positions, count);
}

//==================================================================================================
void ADSREnvelopeContainer::resized()
{
    const float w0 = (float) getWidth(), h0 = (float) getHeight();
    // Example: a 750 px page with rightReserve 100 and a fader keeps 150 free, so w = 600, g = 150
    // and h = 75.
    const float reserve = hasStrength ? rightReserve + strengthReserve : rightReserve;
    const int w = (int) (w0 - reserve);
    const int c = (int) (h0 - knobRowHeight);
    const float g = (float) w / 4.0f;
    const float h = g / 2.0f;

    curveEditor.setBounds (0, 0, w, c);
    voiceMarkers.setBounds (3, c, w - 6, 4);
    for (int k = 0; k < numStages; ++k)
    {
        // Stage columns sit at 75, 225, 375 and 525 in that example; the time knob's left edge
        // lands at 53 and the velocity knob's at 87.
        const float column = h + (float) k * g;
        timeKnobs[(size_t) k].setBounds ((int) (column - 22.0f), c + 7, 30, 30);
        velocityKnobs[(size_t) k].setBounds ((int) (column + 12.0f), c + 12, 20, 20);
    }
    if (hasStrength)
        strengthSlider.setBounds ((int) (w0 - rightReserve - 43.0f), 5, 32, (int) (h0 - 49.0f));

    for (const auto& placed : windowControls)
        placed.control->setBounds (placed.bounds);

    // Runs last, after every child has its bounds, so the rebuilt cache sees final positions,
    // including the curve editor's width.
    DMTab::resized(); // rebuilds the page's background cache
}

void ADSREnvelopeContainer::paintBackground (juce::Graphics& g, float width, float height)
{
    const float curveWidth = (float) curveEditor.getWidth();
    g.fillAll (pageFill);
    g.setColour (DMEnvelopeEditor::curveColour (envelopeType));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, width, 2.0f));
    g.setColour (markerStripFill);
    // The strip starts at the knob row's top and the panel ends 3 px above the bottom, both inset
    // 3 px to match the marker strip's bounds.
    g.fillRect (juce::Rectangle<float> (3.0f, height - knobRowHeight, curveWidth - 6.0f, 3.0f));
    g.setColour (knobPanelFill);
    g.fillRect (juce::Rectangle<float> (3.0f, height - 42.0f, curveWidth - 6.0f, 39.0f));
}
