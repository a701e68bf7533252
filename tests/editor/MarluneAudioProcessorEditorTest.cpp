/*
 * Tests the plug-in's editor window through a fixture that builds a processor and its editor,
 * helpers that drive the mouse and render components, and scripted file dialogs. The tests check
 * the layout table, the background cache, knob gestures and tooltips, value texts, and refreshes
 * after a state load. They also cover the missing-model dialog, what survives reopening the
 * window, voice markers and meters, and the preset bar and browser. Most tests act through the
 * user's path (clicks, drags, change messages, timer ticks) and then read the processor or the
 * synthesiser back, so each view is checked against the state it writes or shows.
 */
#include "tests/editor/EditorTestFixture.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/PresetBrowserFixture.h"

#include "engine/params/ParameterTable.h"
#include "engine/synth/ModulationMatrix.h"
#include "engine/synth/SynthesiserVoiceExt.h"

#include <map>
#include <string>
#include <vector>

namespace
{
    namespace P = veltora::ParameterTable;

    // Where each child of the window belongs: x, y, width, height in its parent. A width of -1
    // marks a pop-up, which takes its own content size at that place.
    const std::map<std::string, juce::Rectangle<int>> expectedBounds = {
        { "preset bar", { 815, 0, 209, 49 } },
        { "preset browser view", { 300, 20, 470, 355 } },
        { "load-model button", { 183, 318, 107, 24 } },
        { "envelope tab bar", { 191, 22, 420, 38 } },
        { "pitch page", { 183, 60, 656, 252 } },
        { "gain page", { 183, 60, 656, 252 } },
        { "filter page", { 183, 60, 656, 252 } },
        { "depth page", { 183, 60, 656, 252 } },
        { "pitch-LFO label", { 616, 12, 22, 10 } },
        { "pitch LFO Amount", { 612, 32, 30, 30 } },
        { "pitch LFO Freq", { 612, 86, 30, 30 } },
        { "pitch LFO Attack", { 612, 140, 30, 30 } },
        { "filter switch", { 617, 8, 24, 24 } },
        { "filter label", { 614, 28, 31, 25 } },
        { "filter Freq", { 614, 61, 30, 30 } },
        { "filter Reso", { 614, 115, 30, 30 } },
        { "filter Drive", { 614, 169, 30, 30 } },
        { "depth-LFO label", { 622, 13, 22, 10 } },
        { "depth LFO Amount", { 579, 6, 30, 30 } },
        { "depth LFO Freq", { 618, 31, 30, 30 } },
        { "depth LFO Attack", { 579, 55, 30, 30 } },
        { "depth line", { 585, 83, 60, 26 } },
        { "sample-and-hold switch", { 621, 89, 24, 24 } },
        { "sample-and-hold label", { 621, 110, 25, 24 } },
        { "sample-and-hold Amount", { 579, 114, 30, 30 } },
        { "sample-and-hold Smooth", { 579, 163, 30, 30 } },
        { "sample-and-hold Freq", { 618, 139, 30, 30 } },
        { "sample-and-hold Random", { 618, 188, 30, 30 } },
        { "edit-mode toolbar", { 601, 30, 132, 24 } },
        { "sound-model pad", { 183, 347, 656, 110 } },
        { "model-editor page", { 0, 0, 1024, 464 } },
        { "model-editor button", { 763, 318, 76, 24 } },
        { "model-name label", { 295, 319, 380, 24 } },
        { "unsaved badge", { 693, 323, 62, 14 } },
        { "reverb pop-up", { 692, 76, -1, 0 } },
        { "delay pop-up", { 612, 76, -1, 0 } },
        { "equaliser pop-up", { 400, 90, -1, 0 } },
        { "voice-settings pop-up", { 60, 54, -1, 0 } },
        { "controller-settings pop-up", { 88, 88, -1, 0 } },
        { "reverb power switch", { 982, 74, 24, 24 } },
        { "reverb edit button", { 982, 106, 24, 24 } },
        { "reverb send slider", { 951, 68, 32, 110 } },
        { "reverb indicator", { 984, 166, 4, 4 } },
        { "delay power switch", { 902, 74, 24, 24 } },
        { "delay edit button", { 902, 106, 24, 24 } },
        { "delay send slider", { 871, 68, 32, 110 } },
        { "delay indicator", { 904, 166, 4, 4 } },
        { "EQ power switch", { 953, 243, 24, 24 } },
        { "EQ curve", { 855, 209, 96, 73 } },
        { "output section", { 855, 336, 102, 84 } },
        { "output knob", { 18, 10, 60, 60 } },
        { "modulation matrix", { 10, 10, 162, 260 } },
        { "voice-settings button", { 41, 424, 100, 24 } },
        { "controller-settings button", { 26, 290, 130, 24 } },
        { "layer switches", { 36, 332, 110, 75 } },
    };

    /** Records what a parameter tells its listeners, in order. */
    struct ParameterRecorder : public juce::AudioProcessorParameter::Listener
    {
        // Registers on construction, so every notification from then on is recorded; changes made
        // before the recorder exists never appear in events or values.
        explicit ParameterRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        // Unregisters in the destructor, so a recorder declared inside a test or loop body stops
        // listening when that body ends, and the parameter never calls back into a destroyed
        // recorder.
        ~ParameterRecorder() override { parameter.removeListener (this); }

        // Each value change appends "change" to events and the new value to values, so values
        // holds one entry per "change" in events, in the same order.
        void parameterValueChanged (int, float v) override { events.push_back ("change"); values.push_back (v); }
        // A gesture start records "begin" and its end records "end", interleaved with the changes
        // in the order the parameter reported them.
        void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

        // Bound by reference, so the parameter must outlive the recorder.
        juce::AudioProcessorParameter& parameter;
        // The notification names in arrival order, compared whole or counted by the tests.
        std::vector<std::string> events;
        // The values from parameterValueChanged only; gesture notifications add nothing here.
        std::vector<float> values;
    };

    using Events = std::vector<std::string>;

    // Serialises a processor's whole state through getStateInformation, so one processor's state
    // can be loaded into another, or reloaded, to trigger the editor's refresh.
    juce::MemoryBlock stateOf (MarluneAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }
}

TEST_F (EditorFixture, OpensAtItsSizeWithEveryChildInItsPlace)
{
    // The window is fixed at 1024 by 464; the background test relies on these sizes being half the
    // cache's.
    EXPECT_EQ (editor->getWidth(), 1024);
    EXPECT_EQ (editor->getHeight(), 464);
    EXPECT_TRUE (editor->getAssetArchive().isOpen());
    EXPECT_FALSE (editor->isResizable());

    // Each layout row carries a name, the child component and the parent it belongs in, and is
    // checked against expectedBounds by name.
    const auto layout = editor->getLayout();
    // Equal counts plus the lookup below mean every row has an entry; names must be unique since
    // the table is a map.
    EXPECT_EQ (layout.size(), expectedBounds.size());
    for (const auto& row : layout)
    {
        const auto expected = expectedBounds.find (row.name);
        ASSERT_NE (expected, expectedBounds.end()) << row.name;
        const auto bounds = row.child->getBounds();
        EXPECT_EQ (bounds.getPosition(), expected->second.getPosition()) << row.name;
        // A negative width marks a pop-up, so only the position is compared for it; for all other
        // rows the size is compared too, with the origin stripped.
        if (expected->second.getWidth() >= 0)
            EXPECT_EQ (bounds.withZeroOrigin(), expected->second.withZeroOrigin()) << row.name;

        // a child lives in its row's parent whenever it is shown (pages, pop-ups and the preset
        // browser come and go)
        if (row.child->getParentComponent() != nullptr)
            EXPECT_EQ (row.child->getParentComponent(), row.parent) << row.name;
    }

    // the page of the stored tab shows, the other three wait outside the window
    int pagesShown = 0;
    // Exactly one of the four envelope pages is a child of the window; the others are detached,
    // with no parent at all.
    for (const auto* page : { "pitch page", "gain page", "filter page", "depth page" })
        pagesShown += child (page).getParentComponent() == editor.get() ? 1 : 0;
    EXPECT_EQ (pagesShown, 1);
    // On a fresh processor the stored tab is the gain page.
    EXPECT_EQ (child ("gain page").getParentComponent(), editor.get());
}

TEST_F (EditorFixture, BackgroundCacheHoldsThePlatesAtTwiceTheSize)
{
    // The background image is drawn at double resolution; 2048 by 928 is exactly twice 1024 by
    // 464.
    const auto& cache = editor->getBackground().getImage();
    ASSERT_EQ (cache.getWidth(), 2048);
    ASSERT_EQ (cache.getHeight(), 928);

    // a point inside each plate, away from the widgets drawn over it, is the picture's own pixel;
    // the canvas is twice the window's size, so a plate's picture lies there pixel for pixel
    const struct { const char* picture; int left, top, x, y; } plates[] = {
        { "bg_main.png", 0, 0, 4, 600 },
        { "bg_delay.png", 2 * 855, 2 * 49, 10, 10 },
        { "bg_reverb.png", 2 * 935, 2 * 49, 10, 10 },
    };
    // For each plate, the pixel at (x, y) of the source picture must appear at (left + x, top + y)
    // of the cache. For example the delay plate starts at 2 * 855 = 1710, 2 * 49 = 98, so its
    // pixel (10, 10) is read at (1720, 108).
    for (const auto& plate : plates)
    {
        // Loads the picture straight from the editor's own archive, so the comparison uses the
        // same asset the cache was built from.
        const auto picture = DMAssetArchive::loadImage (&editor->getAssetArchive(), plate.picture);
        ASSERT_TRUE (picture.isValid()) << plate.picture;
        const auto want = picture.getPixelAt (plate.x, plate.y);
        // Only a fully opaque source pixel can be compared, since a translucent one would be
        // blended with what lies under it in the cache.
        ASSERT_EQ (want.getAlpha(), 255) << plate.picture;
        const auto got = cache.getPixelAt (plate.left + plate.x, plate.top + plate.y);
        // A tolerance of 3 per channel allows for small rounding when the picture is drawn into
        // the cache.
        EXPECT_NEAR (got.getRed(), want.getRed(), 3) << plate.picture;
        EXPECT_NEAR (got.getGreen(), want.getGreen(), 3) << plate.picture;
        EXPECT_NEAR (got.getBlue(), want.getBlue(), 3) << plate.picture;
    }

    // the window paints the cache and nothing is left blank
    const auto shot = renderComponent (*editor);
    EXPECT_EQ (shot.getWidth(), 1024);
    EXPECT_TRUE (hasInk (shot, { 0, 0, 1024, 464 }));
}

TEST_F (EditorFixture, DraggingAKnobSetsItsParameterInsideOneGesture)
{
    // the filter page comes up through its tab, as a user brings it up
    auto& tabs = editor->getEnvelopeTabs();
    // Tab button 3 brings up the filter page, which puts the filter knobs into the window.
    MouseDriver (*tabs.getTabButton (3)).click (5, 5);
    ASSERT_EQ (child ("filter page").getParentComponent(), editor.get());

    // A reference dynamic_cast throws std::bad_cast if the child is not a MarluneKnob, which fails
    // the test.
    auto& knob = dynamic_cast<MarluneKnob&> (child ("filter Freq"));
    ParameterRecorder recorder (parameter (P::filterFrequency));
    const float before = parameter (P::filterFrequency).getValue();

    MouseDriver mouse (knob);
    // Pressing starts the gesture and shows the tooltip; 60 is the tooltip width also expected for
    // filterFrequency in the tooltip-width test.
    mouse.press (15, 15);
    EXPECT_TRUE (editor->getTooltip().showing);
    EXPECT_EQ (editor->getTooltip().getWidth(), 60);
    // Two upward drags of 10 pixels each yield exactly two value changes, which the counts below
    // check.
    mouse.drag (15, 5);
    mouse.drag (15, -5);
    // While held, the tooltip text follows the parameter's current value text.
    EXPECT_EQ (editor->getTooltip().getText(), editor->getParameterValueText (P::filterFrequency));
    mouse.release (15, -5);
    EXPECT_FALSE (editor->getTooltip().showing);

    // Dragging upward raises the normalised value.
    EXPECT_GT (parameter (P::filterFrequency).getValue(), before);
    // The knob holds the parameter's normalised value, so the two must match exactly after the
    // drag.
    EXPECT_EQ (knob.getValue(), parameter (P::filterFrequency).getValue());
    ASSERT_GE (recorder.events.size(), 4u);
    EXPECT_EQ (recorder.events.front(), "begin");
    EXPECT_EQ (recorder.events.back(), "end");
    // Exactly one begin and one end: the press opens the gesture, the release closes it, and every
    // change falls between them.
    EXPECT_EQ (std::count (recorder.events.begin(), recorder.events.end(), "begin"), 1);
    EXPECT_EQ (std::count (recorder.events.begin(), recorder.events.end(), "end"), 1);
    EXPECT_EQ (std::count (recorder.events.begin(), recorder.events.end(), "change"), 2);
}

TEST_F (EditorFixture, DoubleClickResetsAKnobThroughOneBeginChangeEnd)
{
    auto& knob = dynamic_cast<MarluneKnob&> (child ("output knob"));
    // Sets the value from the host's side; the knob only learns of it on the next timer tick.
    parameter (P::outputGain).setValueNotifyingHost (0.9f);
    // The timer callback copies parameter values into the knobs, so the knob shows 0.9 after it.
    editor->timerCallback();
    ASSERT_EQ (knob.getValue(), 0.9f);

    ParameterRecorder recorder (parameter (P::outputGain));
    // The double-click is delivered as two clicks and then the double-click, hence three gestures.
    MouseDriver (knob).doubleClick (30, 30);

    // two plain clicks (each an empty gesture), then the double-click's reset
    EXPECT_EQ (recorder.events, (Events { "begin", "end", "begin", "end", "begin", "change", "end" }));
    // The reset writes the parameter's default value, and the knob follows it in the same step.
    EXPECT_FLOAT_EQ (parameter (P::outputGain).getValue(), parameter (P::outputGain).getDefaultValue());
    EXPECT_FLOAT_EQ (knob.getValue(), parameter (P::outputGain).getDefaultValue());
}

TEST_F (EditorFixture, HeldWidgetsShowTheirValueInATooltipOfTheirUnitsWidth)
{
    // width 0: no tooltip at all (the delay's time and feedback knobs show their values themselves)
    const struct { int index; int width; } cases[] = {
        { P::delayTime, 0 }, { P::delayFeedback, 0 }, { P::delayWidth, 50 }, { P::gainStrength, 40 },
        { P::eqLowShelfQ, 30 }, { P::filterFrequency, 60 }, { P::reverbDecay, 60 },
    };
    // Each case builds a fresh knob bound to one parameter, holds it, checks the tooltip, releases
    // it and removes it, so no knob from an earlier case stays in the window.
    for (const auto& c : cases)
    {
        MarluneKnob knob;
        // setupKnob binds the knob to parameter c.index, which decides its tooltip width and text.
        editor->setupKnob (knob, c.index, "Test", juce::Colours::white, juce::Colours::white, 10.0f);
        knob.setBounds (400, 200, 30, 30);
        editor->addAndMakeVisible (knob);
        // Declared after the knob, so the recorder is destroyed first at the end of each
        // iteration.
        ParameterRecorder recorder (parameter (c.index));

        MouseDriver mouse (knob);
        mouse.press (15, 15);
        // The press opens a gesture even for knobs that show no tooltip.
        EXPECT_EQ (recorder.events, Events { "begin" }) << c.index;
        EXPECT_EQ (editor->getTooltip().showing, c.width > 0) << c.index;
        if (c.width > 0)
        {
            // The tooltip is centred over the knob's centre and sits 10 pixels above its top. For
            // a width of 60: x = 415 - 30 = 385, y = 200 - 10 - 18 = 172, giving (385, 172, 60,
            // 18).
            EXPECT_EQ (editor->getTooltip().getBounds(), juce::Rectangle<int> (415 - c.width / 2, 200 - 10 - 18, c.width, 18))
                << c.index;
            EXPECT_EQ (editor->getTooltip().getText(), editor->getParameterValueText (c.index)) << c.index;
        }
        mouse.release (15, 15);
        EXPECT_FALSE (editor->getTooltip().showing) << c.index;
        EXPECT_EQ (recorder.events.back(), "end") << c.index;
        // Takes the stack knob out of the window before it goes out of scope, so the next case
        // starts without it.
        editor->removeChildComponent (&knob);
    }
}

TEST_F (EditorFixture, ValueTextsFollowTheUnitCodes)
{
    // value: the parameter's own value, or (normalised) its 0..1 value
    const struct { int index; float value; bool normalised; const char* text; } cases[] = {
        { P::delayTime, 1.0f, true, "1000 ms" },           // the top of the range, not "1.000 s"
        { P::delayTime, 0.5f, true, "525 ms" },
        { P::reverbDecay, 0.0f, true, "100 ms" },
        { P::reverbDecay, 1.0f, true, "5.00 s" },
        { P::snhEnabled, 1.0f, true, "" },                  // not a float parameter
        { P::filterEnabled, 1.0f, true, "" },
        { P::delaySync, 1.0f, true, "" },
        { P::outputGain, 1.0f, false, "0.00 dB" },         // "dB": a gain shown in decibels
        { P::eqLowShelfGain, -6.0f, false, "-6.00 dB" },   // "dBLin": decibels as they are
        { P::gainStrength, 0.5f, false, "50%" },           // "%"
        { P::filterFrequency, 20000.0f, false, "20.00 kHz" }, // "HzP4"
        { P::gainAttack, 3.0f, false, "3.000 s" },          // "s"
        { P::lfoPitchAttack, 0.5f, false, "500 ms" },       // "ls"
        { P::snhFrequency, 0.5f, false, "0.500 Hz" },       // "HzLin"
        { P::delayFilterFrequency, 60.0f, false, "60 Hz" }, // "Hz"
        { P::lfoPitchFrequency, 10.0f, false, "10.000 Hz" }, // "pf"
        { P::lfoDepthFrequency, 0.1f, false, "0.100 Hz" },  // "df"
        { P::lfoPitchAmount, 1.0f, false, "0 CENT" },       // "pa"
        { P::lfoPitchAmount, 1.15f, false, "242 CENT" },
        { P::eqLowShelfQ, 1.2f, false, "1.20" },            // "q"
        { P::pitchBendRange, 2.4f, false, "2 semis" },      // "pbr"
        { P::eqPeak1Gain, -3.5f, false, "-3.5" },           // "dbLin", unlike "dBLin": a bare number
        { P::eqPeak2Gain, 2.0f, false, "2.0" },
        { P::eqHighShelfGain, -12.0f, false, "-12.0" },
    };
    // Each case sets one parameter and compares the editor's value text with the expected string.
    for (const auto& c : cases)
    {
        auto& p = *processor->getParameterObject (c.index);
        // Raw values go through convertTo0to1 first, because setValueNotifyingHost takes a
        // normalised value. For example delayTime at 0.5 normalised reads 525 ms, while gainAttack
        // given as 3.0 reads 3.000 s.
        p.setValueNotifyingHost (c.normalised ? c.value : p.convertTo0to1 (c.value));
        // Failures are labelled with the parameter's name from the table.
        EXPECT_EQ (editor->getParameterValueText (c.index), juce::String (c.text)) << P::get (c.index).name;
    }

    // The editor's name lookup follows the parameter table's order; index 0 is the gain attack.
    EXPECT_EQ (editor->getParameterName (0), "ADLR Gain Attack");
    // The editor reports the same default the parameter object does.
    EXPECT_FLOAT_EQ (editor->getDefaultValue (P::filterFrequency), parameter (P::filterFrequency).getDefaultValue());
}

TEST_F (EditorFixture, StateChangeRefreshesEveryView)
{
    // a second processor makes the state to load: other values, other switches
    MarluneAudioProcessor other;
    // A separate processor supplies the state to load, with values set away from the current ones
    // so that a missed refresh shows.
    other.getParameterObject (P::filterFrequency)->setValueNotifyingHost (0.25f);
    other.getParameterObject (P::reverbSend)->setValueNotifyingHost (0.8f);
    other.getParameterObject (P::snhEnabled)->setValueNotifyingHost (1.0f);
    // Each effect switch is set to the opposite of the fixture's processor, so every power switch
    // must change after the load.
    other.setReverbOff (! processor->isReverbOff());
    other.setDelayOff (! processor->isDelayOff());
    other.setEqOff (! processor->isEqOff());
    // layers 2 and 4 switched off
    veltora::VoiceLayer layers[MarluneSynth::numLayers];
    // Copies the current layers so that only the enable mask differs in the new state.
    for (int k = 0; k < MarluneSynth::numLayers; ++k)
        layers[k] = other.getSynth().getVoiceLayer (k);
    // Mask 0b0101 keeps layers 0 and 2 on and turns 1 and 3 off, which the loop below checks as i
    // % 2 == 0.
    other.getSynth().setVoiceLayers (layers, 0b0101);
    const auto state = stateOf (other);

    // Loading state alone does not update the views; the editor refreshes on the change message
    // delivered next.
    processor->setStateInformation (state.getData(), (int) state.getSize());
    deliverChangeMessage();

    EXPECT_EQ (dynamic_cast<MarluneKnob&> (child ("filter Freq")).getValue(), 0.25f);
    EXPECT_FLOAT_EQ (dynamic_cast<MarluneSlider&> (child ("reverb send slider")).getValue(), 0.8f);
    EXPECT_EQ (dynamic_cast<DMCheckbox&> (child ("sample-and-hold switch")).getSwitch().isOn(), true);
    EXPECT_EQ (dynamic_cast<DMSwitchButton&> (child ("reverb power switch")).isOn(), ! other.isReverbOff());
    EXPECT_EQ (dynamic_cast<DMSwitchButton&> (child ("delay power switch")).isOn(), ! other.isDelayOff());
    EXPECT_EQ (dynamic_cast<DMSwitchButton&> (child ("EQ power switch")).isOn(), ! other.isEqOff());
    auto* layerSwitches = dynamic_cast<VoicesSwitches&> (child ("layer switches")).getSwitches();
    for (int i = 0; i < VoicesSwitches::numSwitches; ++i)
        EXPECT_EQ (layerSwitches[i].isOn(), i % 2 == 0) << "layer " << i;
    // The model-name label follows the processor's model file name after the refresh.
    EXPECT_EQ (editor->getModelNameLabel().getText(), processor->getModelFileName());
    // The loaded state names a model that exists, so no missing-file dialog comes up.
    EXPECT_FALSE (editor->getDialog().isShown());
}

TEST_F (EditorFixture, PowerSwitchesWriteTheEffectSwitches)
{
    // Pointers to the processor's const noexcept getters let one loop check each switch against
    // its own flag.
    const struct { const char* name; bool (MarluneAudioProcessor::*isOff)() const noexcept; } switches[] = {
        { "reverb power switch", &MarluneAudioProcessor::isReverbOff },
        { "delay power switch", &MarluneAudioProcessor::isDelayOff },
        { "EQ power switch", &MarluneAudioProcessor::isEqOff },
    };
    for (const auto& s : switches)
    {
        auto& button = dynamic_cast<DMSwitchButton&> (child (s.name));
        // Calls the getter through the member-function pointer on the fixture's processor.
        const bool wasOff = ((*processor).*s.isOff)();
        MouseDriver (button).click (12, 12);
        EXPECT_EQ (((*processor).*s.isOff)(), ! wasOff) << s.name;
        // A switch shows on when its effect is not off, so after the click isOn equals the old off
        // flag.
        EXPECT_EQ (button.isOn(), wasOff) << s.name;
    }
}

TEST_F (EditorFixture, MainPagePanelsWorkOnTheProcessorsOwnState)
{
    auto& synth = processor->getSynth();

    // a matrix cell dragged up by a quarter of the grid: its own matrix and target take half
    const struct { int column, row; veltora::ModulationMatrix& matrix; int target; } cells[] = {
        { 0, 0, synth.getModulationMatrix(), 0 },    // "Gain"
        { 1, 4, synth.getLfoModulationMatrix(), 0 }, // "LFO Pitch amount"
    };
    // Each cell is pressed at its centre and dragged up two cell heights, and the cell's column
    // and target in its own matrix must then read 0.5.
    auto& matrixView = dynamic_cast<MatrixView&> (child ("modulation matrix"));
    for (const auto& c : cells)
    {
        MouseDriver mouse (matrixView);
        const float cell = matrixView.getCellSize();
        // x is the centre of the column; y is the centre of the row, measured from 49 pixels below
        // the view's top.
        const float x = ((float) c.column + 0.5f) * cell, y = 49.0f + ((float) c.row + 0.5f) * cell;
        mouse.press (x, y);
        mouse.drag (x, y - 2.0f * cell);
        mouse.release (x, y - 2.0f * cell);
        EXPECT_FLOAT_EQ (c.matrix.get (c.column, c.target), 0.5f) << c.column << ", " << c.row;
    }

    // a layer switch writes the synthesiser's layer mask
    const int mask = synth.getLayerEnableMask();
    auto* layerSwitches = dynamic_cast<VoicesSwitches&> (child ("layer switches")).getSwitches();
    MouseDriver (layerSwitches[1]).click (12, 12);
    // A click on switch 1 toggles bit 1 of the mask; the other bits stay as they were.
    EXPECT_EQ (synth.getLayerEnableMask(), mask ^ 0b10);

    // the equaliser curve opens its pop-up
    auto& eqPopup = dynamic_cast<DMPopupView&> (child ("equaliser pop-up"));
    // The pop-up starts closed, so the click below is what opens it.
    EXPECT_FALSE (eqPopup.isShown());
    MouseDriver (child ("EQ curve")).click (40, 40);
    EXPECT_TRUE (eqPopup.isShown());
}

TEST_F (EditorFixture, MissingModelAsksToLocateItAndLocateReachesTheFileDialogs)
{
    // a state that names a model nobody has
    MarluneAudioProcessor source;
    // The state names a user model at a path that does not exist, so loading it leaves the model
    // missing.
    source.setModelReference (MarluneAudioProcessor::userModel, "Lost/Choir.vemodel");
    const auto state = stateOf (source);
    // The label is read before the load; it must still read the same afterwards, because the
    // playing model does not change.
    const auto playing = editor->getModelNameLabel().getText();
    processor->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (processor->isModelMissing());
    // The dialog comes up on the refresh, not on setStateInformation itself.
    deliverChangeMessage();

    // the dialog names both the file it waits for and the model that plays meanwhile, which the
    // window goes on naming as what plays
    auto& dialog = editor->getDialog();
    ASSERT_TRUE (dialog.isShown());
    EXPECT_EQ (dialog.getTitle().getText(), "Missing File");
    // The message names only the file name, not the folder, and then the playing model's name.
    EXPECT_EQ (dialog.getMessage().getText(), "Can't find Audio Model file Choir.vemodel. " + playing + " plays in its place.");
    ASSERT_EQ (dialog.getNumOptionButtons(), 2);
    EXPECT_EQ (editor->getModelNameLabel().getText(), playing);
    EXPECT_EQ (editor->getModelEditorPage().getModelNameLabel().getText(), playing);

    // clicks on the dimmed backdrop leave it up
    MouseDriver (dialog.getPlate()).click (5, 5);
    EXPECT_TRUE (dialog.isShown());

    // "Cancel" leaves the model missing; the next refresh asks again
    MouseDriver (*dialog.getOptionButton (1)).click (5, 5);
    EXPECT_FALSE (dialog.isShown());
    EXPECT_TRUE (dialogs->titles.isEmpty());
    // Loading the same state again shows the dialog again, since Cancel left the model missing.
    processor->setStateInformation (state.getData(), (int) state.getSize());
    deliverChangeMessage();
    ASSERT_TRUE (dialog.isShown());

    // "Locate" opens the processor's chooser; the chosen model loads and its name shows
    const auto found = productFolder().getChildFile ("Found.vemodel");
    {
        // The inner scope closes the stream, so the file is complete before the chooser returns
        // it.
        juce::FileOutputStream out (found);
        ASSERT_TRUE (processor->getAudioModel().writeToStream (out));
    }
    // The scripted chooser answers with this file the next time it is opened.
    dialogs->nextFile = found;
    // Set to true so the check below proves that loading the located model clears the unsaved
    // badge.
    processor->modelHasUnsavedChanges = true;
    // Option 0 is Locate. It opens one chooser titled "Locate Audio Model", loads the answer and
    // closes the dialog.
    MouseDriver (*dialog.getOptionButton (0)).click (5, 5);
    EXPECT_EQ (dialogs->titles, juce::StringArray ("Locate Audio Model"));
    EXPECT_FALSE (processor->isModelMissing());
    EXPECT_EQ (editor->getModelNameLabel().getText(), "Found.vemodel");
    EXPECT_FALSE (editor->getUnsavedBadge().isVisible());
    EXPECT_FALSE (dialog.isShown());
    found.deleteFile();
}

TEST_F (EditorFixture, ARefreshDismissesAnOpenDialogWithItsButtons)
{
    auto& dialog = editor->getDialog();
    bool called = false;
    // A dialog with two buttons and a callback that flags any answer.
    dialog.show ("**Delete file**", "Are you sure?", { { 0, "Delete", 0 }, { 1, "Cancel", 1 } },
                 [&] (int) { called = true; });
    ASSERT_EQ (dialog.getNumOptionButtons(), 2);

    // Reloading the processor's own state still sends the change message that refreshes the
    // window.
    const auto state = stateOf (*processor);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    deliverChangeMessage();

    // The refresh closes the dialog without calling its callback and removes its buttons.
    EXPECT_FALSE (dialog.isShown());
    EXPECT_EQ (dialog.getNumOptionButtons(), 0); // no old "Delete" left under the next dialog
    EXPECT_FALSE (called);
}

TEST_F (EditorFixture, TabEditModeAndModelEditorPageSurviveReopening)
{
    // Tab 2 is stored in the synthesiser's atomic selectedEnvelopeTab, which is where a new window
    // reads it from.
    MouseDriver (*editor->getEnvelopeTabs().getTabButton (2)).click (5, 5);
    EXPECT_EQ (processor->getSynth().selectedEnvelopeTab.load(), 2);
    auto& toolbar = dynamic_cast<EditModes&> (child ("edit-mode toolbar"));
    // Selects mode 1 and turns on fine tune; the reopened window must show both.
    MouseDriver (toolbar.getModeButtons().getButton (1)).click (5, 5);
    MouseDriver (toolbar.getFineTuneSwitch()).click (5, 5);
    ASSERT_EQ (toolbar.getSelectedMode(), 1);

    // Destroys the editor and builds a new one on the same processor, so only state kept by the
    // processor survives.
    reopenEditor();
    EXPECT_TRUE (editor->getEnvelopeTabs().getTabButton (2)->isSelected());
    // Tab 2 maps to the pitch page, which is shown, while the gain page is detached.
    EXPECT_EQ (child ("pitch page").getParentComponent(), editor.get());
    EXPECT_EQ (child ("gain page").getParentComponent(), nullptr);
    auto& reopened = dynamic_cast<EditModes&> (child ("edit-mode toolbar"));
    EXPECT_EQ (reopened.getSelectedMode(), 1);
    EXPECT_TRUE (reopened.isFineTune());

    // the model-editor button opens the model editor over the window, and a new window reopens it
    EXPECT_FALSE (static_cast<DMPopupView&> (child ("model-editor page")).isShown());
    MouseDriver (child ("model-editor button")).click (5, 5);
    // The processor records which page is open as 1, so a new window opens the model editor again.
    EXPECT_EQ (processor->getModelEditorPage(), 1);
    reopenEditor();
    auto& page = static_cast<DMPopupView&> (child ("model-editor page"));
    EXPECT_TRUE (page.isShown());

    // closing it returns to the main page for good
    page.close();
    EXPECT_EQ (processor->getModelEditorPage(), 0);
    reopenEditor();
    EXPECT_FALSE (static_cast<DMPopupView&> (child ("model-editor page")).isShown());
}

TEST_F (EditorFixture, TimerMarksTheSoundingVoicesOnEachPage)
{
    // Prepares the processor so that the notes below produce sound and running envelopes.
    processor->prepareToPlay (44100.0, 512);
    auto& synth = processor->getSynth();

    // two held notes, and one on another channel (the processor itself plays everything on channel
    // 1, so only the pitch page, which marks every running gain envelope, counts it)
    synth.noteOn (1, 60, 0.8f);
    synth.noteOn (1, 64, 0.8f);
    synth.noteOn (2, 67, 0.8f);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Four blocks of 512 samples move the voices into their envelopes and give the output meter a
    // peak.
    for (int i = 0; i < 4; ++i)
        processor->processBlock (buffer, midi);

    // Counts the notes that one envelope page marks as playing.
    const auto markers = [this] (const char* page)
    {
        return dynamic_cast<ADSREnvelopeContainer&> (child (page)).getPlayingNotes().getCount();
    };
    // A single timer tick refreshes the page markers, the meters and the pad from the synthesiser.
    editor->timerCallback();
    // The pitch page counts all three notes; the other pages count only the two on channel 1.
    EXPECT_EQ (markers ("pitch page"), 3);
    EXPECT_EQ (markers ("gain page"), 2);
    EXPECT_EQ (markers ("filter page"), 2);
    EXPECT_EQ (markers ("depth page"), 2);
    EXPECT_GT (editor->getOutputMeterLevel (0), 0.0f);
    // the sound-model pad marks every sounding voice, reading the synthesiser's own arrays
    const auto& pad = editor->getSoundModelPad();
    EXPECT_EQ (pad.markerCount, 3);
    // The pad shares the synthesiser's arrays, so it shows exactly the values the timer wrote
    // there.
    EXPECT_EQ (pad.markerFrequencies, synth.timerVoiceFrequencies);
    EXPECT_EQ (pad.markerPositions, synth.timerVoiceCurveValues);

    // the frequencies and zone-curve values went into the synthesiser's scratch arrays in pairs
    int sounding = 0;
    // Walks the voices in order, taking only those whose gain envelope runs; the n-th such voice
    // must match entry n of both arrays.
    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (auto* v = dynamic_cast<SynthesiserVoiceExt*> (synth.getVoice (i)); v != nullptr && v->isGainEnvelopeActive())
        {
            EXPECT_EQ (synth.timerVoiceFrequencies[sounding], v->getCurrentFrequency());
            EXPECT_EQ (synth.timerVoiceCurveValues[sounding], v->getZoneCurveValue());
            ++sounding;
        }
    EXPECT_EQ (sounding, 3);

    // every voice stopped: the markers go, the meters fall
    synth.stopAllVoices();
    // The meter level is taken before the tick, to check the tick's decay against it.
    const float level = editor->getOutputMeterLevel (0);
    editor->timerCallback();
    for (const auto* page : { "pitch page", "gain page", "filter page", "depth page" })
        EXPECT_EQ (markers (page), 0) << page;
    EXPECT_EQ (pad.markerCount, 0);
    // With no new peak, one tick multiplies the level by 0.9.
    EXPECT_FLOAT_EQ (editor->getOutputMeterLevel (0), level * 0.9f);
}

TEST (EditorMeters, FallByATenthPerTickAndSnapToSilence)
{
    // Each case starts a meter at level and feeds one left peak. A higher peak is shown at once;
    // otherwise the level falls to 0.9 of itself, with levels and peaks at the smallest sizes
    // shown as 0. For example 0.5 with peak 0.2 becomes 0.45, since 0.45 is above 0.2, and 0.0001
    // becomes 0.
    const struct { float level, peak, expected; } cases[] = {
        { 0.0f, 0.5f, 0.5f },          // a new peak shows at once
        { 0.5f, 0.0f, 0.45f },         // then falls by 0.9 per tick
        { 0.5f, 0.2f, 0.45f },         // a lower peak does not pull it down further
        { 0.0001f, 0.0f, 0.0f },       // below 0.0001 it shows nothing
        { 0.0f, 0.00001f, 0.0f },      // a peak at or below 0.00001 is silence
        { 0.0f, 0.001f, 0.001f },
    };
    for (const auto& c : cases)
    {
        VUMeter meter;
        meter.levelLeft = c.level;
        // takePeaks takes the left and right peaks; the right one is zero because only levelLeft
        // is checked.
        meter.takePeaks (c.peak, 0.0f);
        EXPECT_NEAR (meter.levelLeft, c.expected, 1e-6f) << c.level << " " << c.peak;
    }
}

TEST_F (EditorFixture, ModelLoadsAfterTheWindowClosedReachNoWindow)
{
    // The editor installs the processor's model-change callback, and its destruction clears it.
    EXPECT_TRUE ((bool) processor->onSoundModelChanged);
    editor.reset();
    EXPECT_FALSE ((bool) processor->onSoundModelChanged);

    const auto file = productFolder().getChildFile ("Again.vemodel");
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (processor->getAudioModel().writeToStream (out));
    }
    // With the callback cleared, loading a model after the window is gone still succeeds and
    // reaches no window.
    EXPECT_TRUE (processor->loadModelFile (file, MarluneAudioProcessor::absoluteModel));
    file.deleteFile();
}

TEST (EditorWithoutArchive, StillBuildsAndPaints)
{
    // A temporary directory used as the product root; it holds no asset archive.
    juce::TemporaryFile emptyRoot;
    emptyRoot.getFile().createDirectory();
    {
        // The inner scope destroys the editor and then the processor, since the editor is declared
        // later, before the folder is deleted.
        MarluneAudioProcessor processor (emptyRoot.getFile());
        // Scripted dialogs are used so that the processor opens no real file chooser.
        processor.setFileDialogs (std::make_unique<ScriptedFileDialogs>());
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& window = dynamic_cast<MarluneAudioProcessorEditor&> (*editor);
        EXPECT_FALSE (window.getAssetArchive().isOpen());
        EXPECT_EQ (window.getWidth(), 1024);
        // A timer tick and a render without any assets still run, and the whole window is painted.
        window.timerCallback();
        const auto shot = renderComponent (window);
        EXPECT_TRUE (hasInk (shot, { 0, 0, 1024, 464 }));
    }
    emptyRoot.getFile().deleteRecursively();
}

//==================================================================================================
/** The window on a temporary product folder holding factory and user presets and the built archive. */
struct EditorPresetsFixture : public PresetBrowserFixture
{
    // The editor owned by this fixture; openEditor creates it.
    std::unique_ptr<MarluneAudioProcessorEditor> editor;

    void openEditor()
    {
        // Copies the built archive into the product's appdata folder before the processor is
        // created, so the editor finds it when it opens.
        const auto installed = product().getChildFile ("appdata/Assets.dma");
        installed.getParentDirectory().createDirectory();
        ASSERT_TRUE (juce::File (VELTORA_BUILD_DIR).getChildFile ("Assets.dma").copyFileTo (installed));
        processor = std::make_unique<MarluneAudioProcessor> (root);
        // createEditor returns the base type; a failed cast leaves editor null, which the check
        // below catches.
        editor.reset (dynamic_cast<MarluneAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    void TearDown() override
    {
        // The editor goes first, while the processor still exists, so its destruction can clear
        // what it installed on the processor before the base fixture tears down.
        editor.reset();
        PresetBrowserFixture::TearDown();
    }
};

TEST_F (EditorPresetsFixture, TheBarOpensTheBrowserInTheWindowAndAPickedPresetLoads)
{
    writeLibrary();
    openEditor();
    auto& bar = editor->getPresetController().getPresetBar();
    auto& browser = editor->getPresetController().getView();
    EXPECT_EQ (bar.getParentComponent(), editor.get());
    EXPECT_EQ (bar.shownPreset.name, "Init");
    EXPECT_EQ (browser.getParentComponent(), nullptr);

    // A click in the middle of the bar opens the browser as a child of the window.
    MouseDriver (bar).click ((float) bar.getWidth() / 2.0f, 20.0f);
    ASSERT_EQ (browser.getParentComponent(), editor.get());
    EXPECT_EQ (browser.getBounds(), juce::Rectangle<int> (300, 20, 470, 355));
    // The browser is the window's last child, so it is painted above everything else.
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), &browser) << "above the whole window";

    click (row (browser.getCategoryList(), "Keys"));
    click (row (browser.getPresetList(), "Glass"));
    // Loading Glass sets the marker value to 0.3 and shows Glass in the bar.
    EXPECT_NEAR (marker(), 0.3f, 1e-6f);
    EXPECT_EQ (bar.shownPreset.name, "Glass");
    // the window's refresh after the load keeps the bar on the loaded preset
    processor->dispatchPendingMessages();
    EXPECT_EQ (bar.shownPreset.name, "Glass");
    EXPECT_EQ (library().getCurrentPreset().name, "Glass");

    // a host restoring a state that names another preset: the window's refresh shows it in the bar
    juce::MemoryBlock glassState;
    // Captures the state while Glass is loaded, so a later restore names Glass.
    processor->getStateInformation (glassState);
    click (row (browser.getCategoryList(), "User Presets"));
    click (row (browser.getPresetList(), "Mine"));
    EXPECT_EQ (bar.shownPreset.name, "Mine");
    // Restoring the captured state and dispatching the refresh brings back both the marker value
    // and the bar's preset name.
    processor->setStateInformation (glassState.getData(), (int) glassState.getSize());
    processor->dispatchPendingMessages();
    EXPECT_NEAR (marker(), 0.3f, 1e-6f);
    EXPECT_EQ (bar.shownPreset.name, "Glass");

    // leaving the model editor shows the current preset in the bar again
    auto& page = editor->getModelEditorPage();
    // Opens the model editor through its layout button, found by its name in the layout.
    if (auto* button = dynamic_cast<DMButton*> (editor->findLayoutChild ("model-editor button")))
        MouseDriver (*button).click (5, 5);
    ASSERT_TRUE (page.isShown());
    processor->modelHasUnsavedChanges = false;
    // Blanks the bar so that the check after leaving the page shows it was filled in again.
    bar.shownPreset = {};
    // The page's synth button leaves the model editor and puts the current preset back into the
    // bar.
    MouseDriver (page.getSynthButton()).click (5, 5);
    EXPECT_FALSE (page.isShown());
    EXPECT_EQ (bar.shownPreset.name, "Glass");
}
