/*
 * Renders an audio model into a cached image and draws voice dots over it. updateImage, which
 * resized runs, makes a transparent image and, when a model is set, fills it through renderModel.
 * renderModel draws each zone as a column through renderZone and lays the noise texture over them.
 * paint only stretches the cached image and adds the markers, so a model change shows only after
 * updateImage runs again.
 */
#include "editor/SimpleXYPad.h"

#include "engine/model/AudioModel.h"
#include "widgets/DMAssetArchive.h"

#include <cmath>

namespace
{
// a wave's row runs from dark (quiet source) to light (a cycle that peaked at full scale)
const juce::Colour quietColour (0xff2c414d), loudColour (0xffcce2f4), zoneEdgeColour (0xff253542);
} // namespace

SimpleXYPad::SimpleXYPad()
{
    // Both the zone columns and the markers are placed on this logarithmic axis.
    axis.setFrequencyRange (73.0, 2794.0);
    setInterceptsMouseClicks (false, false);
}

void SimpleXYPad::setup (AudioModel* modelToShow, DMAssetArchive* archive)
{
    dotImage = DMAssetArchive::loadImage (archive, "plupp.png");
    noiseImage = DMAssetArchive::loadImage (archive, "e_bg_audiomodelnoise.png");
    model = modelToShow;
}

void SimpleXYPad::updateImage()
{
    const int w = juce::jmax (getWidth(), 10), h = juce::jmax (getHeight(), 10);
    renderedImage = juce::Image (juce::Image::ARGB, w, h, true);
    if (model != nullptr)
    {
        juce::Graphics g (renderedImage);
        renderModel (g, getWidth(), getHeight());
    }
    repaint();
}

void SimpleXYPad::renderModel (juce::Graphics& g, int width, int height)
{
    if (model == nullptr)
        return;
    if (width == -1 && height == -1)
    {
        width = getWidth();
        height = getHeight();
    }

    // The zone count is clamped to 0..numBuckets before any zone is read.
    const int zoneCount = juce::jlimit (0, AudioModel::numBuckets, (int) model->zoneCount);
    for (int i = 0; i < zoneCount; ++i)
        renderZone (g, i, (float) width, height);

    if (noiseImage.isValid())
        g.drawImage (noiseImage, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height),
                     juce::RectanglePlacement::stretchToFit);
}

void SimpleXYPad::renderZone (juce::Graphics& g, int i, float width, int height)
{
    const int zoneCount = juce::jlimit (0, AudioModel::numBuckets, (int) model->zoneCount);
    const auto& zone = model->zones[i];

    // the first zone reaches the left edge and the last the right, whatever their pitches
    const double a = i == 0 ? 0.0 : axis.frequencyToPosition (zone.frequency);
    const double b = i == zoneCount - 1 ? 1.0 : axis.frequencyToPosition (model->zones[i + 1].frequency);
    // For example, on a 200-wide image, positions 0.25 and 0.4 give the columns 50 to 80.
    const int left = (int) std::lround (width * a), right = (int) std::lround (width * b);

    if (left < right && zone.numWaves > 0 && zone.waves != nullptr)
    {
        for (int u = 0; u < height; ++u)
        {
            // Rows are shared evenly among the waves, counted from the bottom: with height 100 and
            // 4 waves, rows 0 to 24 show wave 0 and rows 75 to 99 show wave 3.
            const int index = juce::jmin (zone.numWaves - 1, (int) ((float) u / (float) height * (float) zone.numWaves));
            const Wave* wave = zone.waves[index];
            if (wave == nullptr)
                continue;
            // 1 / gain is the source cycle's peak
            g.setColour (quietColour.interpolatedWith (loudColour, 1.0f / wave->gain));
            g.fillRect (left, height - 1 - u, right - left, 1);
        }
    }

    g.setColour (zoneEdgeColour);
    // The one-pixel edge line is drawn even for a zone with no waves or no width.
    g.fillRect (left, 0, 1, height);
}

void SimpleXYPad::paint (juce::Graphics& g)
{
    if (renderedImage.isValid())
        g.drawImage (renderedImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    paintMarkers (g);
}

void SimpleXYPad::paintMarkers (juce::Graphics& g)
{
    if (markerFrequencies == nullptr || markerPositions == nullptr || ! dotImage.isValid())
        return;

    const float w = (float) getWidth(), h = (float) getHeight();
    for (int i = 0; i < markerCount; ++i)
    {
        const float fraction = juce::jlimit (0.0f, 1.0f, (float) axis.frequencyToPosition (markerFrequencies[i]));
        // The 8-pixel dot is centred on the frequency's x position.
        const float x = fraction * w - 4.0f;
        // A value of 1 puts the dot at the top and 0 puts it at h - 5; for example, 0.5 on a
        // 105-high pad gives y 50.
        const float y = juce::jlimit (0.0f, 1.0f, 1.0f - markerPositions[i]) * (h - 5.0f);
        g.drawImage (dotImage, juce::Rectangle<float> (x, y, 8.0f, 8.0f), juce::RectanglePlacement::stretchToFit);
    }
}

void SimpleXYPad::resized()
{
    // Re-rendering here keeps the cached picture matched to the new size.
    updateImage();
    DMOverlay::resized();
}
