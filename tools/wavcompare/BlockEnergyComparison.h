#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Compares a rendering with a reference rendering block by block, by energy.

    In every block of 512 sample frames the energy of the difference (all channels) must stay a given
    number of dB below the reference block's energy, or below -140 dBFS (mean square 1e-14 per frame)
    where the reference block is silent or nearly so. A difference in the last bits of the rounding
    stays far below either limit even where a filter or an oscillator's phase carries it on, while a
    wrong formula, a lost sample or a missing stage shows at -60 dB or above in the blocks it touches;
    a bound on the largest sample instead would have to grow with the level. */
class BlockEnergyComparison
{
public:
    static constexpr int blockLength = 512;
    static constexpr double silentMeanSquare = 1.0e-14; // -140 dBFS
    static constexpr double defaultBoundDb = 100.0;

    struct Result
    {
        bool passed = true;
        int failedBlocks = 0;
        int worstBlock = -1;            // the block with the smallest margin; -1 for an empty rendering
        double worstMarginDb = 0.0;     // how far its error stays inside its limit (negative: beyond it)
        double worstErrorDb = 0.0;      // its error energy against the reference block's, or in dBFS if silent
        bool worstBlockSilent = false;  // the limit there was the silence floor
    };

    /** Both buffers must have the same channel count and length. */
    static Result compare (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& other,
                           double boundDb = defaultBoundDb);
};
