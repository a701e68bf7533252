/*
 * Sets up the filter's tanh table, its per-channel stage states and the mode and drive
 * coefficients that the inline per-sample recurrence reads. The constructor fills the table and
 * selects mode 0. prepare sizes and clears the states, derives the frequency factor from the
 * sample rate and restores the default drive and mode 0. A real mode change rewrites the output
 * mix and feedback compensation and clears the states.
 */
#include "engine/dsp/SaturatingFilter.h"

#include <cmath>

namespace veltora
{

namespace
{
struct ModeRow
{
    float c0, c1, c2, c3, c4, compensation;
};

// stage weights of each response (scaled by 1.2 when applied) and the feedback compensation
constexpr ModeRow modeTable[SaturatingFilter::numModes] = {
    { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.5f },   // two-pole low-pass
    { 1.0f, -2.0f, 1.0f, 0.0f, 0.0f, 0.0f },  // two-pole high-pass
    { 0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.5f },  // n3 - n2
    { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f },   // four-pole low-pass
    { 1.0f, -4.0f, 6.0f, -4.0f, 1.0f, 0.0f }, // four-pole high-pass
    { 0.0f, 0.0f, 1.0f, -2.0f, 1.0f, 0.5f },  // four-pole band-pass
};

constexpr float outputScale = 1.2f;
constexpr float defaultDrive = 0.01f; // gives k0 = 1.2, k4 = 1.008
} // namespace

SaturatingFilter::SaturatingFilter()
{
    tanhTable.initialise ([] (float v) { return portableTanh (v); }, saturationStart, saturationEnd, saturationPoints);
    applyMode (0);
}

float SaturatingFilter::driveCompensation (float drive) noexcept
{
    // At drive 1 this gives 0.6103 + 0.3903 = 1.0006, so an undriven input keeps its level.
    return 0.6103f * portablePow (drive, -2.642f) + 0.3903f;
}

void SaturatingFilter::prepare (float sampleRate, int numChannels)
{
    channelStates.assign ((size_t) std::max (0, numChannels), std::array<float, 5> {});
    // Rates below 44100 are taken as 44100, so poleOf's exp(-2π·fc/rate) never uses a smaller
    // rate.
    frequencyFactor = -2.0f * juce::MathConstants<float>::pi / std::max (44100.0f, sampleRate);
    setDrive (defaultDrive);
    applyMode (0);
    clear();
}

void SaturatingFilter::setMode (int newMode) noexcept
{
    newMode = juce::jlimit (0, numModes - 1, newMode);
    if (newMode == mode)
        return;
    applyMode (newMode);
    clear();
}

void SaturatingFilter::setDrive (float d) noexcept
{
    // d = 0 gives drives 1 and 1, and d = 1 gives 21 and 0.04·21 + 0.96 = 1.8.
    inputDrive = 20.0f * d + 1.0f;
    feedbackDrive = 0.04f * inputDrive + 0.96f;
    inputGain = driveCompensation (inputDrive);
    feedbackGain = driveCompensation (feedbackDrive);
}

void SaturatingFilter::clear() noexcept
{
    for (auto& s : channelStates)
        s.fill (0.0f);
}

void SaturatingFilter::applyMode (int newMode) noexcept
{
    const auto& row = modeTable[newMode];
    outputMix = { row.c0 * outputScale, row.c1 * outputScale, row.c2 * outputScale, row.c3 * outputScale, row.c4 * outputScale };
    feedbackCompensation = row.compensation;
    mode = newMode;
}

} // namespace veltora
