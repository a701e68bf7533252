#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Two vertical level bars (left, right) for linear peak levels 0..1, drawn on a square-root
    scale so quiet signals still show. */
class VUMeter : public juce::Component
{
public:
    VUMeter() = default;

    /** One meter tick: each level falls by 0.9, rises to a new peak above it, and reads 0 once
        below 0.0001; then the meter repaints. The peaks are the processor's running maxima. */
    void takePeaks (float peakLeft, float peakRight);

    /** A peak as the meters take it: through decibels and back, so silence (at or below 0.00001)
        comes out as the floor of the decibel scale. */
    static float levelFromPeak (float peak) noexcept;

    void paint (juce::Graphics&) override;

    float levelLeft = 0.0f, levelRight = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE (VUMeter)
};
