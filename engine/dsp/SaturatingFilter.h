#pragma once

#include "engine/dsp/PortableMaths.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace veltora
{

/** A four-stage one-pole cascade with a tanh-driven input and a tanh-limited resonance feedback.

    Each stage is a one-pole low-pass fed by 10/13 of the previous stage's new value and 3/13 of its
    old one (a zero at z = -3/10 that keeps the cascade's phase gentle near Nyquist). The output
    mixes the five internal nodes by mode, so one structure gives two- and four-pole low-, high- and
    band-pass responses. The drive pushes the input (and the fed-back fourth stage) harder into the
    tanh while a compensation gain keeps the level roughly constant.

    Audio thread only once prepared; tick() never allocates. */
class SaturatingFilter
{
public:
    static constexpr int numModes = 6;

    /** The saturation's tanh table: its input range and number of points (SaturatingFilter4 reads the same). */
    static constexpr float saturationStart = -5.0f, saturationEnd = 5.0f;
    static constexpr int saturationPoints = 128;

    SaturatingFilter();

    /** Sizes and clears the per-channel state and returns to mode 0 with the default drive. */
    void prepare (float sampleRate, int numChannels);

    /** A mode equal to the current one keeps the states (no click); any real change clears them. */
    void setMode (int newMode) noexcept;
    int getMode() const noexcept { return mode; }

    /** d in 0..1 (the voice passes its drive parameter once per block). */
    void setDrive (float d) noexcept;

    /** Clears every channel's five stage states. */
    void clear() noexcept;

    /** One sample of one channel; `channel` must be below the count given to prepare(). */
    float tick (float x, float cutoffHz, float resonance, int channel) noexcept
    {
        return tickAtPole (x, poleOf (cutoffHz), resonance, channel);
    }

    /** tick with the pole already taken from poleOf. */
    float tickAtPole (float x, float pole, float resonance, int channel) noexcept
    {
        return tickWith (x, pole, resonance, channelStates[(size_t) channel]);
    }

    /** One sample of channels 0 and 1 at one cutoff (prepared for two channels), in place. */
    void tickStereo (float& left, float& right, float cutoffHz, float resonance) noexcept
    {
        tickStereoAtPole (left, right, poleOf (cutoffHz), resonance);
    }

    /** The stages' pole for a cutoff; taken ahead of the samples, it keeps the exponential off the
        recurrence (and lets SaturatingFilter4 run the same pole). */
    float poleOf (float cutoffHz) const noexcept { return portableExp (cutoffHz * frequencyFactor); }

    /** tickStereo with the pole already taken from poleOf. */
    void tickStereoAtPole (float& left, float& right, float pole, float resonance) noexcept
    {
        left = tickWith (left, pole, resonance, channelStates[0]);
        right = tickWith (right, pole, resonance, channelStates[1]);
    }

    /** The level compensation of the drive law: falls as the drive rises. */
    static float driveCompensation (float drive) noexcept;

    float inputDrive = 1.2f;       // k0
    float feedbackDrive = 1.008f;  // k4
    float inputGain = 1.0f;        // k8
    float feedbackGain = 1.0f;     // k12
    float feedbackCompensation = 0.5f;
    std::vector<std::array<float, 5>> channelStates;
    std::array<float, 5> outputMix {};
    juce::dsp::LookupTableTransform<float> tanhTable;
    float frequencyFactor = 0.0f;
    int mode = 0;

private:
    void applyMode (int newMode) noexcept;

    float tickWith (float x, float e, float resonance, std::array<float, 5>& s) const noexcept
    {
        const float a = (1.0f - e) * (3.0f / 13.0f);
        const float b = (1.0f - e) * (10.0f / 13.0f);

        const float u = saturate (inputDrive * x) * inputGain;
        const float n0 = u - 4.0f * resonance * (saturate (feedbackDrive * s[4]) * feedbackGain - feedbackCompensation * u);
        const float n1 = a * s[0] + e * s[1] + b * n0;
        const float n2 = a * s[1] + e * s[2] + b * n1;
        const float n3 = a * s[2] + e * s[3] + b * n2;
        const float n4 = a * s[3] + e * s[4] + b * n3;

        s = { n0, n1, n2, n3, n4 };

        return outputMix[0] * n0 + outputMix[1] * n1 + outputMix[2] * n2 + outputMix[3] * n3 + outputMix[4] * n4;
    }

    float saturate (float v) const noexcept
    {
        // Written so that NaN lands on a table end instead of indexing outside the table.
        return tanhTable.processSampleUnchecked (std::max (saturationStart, std::min (saturationEnd, v)));
    }
};

} // namespace veltora
