#pragma once

/** Maps frequencies onto a logarithmic axis and gains (dB) onto a linear one, both to 0..1. */
class FrequencyGainAxis
{
public:
    FrequencyGainAxis();

    void setFrequencyRange (double minimum, double maximum);
    void setGainRange (double minimum, double maximum);

    /** 0 at the minimum frequency, 1 at the maximum. */
    double frequencyToPosition (double frequency) const;
    double positionToFrequency (double position) const;
    /** 0 at the minimum gain, 1 at the maximum. */
    double gainToPosition (double decibels) const;

    double minimumGain = -30.0, maximumGain = 30.0;
    double minimumFrequency = 20.0, maximumFrequency = 20000.0;
    double logMinimum = 0.0, logMaximum = 0.0;
    double ratio = 0.0, inverseSpan = 0.0;
};
