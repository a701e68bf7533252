#include "editor/ADSREnvelopeContainer.h"
#include "editor/EditModes.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "engine/synth/SynthesiserVoiceExt.h"
#include "tests/support/FakeParameterDelegate.h"
#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMAssetArchive.h"

#include <gtest/gtest.h>

namespace
{
/** How the window sets up its four pages: type, envelope, reserve, knob and fader indices, flags. */
struct PageRow
{
    const char* name;
    int type;
    BreakpointEnvelope& (MarluneSynth::*envelope)();
    float reserve;
    int firstTime, firstVelocity, strength;
    bool bipolar, fixedEnds;
    int curveWidth; // of the curve editor on a 656 x 252 page
};
const PageRow pages[] = {
    { "gain", 0, &MarluneSynth::getGainEnvelope, 0.0f, 0, 4, 8, false, true, 606 },
    { "depth", 1, &MarluneSynth::getDepthEnvelope, 70.0f, 26, 30, 34, false, false, 536 },
    { "pitch", 2, &MarluneSynth::getPitchEnvelope, 37.0f, 9, 13, 17, true, false, 569 },
    { "filter", 3, &MarluneSynth::getFilterEnvelope, 47.0f, 18, 22, -1, false, false, 609 },
};

ADSREnvelopeContainer::StageKnobs fourFrom (int first) { return { first, first + 1, first + 2, first + 3 }; }

void setupPage (ADSREnvelopeContainer& page, const PageRow& row, MarluneSynth& synth, DMAssetArchive* archive,
                DMParameterDelegate& parameters, EditModeProvider& provider)
{
    page.setup (row.type, row.reserve, archive, &(synth.*row.envelope)(), &parameters, fourFrom (row.firstTime),
                fourFrom (row.firstVelocity), row.strength, row.bipolar, &provider, row.fixedEnds);
    page.setBounds (183, 60, 656, 252);
}

/** Answers the widgets with the processor's parameter values, as the window does. */
struct ProcessorParameters : public DMParameterDelegate
{
    explicit ProcessorParameters (MarluneAudioProcessor& p) : processor (p) {}
    float getParameterValue (int i) override { return processor.getParameterObject (i)->getValue(); }
    float getDefaultValue (int i) override { return processor.getParameterObject (i)->getDefaultValue(); }
    MarluneAudioProcessor& processor;
};

struct PageFixture : public ::testing::Test
{
    PageFixture() { toolbar.setup (nullptr, &processor.getSynth(), true); }
    MarluneAudioProcessor processor;
    FakeParameterDelegate parameters;
    EditModes toolbar;
};
} // namespace

// Each page keeps the window's reserve (and the fader's column) free at its right and spreads the
// knob row under the curve over the rest.
TEST_F (PageFixture, PagesLayOutTheirControls)
{
    for (const auto& row : pages)
    {
        SCOPED_TRACE (row.name);
        ADSREnvelopeContainer page;
        setupPage (page, row, processor.getSynth(), nullptr, parameters, toolbar);

        const int w = row.curveWidth, c = 252 - 45;
        EXPECT_EQ (page.getEnvelopeEditor().getBounds(), juce::Rectangle<int> (0, 0, w, c));
        EXPECT_EQ (page.getPlayingNotes().getBounds(), juce::Rectangle<int> (3, c, w - 6, 4));
        const float g = (float) w / 4.0f, h = g / 2.0f;
        for (int k = 0; k < 4; ++k)
        {
            auto& time = page.getTimeKnob (k);
            auto& velocity = page.getVelocityKnob (k);
            EXPECT_EQ (time.getBounds(), juce::Rectangle<int> ((int) (h + (float) k * g - 22.0f), c + 7, 30, 30)) << k;
            EXPECT_EQ (velocity.getBounds(), juce::Rectangle<int> ((int) (h + (float) k * g + 12.0f), c + 12, 20, 20)) << k;
            EXPECT_EQ (time.getParameterIndex(), row.firstTime + k);
            EXPECT_EQ (velocity.getParameterIndex(), row.firstVelocity + k);
            EXPECT_EQ (time.getLabelText(), "Time");
            EXPECT_EQ (velocity.getLabelText(), "Vel");
        }

        const bool hasFader = row.strength >= 0;
        EXPECT_EQ (page.hasStrengthSlider(), hasFader);
        EXPECT_EQ (page.getStrengthSlider().getParentComponent() == &page, hasFader);
        if (hasFader)
        {
            EXPECT_EQ (page.getStrengthSlider().getBounds(), juce::Rectangle<int> ((int) (656 - row.reserve - 43), 5, 32, 203));
            EXPECT_EQ (page.getStrengthSlider().getParameterIndex(), row.strength);
        }
        EXPECT_EQ (page.getEnvelopeEditor().getEnvelope(), &(processor.getSynth().*row.envelope)());
    }
}

// The window's own controls sit at fixed places in the reserve, and their labels go into the page's
// cache at those places.
TEST_F (PageFixture, WindowControlsAreLaidOutBeforeTheBackgroundRenders)
{
    ADSREnvelopeContainer page;
    setupPage (page, pages[2], processor.getSynth(), nullptr, parameters, toolbar);
    MarluneKnob lfoAmount;
    lfoAmount.setup (42, {}, &parameters);
    lfoAmount.setLabelStyle (DMTextStyle (juce::Colours::white, 20.0f, embeddedTestFont (20.0f)));
    lfoAmount.setLabelText ("Amount");
    page.addControl (lfoAmount, { 612, 32, 30, 30 });
    EXPECT_EQ (lfoAmount.getParentComponent(), &page);
    EXPECT_EQ (lfoAmount.getBounds(), juce::Rectangle<int> (612, 32, 30, 30));

    page.setBounds (0, 0, 656, 252); // the window's layout runs again
    EXPECT_EQ (lfoAmount.getBounds(), juce::Rectangle<int> (612, 32, 30, 30));
    // the white label, 2x in the cache, right under the knob
    const auto cache = page.getBackground().getImage();
    const auto hasWhite = [&cache] (juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (pixelAt (cache, x, y).getBrightness() > 0.9f)
                    return true;
        return false;
    };
    EXPECT_TRUE (hasWhite ({ 2 * 612 - 20, 2 * 62, 100, 25 }));
    EXPECT_FALSE (hasWhite ({ 2 * 612 - 20, 2 * 62 + 60, 100, 25 }));
}

// The page's knobs report to the window's delegate under their own indices.
TEST_F (PageFixture, KnobsAndFaderReportTheirParameters)
{
    ADSREnvelopeContainer page;
    setupPage (page, pages[1], processor.getSynth(), nullptr, parameters, toolbar);
    MouseDriver (page.getTimeKnob (2)).press (15, 15);
    MouseDriver (page.getTimeKnob (2)).drag (15, 5);
    MouseDriver (page.getStrengthSlider()).doubleClick (16, 50);
    ASSERT_GE (parameters.calls.size(), 3u);
    EXPECT_EQ (parameters.calls[0].kind, "began");
    EXPECT_EQ (parameters.calls[0].index, 28);
    EXPECT_EQ (parameters.calls[1].index, 28);
    EXPECT_EQ (parameters.calls.back().kind, "ended");
    EXPECT_EQ (parameters.calls.back().index, 34);
}

// The strip shows at most 24 voices; a voice at the start of the attack sits at the strip's left
// end, one at the end of the release at its right end.
TEST_F (PageFixture, VoiceMarkersShowAtMost24Voices)
{
    ADSREnvelopeContainer page;
    setupPage (page, pages[3], processor.getSynth(), nullptr, parameters, toolbar);
    float positions[30];
    for (int i = 0; i < 30; ++i)
        positions[i] = (float) i / 30.0f * 4.0f;
    positions[23] = 4.0f;

    page.setPlayingPositions (positions, 30);
    EXPECT_EQ (page.getPlayingNotes().getCount(), 24);
    page.setPlayingPositions (positions, -3);
    EXPECT_EQ (page.getPlayingNotes().getCount(), 0);

    const float ends[] = { 0.0f, 4.0f };
    page.setPlayingPositions (ends, 2);
    auto& strip = page.getPlayingNotes();
    const auto image = renderComponent (strip);
    const juce::Colour marker (0xffebdb40), strip0 (0xff111116);
    EXPECT_EQ (pixelAt (image, 0, 1), marker);
    EXPECT_EQ (pixelAt (image, 1, 3), marker);
    EXPECT_EQ (pixelAt (image, 2, 1), strip0);
    EXPECT_EQ (pixelAt (image, strip.getWidth() - 3, 1), marker);
    EXPECT_EQ (pixelAt (image, strip.getWidth() - 2, 1), strip0);
    EXPECT_EQ (pixelAt (image, strip.getWidth() / 2, 1), strip0);
    bool clicks = true, childClicks = true;
    strip.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
}

// The four pages and the toolbar drawn with the built artwork, with notes sounding and an edited
// curve, into PNG files under the build folder (snapshots/envelope-pages) for a look.
TEST_F (PageFixture, RenderPagesAndToolbarWithTheBuiltArtwork)
{
    const auto archivePath = juce::File (VELTORA_BUILD_DIR).getChildFile ("Assets.dma");
    ASSERT_TRUE (archivePath.existsAsFile());
    DMAssetArchive archive (archivePath.getFullPathName());
    ProcessorParameters values (processor);
    EditModes mainToolbar, bucketToolbar;
    mainToolbar.setup (&archive, &processor.getSynth(), true);
    mainToolbar.setBounds (601, 30, 132, 24);
    bucketToolbar.setup (&archive, &processor.getSynth(), false);
    bucketToolbar.setBounds (0, 0, 108, 24);

    // three notes started one after another, the second one released
    processor.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 48; ++block)
    {
        if (block % 12 == 0 && block < 36)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 7 * (block / 12), 0.8f), 0);
        if (block == 38)
            midi.addEvent (juce::MidiMessage::noteOff (1, 55), 0);
        processor.processBlock (audio, midi);
        midi.clear();
    }

    const auto out = juce::File (VELTORA_BUILD_DIR).getChildFile ("snapshots/envelope-pages");
    ASSERT_TRUE (out.createDirectory());
    juce::PNGImageFormat png;
    const auto save = [&] (const juce::Image& image, const juce::String& name)
    {
        juce::FileOutputStream stream (out.getChildFile (name));
        ASSERT_TRUE (stream.openedOk());
        stream.setPosition (0);
        stream.truncate();
        ASSERT_TRUE (png.writeImageToStream (image, stream));
    };

    for (const auto& row : pages)
    {
        ADSREnvelopeContainer page;
        setupPage (page, row, processor.getSynth(), &archive, values, mainToolbar);
        DMParameterComponent::updateTree (page);

        if (row.type == 0)
        {
            // an edited curve: the attack bent upwards
            MouseDriver mouse (page.getEnvelopeEditor());
            const auto p = page.getEnvelopeEditor().pointToScreen (0.5f, 0.1f);
            mouse.press (p.x, p.y);
            mouse.drag (p.x - 30.0f, p.y - 40.0f);
            mouse.release (p.x - 30.0f, p.y - 40.0f);
        }

        float positions[24];
        int count = 0;
        auto& synth = processor.getSynth();
        for (int v = 0; v < synth.getNumVoices(); ++v)
        {
            auto* voice = dynamic_cast<SynthesiserVoiceExt*> (synth.getVoice (v));
            if (voice == nullptr || ! voice->isGainEnvelopeActive())
                continue;
            const float position[] = { voice->getGainEnvelopePosition(), voice->getDepthEnvelopePosition(),
                                       voice->getPitchEnvelopePosition(), voice->getFilterEnvelopePosition() };
            positions[count++] = position[row.type];
        }
        page.setPlayingPositions (positions, count);
        EXPECT_GE (page.getPlayingNotes().getCount(), 2);

        // The page fills the curve's box and draws a bar of the curve's colour along its top edge;
        // below that bar the curve's colour comes from the curve alone, the markers' from the dots.
        const auto curveBox = page.getEnvelopeEditor().getBounds().withTrimmedTop (3);
        const auto curveColour = DMEnvelopeEditor::curveColour (row.type);
        const auto markersBox = page.getPlayingNotes().getBounds();
        const juce::Colour markerColour (0xffebdb40);
        const auto image = renderComponent (page);
        EXPECT_TRUE (hasColour (image, curveBox, curveColour));
        EXPECT_TRUE (hasColour (image, markersBox, markerColour));
        page.getEnvelopeEditor().setVisible (false);
        page.getPlayingNotes().setVisible (false);
        const auto withoutThem = renderComponent (page);
        EXPECT_FALSE (hasColour (withoutThem, curveBox, curveColour)) << "the page itself draws no curve";
        EXPECT_FALSE (hasColour (withoutThem, markersBox, markerColour));
        page.getEnvelopeEditor().setVisible (true);
        page.getPlayingNotes().setVisible (true);
        save (image, juce::String (row.name) + ".png");
        save (renderComponent (page, 2.0f), juce::String (row.name) + "@2x.png");
    }

    save (renderComponent (mainToolbar, 2.0f), "toolbar@2x.png");
    save (renderComponent (bucketToolbar, 2.0f), "toolbar-noscale@2x.png");
    EXPECT_TRUE (hasInk (renderComponent (mainToolbar), { 3, 0, 96, 24 }));
}
