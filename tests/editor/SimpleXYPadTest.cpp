#include "editor/SimpleXYPad.h"
#include "engine/model/ModelTestSupport.h"
#include "engine/operations/ModelOperations.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "engine/synth/SynthesiserVoiceExt.h"
#include "support/BuiltAssets.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::Colour quiet (0xff2c414d), loud (0xffcce2f4), zoneEdge (0xff253542);

/** The x where a frequency falls on a pad `width` wide: logarithmic from 73 to 2794 Hz. */
int columnOf (double hz, int width)
{
    return (int) std::lround (width * (std::log10 (hz) - std::log10 (73.0)) / (std::log10 (2794.0) - std::log10 (73.0)));
}

/** A model whose listed buckets each hold `waves` waves; wave j's gain is gains[j % size]. */
void fillModel (AudioModel& model, std::initializer_list<int> buckets, int waves, std::vector<float> gains)
{
    ModelOperations::clear (model);
    for (int b : buckets)
        for (int j = 0; j < waves; ++j)
        {
            auto* w = modeltest::makeWave (64, AudioModel::bucketFrequency (b), gains[(size_t) j % gains.size()], j);
            model.ownedWaves.add (w);
            model.buckets[b].addWave (w);
        }
    model.updateZones();
}

juce::Image renderPicture (SimpleXYPad& pad, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    pad.renderModel (g, w, h);
    return image;
}
} // namespace

// Zones are columns on the logarithmic pitch axis: each from its own frequency to the next
// zone's, the first from the left edge and the last to the right edge.
TEST (SimpleXYPad, ZonesSitOnTheLogarithmicPitchAxis)
{
    AudioModel model;
    fillModel (model, { 7, 31, 55 }, 4, { 1.0f });
    ASSERT_EQ (model.zoneCount, 3);
    SimpleXYPad pad;
    pad.setup (&model, nullptr); // no noise texture: the zones alone
    const auto image = renderPicture (pad, 656, 110);

    for (int i : { 1, 2 })
    {
        const int x = columnOf (model.zones[i].frequency, 656);
        EXPECT_EQ (pixelAt (image, x, 50), zoneEdge) << i;
        EXPECT_EQ (pixelAt (image, x - 1, 50), loud) << i;
        EXPECT_EQ (pixelAt (image, x + 1, 50), loud) << i;
    }
    EXPECT_EQ (columnOf (440.0, 656), 323); // A4 just left of the middle
    EXPECT_EQ (pixelAt (image, 0, 50), zoneEdge);
    EXPECT_EQ (pixelAt (image, 655, 50), loud);

    AudioModel single;
    fillModel (single, { 40 }, 2, { 1.0f });
    pad.setup (&single, nullptr);
    const auto whole = renderPicture (pad, 200, 40);
    EXPECT_EQ (pixelAt (whole, 1, 20), loud);
    EXPECT_EQ (pixelAt (whole, 199, 20), loud);
}

// Rows run from the zone's first wave at the bottom to its last at the top, coloured by the source
// cycle's peak (1 / gain): gain 1 is the light end, gain 4 a quarter of the way from the dark end.
TEST (SimpleXYPad, RowsShowEachWavesLevelBottomUp)
{
    AudioModel model;
    fillModel (model, { 20 }, 2, { 1.0f, 4.0f });
    SimpleXYPad pad;
    pad.setup (&model, nullptr);
    const auto image = renderPicture (pad, 100, 20);
    EXPECT_EQ (pixelAt (image, 50, 19), loud);                               // row 0: wave 0
    EXPECT_EQ (pixelAt (image, 50, 0), quiet.interpolatedWith (loud, 0.25f)); // top row: wave 1
    EXPECT_EQ (pixelAt (image, 50, 9), quiet.interpolatedWith (loud, 0.25f));
    EXPECT_EQ (pixelAt (image, 50, 10), loud);
}

TEST (SimpleXYPad, EmptyModelShowsOnlyTheTextureAndTinyPadsStillRender)
{
    AudioModel empty;
    ModelOperations::clear (empty);
    empty.updateZones();
    DMAssetArchive archive (builtAssetArchivePath());
    SimpleXYPad pad;
    pad.setup (&empty, &archive);
    pad.setBounds (0, 0, 656, 110);
    const auto& picture = pad.getRenderedImage();
    ASSERT_EQ (picture.getWidth(), 656);
    for (int x : { 0, 100, 400, 655 })
        EXPECT_LT (pixelAt (picture, x, 50).getAlpha(), 40) << x; // the faint texture, nothing solid

    pad.setBounds (0, 0, 8, 4);
    EXPECT_EQ (pad.getRenderedImage().getWidth(), 10);
    EXPECT_EQ (pad.getRenderedImage().getHeight(), 10);
}

// A dot is centred on its voice's frequency, 4 px either side, and placed up the pad by its
// zone-curve value; voices outside the axis sit on its edges.
TEST (SimpleXYPad, VoiceDotsFollowFrequencyAndCurveValue)
{
    DMAssetArchive archive (builtAssetArchivePath());
    SimpleXYPad pad;
    pad.setup (nullptr, &archive); // no model: the dots alone
    pad.setBounds (0, 0, 656, 110);

    const float frequencies[] = { 73.0f, 5000.0f, 440.0f };
    const float values[] = { 1.0f, 0.5f, -2.0f };
    pad.markerFrequencies = frequencies;
    pad.markerPositions = values;
    pad.markerCount = 3;
    const auto image = renderComponent (pad);

    EXPECT_TRUE (hasInk (image, { 0, 0, 4, 8 }));       // (-4, 0): half the dot shows
    EXPECT_TRUE (hasInk (image, { 652, 52, 4, 8 }));    // right edge, halfway up ((1 - 0.5) x 105)
    EXPECT_TRUE (hasInk (image, { 318, 105, 8, 5 }));   // A4 at the bottom (value clamped to 0)
    EXPECT_FALSE (hasInk (image, { 200, 20, 80, 80 }));

    pad.markerCount = 0;
    EXPECT_FALSE (hasInk (renderComponent (pad), { 318, 100, 8, 10 }));
}

// On a real processor: a sounding note's voice reports its frequency, and its dot lands on the
// column of the zone that plays it.
TEST (SimpleXYPad, SoundingVoicesLandOnTheirZones)
{
    MarluneAudioProcessor processor;
    fillModel (processor.getAudioModel(), { 10, 22, 34, 46 }, 8, { 1.0f, 2.0f });
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 38 + 22, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 38 + 46, (juce::uint8) 100), 0);
    for (int b = 0; b < 4; ++b)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    float frequencies[24], values[24];
    int n = 0;
    auto& synth = processor.getSynth();
    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (auto* v = dynamic_cast<SynthesiserVoiceExt*> (synth.getVoice (i)); v != nullptr && v->isGainEnvelopeActive())
        {
            frequencies[n] = v->getCurrentFrequency();
            values[n++] = v->getZoneCurveValue();
        }
    ASSERT_EQ (n, 2);

    DMAssetArchive archive (builtAssetArchivePath());
    SimpleXYPad pad;
    pad.setup (&processor.getAudioModel(), &archive);
    pad.setBounds (0, 0, 656, 110);
    pad.markerFrequencies = frequencies;
    pad.markerPositions = values;
    pad.markerCount = n;

    const auto& model = processor.getAudioModel();
    const auto image = renderComponent (pad);
    for (int k = 0; k < n; ++k)
    {
        const int key = AudioModel::keyOfFrequency (frequencies[k]);
        EXPECT_TRUE (key == 22 || key == 46) << key;
        const auto* zone = model.zoneForFrequency (frequencies[k]);
        ASSERT_NE (zone, nullptr);
        EXPECT_EQ (zone->bucketIndex, key);

        // the dot stands on the voice's own pitch, inside its zone's column
        const int x = columnOf (frequencies[k], 656);
        const int zoneLeft = columnOf (zone->frequency, 656);
        const int zoneRight = zone->nextZone != nullptr ? columnOf (zone->nextZone->frequency, 656) : 656;
        EXPECT_GE (x, zoneLeft) << k;
        EXPECT_LT (x, zoneRight) << k;
        const int y = (int) ((1.0f - juce::jlimit (0.0f, 1.0f, values[k])) * 105.0f);
        EXPECT_TRUE (hasInk (image, { x - 3, y + 1, 6, 6 })) << k;
    }
    processor.stopAllSound();
}
