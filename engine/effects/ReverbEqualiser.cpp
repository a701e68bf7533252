/*
 * Runs one biquad in four lanes whose frequency, Q and gain follow smoothed targets. setSettings
 * only clamps the settings, starts glides for values that changed and flags a redesign for a type
 * or bypass change; the redesign itself happens inside process, once per sample while any smoother
 * ramps or the flag is set. prepare, reset and the constructor also flag a redesign, so new
 * settings take effect at the next processed sample.
 */
#include "engine/effects/ReverbEqualiser.h"

#include "engine/dsp/BiquadDesigns.h"

#include <algorithm>
#include <cmath>

namespace veltora
{

ReverbEqualiser::ReverbEqualiser()
{
    // flat until the first settings arrive: a peak of gain 1
    frequency.setCurrentAndTarget (Float4 (1000.0f));
    quality.setCurrentAndTarget (Float4 (0.1f));
    gain.setCurrentAndTarget (Float4 (1.0f));
    bypassGain.setCurrentAndTarget (Float4 (1.0f));
    redesign();
}

void ReverbEqualiser::prepare (float newRate) noexcept
{
    // Rates below 44.1 kHz are raised to it, so a design never uses a lower rate.
    sampleRate = std::max (44100.0f, newRate);
    needsDesign = true;
    reset();
}

void ReverbEqualiser::setSettings (int newType, float frequencyHz, float q, float gainDecibels, bool newBypass) noexcept
{
    newType = std::clamp (newType, 0, numTypes - 1);
    // keep the design below Nyquist and the Q positive whatever the caller passes
    frequencyHz = std::clamp (std::isfinite (frequencyHz) ? frequencyHz : 1000.0f, 10.0f, 0.49f * sampleRate);
    q = std::clamp (std::isfinite (q) ? q : 0.7f, 0.01f, 100.0f);
    gainDecibels = std::clamp (std::isfinite (gainDecibels) ? gainDecibels : 0.0f, -48.0f, 48.0f);

    // The comparison is against the clamped values last applied, so repeating a setting starts no
    // new glide.
    if (frequencyHz != lastFrequency)
        frequency.setTargetWithLength (Float4 (frequencyHz), rampLength);
    if (q != lastQ)
        quality.setTargetWithLength (Float4 (q), rampLength);
    if (gainDecibels != lastGainDb)
        gain.setTargetWithLength (decibelsToGain (Float4 (gainDecibels)), rampLength);
    // firstSettings forces a design on the first call even if the type already equals lastType.
    if (newType != lastType || firstSettings)
        needsDesign = true;
    if (newBypass != lastBypass || firstSettings)
    {
        // switching the bypass on fades the present gain to flat; switching it off is immediate
        if (newBypass)
        {
            // The fade starts from the present linear gain, so a boost of +6 dB (about 2.0) glides
            // to 1 over rampLength samples instead of jumping flat.
            bypassGain.setCurrentAndTarget (gain.current);
            bypassGain.setTargetWithLength (Float4 (1.0f), rampLength);
        }
        needsDesign = true;
    }

    lastFrequency = frequencyHz;
    lastQ = q;
    lastGainDb = gainDecibels;
    lastType = type = newType;
    lastBypass = bypass = newBypass;
    firstSettings = false;
}

void ReverbEqualiser::reset() noexcept
{
    filter.reset();
    for (auto* s : { &frequency, &quality, &gain, &bypassGain })
        s->setCurrentAndTarget (s->target);
    needsDesign = true;
}

void ReverbEqualiser::redesign() noexcept
{
    const Float4 fs (sampleRate);
    const Float4 f = frequency.getNextValue();
    const Float4 q = quality.getNextValue();
    const Float4 g = gain.getNextValue();
    const Float4 flatGain = bypassGain.getNextValue();
    // Cleared before designing, so the next process designs again only while a smoother still
    // ramps.
    needsDesign = false;

    // In bypass the type and gain are ignored: frequency and Q shape a peak whose gain is the
    // bypass glide heading to 1.
    if (bypass)
    {
        filter.setCoefficients (makePeak (fs, f, q, flatGain));
        return;
    }

    switch (type)
    {
        // The Butterworth designs take only the frequency; Q and gain shape the shelves and the
        // peak.
        case highPass: filter.setCoefficients (makeButterworthHighPass (fs, f)); break;
        case lowShelf: filter.setCoefficients (makeLowShelf (fs, f, q, g)); break;
        case highShelf: filter.setCoefficients (makeHighShelf (fs, f, q, g)); break;
        case lowPass: filter.setCoefficients (makeButterworthLowPass (fs, f)); break;
        default: filter.setCoefficients (makePeak (fs, f, q, g)); break;
    }
}

} // namespace veltora
