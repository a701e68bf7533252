#pragma once

#include "engine/dsp/Biquad4.h"
#include "engine/dsp/Float4Smoother.h"

namespace veltora
{

/** The reverb's pre- and post-equaliser: one biquad design run in all four lanes, whose frequency,
    Q and gain glide over 256 samples when a character changes them. The coefficients are redesigned
    only while something glides; bypass fades a peak design to flat instead of switching abruptly. */
class ReverbEqualiser
{
public:
    enum Type { highPass = 0, lowShelf, peak, highShelf, lowPass, numTypes };
    static constexpr int rampLength = 256;

    ReverbEqualiser();

    void prepare (float sampleRate) noexcept;

    /** Audio thread. A type change redesigns at the next sample; frequency, Q and gain glide. */
    void setSettings (int type, float frequencyHz, float q, float gainDecibels, bool bypass) noexcept;

    /** Clears the filter state; the glides jump to their ends. */
    void reset() noexcept;

    Float4 process (Float4 x) noexcept
    {
        if (needsDesign || frequency.isRamping() || quality.isRamping() || gain.isRamping() || bypassGain.isRamping())
            redesign();
        return filter.process (x);
    }

private:
    void redesign() noexcept;

    Biquad4 filter;
    Float4Smoother frequency, quality, gain, bypassGain;
    float sampleRate = 44100.0f;
    int type = peak;
    bool bypass = false;
    bool needsDesign = true;
    // the settings last applied, so that only a real change starts a glide
    float lastFrequency = 1000.0f, lastQ = 0.1f, lastGainDb = 1.0f;
    int lastType = lowPass;
    bool lastBypass = false;
    bool firstSettings = true;
};

} // namespace veltora
