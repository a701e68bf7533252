#include "widgets/ValueFormatters.h"

#include <cmath>
#include <cstdio>

namespace
{
juce::String fixed (double x, int decimals)
{
    return juce::String (x, juce::jmax (1, decimals));
}

/** Shortest form with up to six significant digits: 12.5, 20, 0.5. */
juce::String general (double x)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%g", x);
    return buffer;
}

/** Whole numbers written as integers; values beyond 64 bits (or not numbers) cannot be, so
    they keep the general form instead of overflowing the conversion. */
juce::String integer (double x)
{
    if (std::isfinite (x) && std::abs (x) < 9.0e18)
        return juce::String ((juce::int64) x);
    return general (x);
}

float roundHalfAwayFromZero (float x)
{
    return std::round (x);
}
} // namespace

juce::String formatFrequency (float hz)
{
    if (hz < 1000.0f)
        return fixed (hz, 3) + " Hz";
    return fixed (hz / 1000.0f, 3) + " kHz";
}

juce::String formatFrequencyRounded (float hz)
{
    if (hz < 100.0f)
        return general (std::round (hz * 2.0f) / 2.0f) + " Hz";
    if (hz < 1000.0f)
        return integer (std::nearbyint (hz)) + " Hz"; // halves to the even neighbour
    return fixed (hz / 1000.0f, 2) + " kHz";
}

juce::String formatGainAsDecibels (float gain)
{
    const float db = gain <= 0.00001f ? -100.0f : 20.0f * std::log10 (gain);
    return formatDecibels (db);
}

juce::String formatDecibels (float x)
{
    const float a = x > 6.0f ? roundHalfAwayFromZero (x) : x;
    if (a < -99.99f)
        return "-inf dB";

    if (x > 6.0f)
        return integer (a) + " dB";
    return fixed (a, a <= -10.0f ? 1 : 2) + " dB";
}

juce::String formatSeconds (float x, int decimals)
{
    if (x < 0.1f)
        return fixed (x * 1000.0f, 1) + " ms";
    if (x < 1.0f)
        return integer (roundHalfAwayFromZero (x * 1000.0f)) + " ms";
    if (x >= 10.0f)
        return fixed (x, 2) + " s";
    return (decimals > 0 ? fixed (x, decimals) : integer (std::round (x))) + " s";
}

juce::String formatPercent (float x)
{
    if (x == 1.0f)
        return "100%";

    // single precision throughout: 0.57 * 100 is 57 in float but 56.99... in double
    const float percent = x * 100.0f;
    if (x < 0.01f)
        return fixed (percent, 2) + "%";
    if (x < 0.1f)
        return fixed (percent, 1) + "%";
    return integer (std::trunc (percent)) + "%";
}

juce::String formatPan (float x)
{
    if (x == 0.5f)
        return "center";
    if (x < 0.5f)
        return "L: " + integer (roundHalfAwayFromZero (((1.0f - x) * 2.0f - 1.0f) * 100.0f)) + "%";
    return "R: " + integer (roundHalfAwayFromZero ((2.0f * x - 1.0f) * 100.0f)) + "%";
}
