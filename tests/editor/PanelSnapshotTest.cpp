#include "editor/FilterResponseView.h"
#include "editor/MainVolume.h"
#include "editor/MatrixView.h"
#include "editor/SignalIndicator.h"
#include "editor/SimpleXYPad.h"
#include "editor/VoicesSwitches.h"
#include "engine/model/ModelTestSupport.h"
#include "engine/operations/ModelOperations.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "engine/synth/SynthesiserVoiceExt.h"
#include "support/BuiltAssets.h"
#include "support/EffectsOnProcessor.h"
#include "support/FakeParameterDelegate.h"
#include "support/GuiTestHelpers.h"
#include "widgets/DMBackground.h"
#include "widgets/DMTooltipParent.h"
#include "widgets/MarluneKnob.h"

#include <gtest/gtest.h>

#include <cmath>

using veltora::ParameterTable::Index;

// The main page's panels with real content (a model of several zones with voices sounding on it,
// matrix amounts, layers, an equaliser shape, meters and lamps up), rendered at their places on the
// page artwork and one by one at twice the size into <build>/snapshots/panels, for people to look at.
namespace
{
struct Page : juce::Component, DMTooltipParent, DMBackground::Delegate
{
    explicit Page (DMAssetArchive& archive) : artwork (DMAssetArchive::loadImage (&archive, "bg_main.png"))
    {
        background.setDelegate (this);
        setSize (1024, 464);
    }
    void paintBackground (juce::Graphics& g, float w, float h) override
    {
        if (artwork.isValid())
            g.drawImage (artwork, { 0.0f, 0.0f, w, h }, juce::RectanglePlacement::stretchToFit);
    }
    void paint (juce::Graphics& g) override { background.draw (g, getLocalBounds().toFloat()); }

    juce::Image artwork;
    DMBackground background;
};

void setNormalised (MarluneAudioProcessor& p, int index, float value) { p.getParameterObject (index)->setValue (value); }

/** Ten zones across the range; within a zone the source level swells and fades over its waves. */
void fillShowcaseModel (AudioModel& model)
{
    ModelOperations::clear (model);
    int seed = 0;
    for (int bucket : { 3, 9, 14, 20, 26, 31, 37, 44, 51, 58 })
    {
        for (int j = 0; j < 60; ++j)
        {
            const float swell = 0.5f + 0.5f * std::sin ((float) j * 0.11f + (float) seed);
            auto* w = modeltest::makeWave (64, AudioModel::bucketFrequency (bucket), 1.0f + 5.0f * (1.0f - swell), j);
            model.ownedWaves.add (w);
            model.buckets[bucket].addWave (w);
        }
        ++seed;
    }
    model.updateZones();
}

void save (const juce::Image& image, const juce::String& name)
{
    saveSnapshot (image, "panels", name);
}
} // namespace

TEST (PanelSnapshots, RendersEveryPanelWithContent)
{
    EffectsOnProcessor processor;
    fillShowcaseModel (processor.getAudioModel());
    auto& synth = processor.getSynth();

    // content: layers 1, 2 and 4 on; an equaliser shape; matrix amounts; three notes sounding
    veltora::VoiceLayer layers[4];
    for (int k = 0; k < 4; ++k)
        layers[k] = synth.getVoiceLayer (k);
    synth.setVoiceLayers (layers, 0b1011);
    const std::pair<int, float> eq[] = {
        { Index::eqLowShelfGain, 0.6f }, { Index::eqPeak1Frequency, 0.35f }, { Index::eqPeak1Gain, 0.3f },
        { Index::eqPeak2Frequency, 0.7f }, { Index::eqPeak2Gain, 0.68f }, { Index::eqHighShelfGain, 0.45f },
        { Index::delaySend, 0.6f }, { Index::delayTime, 0.0f }, { Index::reverbSend, 0.5f },
    };
    for (const auto& [index, value] : eq)
        setNormalised (processor, index, value);
    auto& main = synth.getModulationMatrix();
    auto& lfo = synth.getLfoModulationMatrix();
    main.set (0, 0, 0.8f);
    main.set (2, 0, 1.0f);
    main.set (1, 1, -0.45f);
    main.set (3, 2, 0.3f);
    main.set (0, 3, -0.9f);
    lfo.set (1, 0, 0.6f);
    lfo.set (2, 2, -0.2f);
    lfo.set (3, 3, 0.15f);

    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int note : { 45, 57, 76 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);

    DMAssetArchive archive (builtAssetArchivePath());
    ASSERT_TRUE (archive.isOpen());
    Page page (archive);

    MatrixView matrix;
    matrix.setup (&main, &lfo, &archive);
    SimpleXYPad pad;
    pad.setOverlayImage (DMAssetArchive::loadImage (&archive, "bg_synthcornershadows.png"));
    pad.setup (&processor.getAudioModel(), &archive);
    VoicesSwitches switches;
    switches.setup (&archive, &synth);
    FilterResponseView curve;
    curve.setup (&processor, DMAssetArchive::loadImage (&archive, "bg_eq.png"));

    FakeParameterDelegate delegate;
    MarluneKnob knob;
    knob.setup (Index::outputGain, {}, &delegate);
    knob.setKnobColour (juce::Colour (0xffcce2f4));
    knob.setArcColour (juce::Colour (0xff3171b3));
    DMTextStyle label (juce::Colour (0xffcce2f4), 23.0f, DMAssetArchive::makeArchiveFont (&archive, "Sofia-Pro-Regular.ttf", 23.0f, 0.06f));
    label.positionCode = 2;
    label.offsetY = 5.0f;
    knob.DMBackgroundElement::setup ({}, "Output", label);
    knob.setValue (processor.getNormalised (Index::outputGain), false);
    MainVolume output;
    output.setup (&archive, &knob);
    SignalIndicator delayLamp, reverbLamp;

    struct Placed { juce::Component& view; juce::Rectangle<int> bounds; const char* name; };
    const Placed placed[] = {
        { matrix, { 10, 10, 162, 260 }, "matrix" },        { pad, { 183, 347, 656, 110 }, "model-pad" },
        { switches, { 36, 332, 110, 75 }, "layer-switches" }, { curve, { 855, 209, 96, 73 }, "eq-curve" },
        { output, { 855, 336, 102, 84 }, "output" },       { delayLamp, { 904, 166, 4, 4 }, "delay-lamp" },
        { reverbLamp, { 984, 166, 4, 4 }, "reverb-lamp" },
    };
    for (const auto& p : placed)
    {
        page.addAndMakeVisible (p.view);
        p.view.setBounds (p.bounds);
    }
    page.background.rebuild (page, 1024.0f, 464.0f);

    // a few frames of the editor's timer: meters, lamps and voice dots follow the audio
    float frequencies[24], values[24];
    int n = 0;
    for (int frame = 0; frame < 12; ++frame)
    {
        for (int b = 0; b < 3; ++b)
        {
            processor.processBlock (buffer, midi);
            midi.clear();
        }
        output.getMeter().takePeaks (processor.readAndClearMeter (MarluneAudioProcessor::outputLeft),
                                     processor.readAndClearMeter (MarluneAudioProcessor::outputRight));
        delayLamp.setLevel (8.0f * processor.readAndClearMeter (MarluneAudioProcessor::delayReturn));
        reverbLamp.setLevel (1.1f * processor.readAndClearMeter (MarluneAudioProcessor::reverbReturn));
    }
    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (auto* v = dynamic_cast<SynthesiserVoiceExt*> (synth.getVoice (i)); v != nullptr && v->isGainEnvelopeActive())
        {
            frequencies[n] = v->getCurrentFrequency();
            values[n++] = v->getZoneCurveValue();
        }
    EXPECT_EQ (n, 3);
    pad.markerFrequencies = frequencies;
    pad.markerPositions = values;
    pad.markerCount = n;
    EXPECT_GT (output.getMeter().levelLeft, 0.0f);

    // the bubble of a drag on the matrix's velocity column, row "LFO Pitch amount"
    MouseDriver mouse (matrix);
    mouse.press (61.0f, 157.0f);
    mouse.drag (61.0f, 150.0f);
    matrix.getTooltip().setAlpha (1.0f);

    const auto whole = renderComponent (page);
    save (whole, "main-page-panels");
    const auto doubled = renderComponent (page, 2.0f);
    save (doubled, "main-page-panels@2x");
    for (const auto& p : placed)
    {
        const auto crop = p.bounds.expanded (p.bounds.getWidth() < 10 ? 8 : 4);
        save (page.createComponentSnapshot (crop, true, 2.0f), p.name);
    }

    // Each panel's own colour inside its box: the dots, curve, bars and lamps of its content. The
    // page's artwork lies under every box, so the same boxes without the panels must lack them.
    const auto lampColour = [] (const SignalIndicator& lamp)
    {
        return lamp.backgroundColour.interpolatedWith (lamp.colour, std::pow (lamp.getLevel(), 0.25f));
    };
    // a layer that is on shows the lit power picture: its fill under the symbol
    const auto litSwitch = DMAssetArchive::loadImage (&archive, "btn_power_on_default.png");
    const auto switchColour = litSwitch.getPixelAt (litSwitch.getWidth() / 2, litSwitch.getHeight() * 17 / 20);
    EXPECT_GT (delayLamp.getLevel(), 0.1f);
    EXPECT_GT (reverbLamp.getLevel(), 0.1f);
    const struct { juce::Component& view; juce::Colour colour; } drawn[] = {
        { matrix, juce::Colour (0xff4caa7f) },  // a positive amount's dot
        { pad, juce::Colour (0xffcce2f4) },     // the loudest cycles
        { switches, switchColour },             // a layer that is on
        { curve, juce::Colour (0xff3171b3) },   // the response
        { output, juce::Colour (0xffb3a661) },  // the meter's bars
        { delayLamp, lampColour (delayLamp) },
        { reverbLamp, lampColour (reverbLamp) },
    };
    for (const auto& d : drawn)
        EXPECT_TRUE (hasColour (doubled, d.view.getBounds() * 2, d.colour)) << d.view.getBounds().toString();
    for (const auto& p : placed)
        p.view.setVisible (false);
    const auto bare = renderComponent (page, 2.0f);
    for (const auto& d : drawn)
        EXPECT_FALSE (hasColour (bare, d.view.getBounds() * 2, d.colour)) << "artwork alone " << d.view.getBounds().toString();
    for (const auto& p : placed)
        p.view.setVisible (true);

    // the equaliser pop-up's large curve over its grid
    juce::Image popup (juce::Image::ARGB, 560 * 2, 231 * 2, true);
    {
        juce::Graphics g (popup);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.fillAll (juce::Colour (0xff262c33));
        g.setFont (DMAssetArchive::makeArchiveFont (&archive, "Sofia-Pro-Regular.ttf", 9.5f, 0.0f));
        FilterResponseView large;
        large.setup (&processor, {});
        large.paintGrid (g, juce::Colour (0xff1e2124), { 0.0f, 40.0f, 560.0f, 191.0f });
        large.setBounds (0, 40, 560, 176);
        g.setOrigin (0, 40);
        large.paint (g);
    }
    save (popup, "eq-popup-curve");
    processor.stopAllSound();
}
