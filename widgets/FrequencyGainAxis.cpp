/*
 * Converts frequencies to and from 0..1 positions on a log10 scale, and gains in dB to 0..1
 * linearly. setFrequencyRange precomputes the logs, so the frequency range has to be changed
 * through it.
 */
#include "widgets/FrequencyGainAxis.h"

#include <cmath>

FrequencyGainAxis::FrequencyGainAxis()
{
    setFrequencyRange (minimumFrequency, maximumFrequency);
}

void FrequencyGainAxis::setFrequencyRange (double minimum, double maximum)
{
    minimumFrequency = minimum;
    maximumFrequency = maximum;
    logMinimum = std::log10 (minimumFrequency);
    logMaximum = std::log10 (maximumFrequency);
    // A position is (log f / log max − ratio) / (1 − ratio), which equals (log f − log min) / (log
    // max − log min). For 20..20000 Hz, 632 Hz gives about 0.5.
    ratio = logMinimum / logMaximum;
    inverseSpan = 1.0 / (1.0 - ratio);
}

void FrequencyGainAxis::setGainRange (double minimum, double maximum)
{
    minimumGain = minimum;
    maximumGain = maximum;
}

double FrequencyGainAxis::frequencyToPosition (double frequency) const
{
    return (std::log10 (frequency) / logMaximum - ratio) * inverseSpan;
}

double FrequencyGainAxis::positionToFrequency (double position) const
{
    return std::pow (10.0, (position / inverseSpan + ratio) * logMaximum);
}

double FrequencyGainAxis::gainToPosition (double decibels) const
{
    return (decibels - minimumGain) / (maximumGain - minimumGain);
}
