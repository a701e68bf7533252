/*
 * Compares two renderings in blocks of blockLength frames. For each block it sums the reference's
 * energy and the difference's energy over all channels, then allows the larger of a share of the
 * reference energy and a silence floor. It counts failing blocks and keeps the block with the
 * smallest margin, along with its error level.
 */
#include "BlockEnergyComparison.h"

#include <algorithm>
#include <cmath>
#include <limits>

BlockEnergyComparison::Result BlockEnergyComparison::compare (const juce::AudioBuffer<float>& reference,
                                                              const juce::AudioBuffer<float>& other, double boundDb)
{
    jassert (reference.getNumChannels() == other.getNumChannels() && reference.getNumSamples() == other.getNumSamples());
    const int channels = std::min (reference.getNumChannels(), other.getNumChannels());
    const int length = std::min (reference.getNumSamples(), other.getNumSamples());
    // The energy share allowed by the bound; for example, 100 dB gives 1e-10 of the reference
    // block's energy.
    const double relativeLimit = std::pow (10.0, -boundDb / 10.0);

    Result result;
    double worstMargin = std::numeric_limits<double>::infinity();
    for (int start = 0, block = 0; start < length; start += blockLength, ++block)
    {
        // The last block may be shorter; a length of 1000 gives a second block of 488 frames.
        const int frames = std::min (blockLength, length - start);
        double referenceEnergy = 0.0, errorEnergy = 0.0;
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* r = reference.getReadPointer (ch, start);
            const float* o = other.getReadPointer (ch, start);
            for (int i = 0; i < frames; ++i)
            {
                const double d = (double) o[i] - (double) r[i];
                referenceEnergy += (double) r[i] * r[i];
                errorEnergy += d * d;
            }
        }

        // The floor grows with the frame count; 512 frames allow an error energy of 5.12e-12.
        const double floor = silentMeanSquare * frames;
        const double allowed = std::max (relativeLimit * referenceEnergy, floor);
        // NaN compares false: a non-finite difference fails its block
        const bool inside = errorEnergy <= allowed;
        // No error gives an infinite margin, which the caller reports as identical.
        const double margin = errorEnergy > 0.0 ? 10.0 * std::log10 (allowed / errorEnergy)
                                                : std::numeric_limits<double>::infinity();
        if (! inside)
        {
            result.passed = false;
            ++result.failedBlocks;
        }
        // The first block is always taken, ties keep the earlier block, and a NaN margin replaces
        // the current worst.
        if (result.worstBlock < 0 || ! (margin >= worstMargin))
        {
            worstMargin = margin;
            result.worstBlock = block;
            result.worstBlockSilent = floor >= relativeLimit * referenceEnergy;
            result.worstErrorDb = result.worstBlockSilent
                                      ? 10.0 * std::log10 (std::max (errorEnergy, 1.0e-300) / frames)
                                      : 10.0 * std::log10 (std::max (errorEnergy, 1.0e-300) / referenceEnergy);
        }
    }
    result.worstMarginDb = worstMargin;
    return result;
}
