/*
 * Checks the text that each value formatter gives for a table of inputs, and the logarithmic
 * frequency-to-position mapping of FrequencyGainAxis. The formatters are free functions wrapped in
 * std::function, so a single table can hold them all, with each case naming its formatter for the
 * failure message.
 */
#include "widgets/FrequencyGainAxis.h"
#include "widgets/ValueFormatters.h"

#include <gtest/gtest.h>

#include <functional>

TEST (ValueFormatters, TableOfTexts)
{
    using F = std::function<juce::String (float)>;
    const F frequency = formatFrequency, rounded = formatFrequencyRounded, gain = formatGainAsDecibels,
            decibels = formatDecibels, percent = formatPercent, pan = formatPan;
    // formatSeconds takes a digits argument, so it is wrapped here with 2 fixed.
    const F seconds2 = [] (float x) { return formatSeconds (x, 2); };

    struct Case { const char* what; F f; float x; const char* text; };
    // Per the table, digit counts shrink as magnitude grows. For example, decibels gives −9.99 two
    // decimals, −10.0 one, and 7.6 none ("8 dB"). Frequency switches to kHz at 1000, a gain of 0
    // and −120 dB both read "-inf dB", and pan measures the distance from 0.5 on each side, so
    // 0.25 reads "L: 50%".
    const Case cases[] = {
        { "frequency", frequency, 440.0f, "440.000 Hz" },
        { "frequency", frequency, 1000.0f, "1.000 kHz" },
        { "frequency", frequency, 999.9f, "999.900 Hz" },
        { "frequency", frequency, 12345.0f, "12.345 kHz" },
        { "rounded", rounded, 12.3f, "12.5 Hz" },
        { "rounded", rounded, 20.0f, "20 Hz" },
        { "rounded", rounded, 0.4f, "0.5 Hz" },
        { "rounded", rounded, 100.0f, "100 Hz" },
        { "rounded", rounded, 100.5f, "100 Hz" }, // halves to even
        { "rounded", rounded, 101.5f, "102 Hz" },
        { "rounded", rounded, 1500.0f, "1.50 kHz" },
        { "gain", gain, 0.0f, "-inf dB" },
        { "gain", gain, 1.0f, "0.00 dB" },
        { "gain", gain, 2.0f, "6 dB" },
        { "gain", gain, 0.5f, "-6.02 dB" },
        { "decibels", decibels, 0.0f, "0.00 dB" },
        { "decibels", decibels, -12.34f, "-12.3 dB" },
        { "decibels", decibels, 7.6f, "8 dB" },
        { "decibels", decibels, 6.5f, "7 dB" },
        { "decibels", decibels, -120.0f, "-inf dB" },
        { "decibels", decibels, -99.99f, "-100.0 dB" },
        { "decibels", decibels, -10.0f, "-10.0 dB" },
        { "decibels", decibels, -9.99f, "-9.99 dB" },
        { "decibels", decibels, 6.0f, "6.00 dB" },
        { "seconds", seconds2, 2.5f, "2.50 s" },
        { "seconds", seconds2, 12.0f, "12.00 s" },
        { "seconds", seconds2, 0.25f, "250 ms" },
        { "seconds", seconds2, 0.05f, "50.0 ms" },
        { "seconds", seconds2, 0.1f, "100 ms" },
        { "seconds", seconds2, 0.0999f, "99.9 ms" },
        { "seconds", seconds2, 0.0025f, "2.5 ms" },
        { "percent", percent, 1.0f, "100%" },
        { "percent", percent, 0.005f, "0.50%" },
        { "percent", percent, 0.05f, "5.0%" },
        { "percent", percent, 0.999f, "99%" },
        { "percent", percent, 1.5f, "150%" },
        { "percent", percent, 0.1f, "10%" },
        { "percent", percent, 0.0999f, "10.0%" },
        { "percent", percent, 0.57f, "57%" },  // 56 in double precision
        { "percent", percent, 1.0e30f, "1e+32%" },
        { "pan", pan, 0.5f, "center" },
        { "pan", pan, 0.0f, "L: 100%" },
        { "pan", pan, 0.25f, "L: 50%" },
        { "pan", pan, 1.0f, "R: 100%" },
        { "pan", pan, 0.499f, "L: 0%" },
        { "pan", pan, 0.501f, "R: 0%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.f (c.x), juce::String (c.text)) << c.what << " " << c.x;
}

TEST (FrequencyGainAxis, MapsFrequencyLogarithmicallyAndBack)
{
    FrequencyGainAxis axis;
    // By default the axis spans 20 Hz to 20 kHz. The geometric middle, √(20 × 20000) ≈ 632.4555,
    // maps to 0.5, as does a gain of 0 dB.
    EXPECT_NEAR (axis.frequencyToPosition (20.0), 0.0, 1e-12);
    EXPECT_NEAR (axis.frequencyToPosition (20000.0), 1.0, 1e-12);
    EXPECT_NEAR (axis.frequencyToPosition (632.455532), 0.5, 1e-6); // geometric middle
    EXPECT_NEAR (axis.positionToFrequency (0.5), 632.455532, 1e-5);
    EXPECT_DOUBLE_EQ (axis.gainToPosition (0.0), 0.5);

    // After the range changes, mapping to a position and back returns each frequency within a
    // relative 1e-9. 440 Hz lands where log10 places it between 73 and 2794.
    axis.setFrequencyRange (73.0, 2794.0);
    for (double f : { 73.0, 440.0, 2794.0 })
        EXPECT_NEAR (axis.positionToFrequency (axis.frequencyToPosition (f)), f, 1e-9 * f);
    EXPECT_NEAR (axis.frequencyToPosition (440.0),
                 (std::log10 (440.0) - std::log10 (73.0)) / (std::log10 (2794.0) - std::log10 (73.0)), 1e-12);
}
