#pragma once

#include "widgets/DMOverlay.h"
#include "widgets/FrequencyGainAxis.h"

class AudioModel;
class DMAssetArchive;

/** A picture of the sound model with the sounding voices on it. Across: pitch, logarithmic from
    73 to 2794 Hz (the span of the 64 buckets); up: the position in a zone's list of waves. Each
    zone is a column from its frequency to the next zone's, each pixel row coloured by the level of
    the wave at that height, under a fine noise texture; a dot per voice marks its frequency and
    its zone-curve value.

    The picture is rendered once per model change or resize (`updateImage`), at any size, so the
    model editor's bucket strip can embed one; painting only draws it and the dots. */
class SimpleXYPad : public DMOverlay
{
public:
    SimpleXYPad();

    void setup (AudioModel* modelToShow, DMAssetArchive* archive);

    /** Re-renders the cached picture at the pad's size (at least 10 by 10) and repaints. */
    void updateImage();

    /** Draws the model into `g` at W by H (-1 for both: the pad's own size). Needs a model. */
    void renderModel (juce::Graphics& g, int width = -1, int height = -1);

    /** 0 at 73 Hz, 1 at 2794 Hz (not clamped). */
    double fractionOfFrequency (double hz) const { return axis.frequencyToPosition (hz); }

    const juce::Image& getRenderedImage() const noexcept { return renderedImage; }

    /** The voice dots, owned by the caller: frequencies in Hz and zone-curve values 0..1, valid
        for `markerCount` entries until the next change. */
    const float* markerFrequencies = nullptr;
    const float* markerPositions = nullptr;
    int markerCount = 0;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void renderZone (juce::Graphics&, int zoneIndex, float width, int height);
    void paintMarkers (juce::Graphics&);

    FrequencyGainAxis axis;
    juce::Image dotImage, noiseImage, renderedImage;
    AudioModel* model = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SimpleXYPad)
};
