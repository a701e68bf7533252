// Compares a rendering <b.wav> with a reference rendering <a.wav>, e.g. the Windows module's with the
// Linux module's.
// usage: veltora_wav_compare <a.wav> <b.wav> <tolerance> [--of-peak]
//        veltora_wav_compare <a.wav> <b.wav> --block-energy [dB]
// Passes (exit 0) when both have the same rate, channels and length, every sample is finite, and
// - sample by sample: no sample differs by more than the tolerance, linear full scale, or with --of-peak
//   a fraction of the first rendering's peak; prints the largest difference;
// - with --block-energy: in every block of 512 frames the difference's energy stays the given dB
//   (default 100) below the reference block's, or below -140 dBFS where that block is silent
//   (BlockEnergyComparison); prints the worst block and its margin.

#include "BlockEnergyComparison.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
std::unique_ptr<juce::AudioFormatReader> openWav (const char* path)
{
    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::FileInputStream> (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    if (! stream->openedOk())
        return nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.get(), true));
    if (reader != nullptr)
        stream.release();
    return reader;
}
} // namespace

int main (int argc, char** argv)
{
    const bool blockEnergy = (argc == 4 || argc == 5) && std::string (argv[3]) == "--block-energy";
    const bool ofPeak = ! blockEnergy && argc == 5 && std::string (argv[4]) == "--of-peak";
    const double boundDb = blockEnergy && argc == 5 ? std::atof (argv[4]) : BlockEnergyComparison::defaultBoundDb;
    if ((argc != 4 && ! ofPeak && ! blockEnergy) || ! (boundDb > 0.0))
    {
        std::fprintf (stderr, "usage: veltora_wav_compare <a.wav> <b.wav> <tolerance> [--of-peak]\n"
                              "       veltora_wav_compare <a.wav> <b.wav> --block-energy [dB]\n");
        return 2;
    }
    const double givenTolerance = blockEnergy ? 0.0 : std::atof (argv[3]);
    auto a = openWav (argv[1]);
    auto b = openWav (argv[2]);
    if (a == nullptr || b == nullptr)
    {
        std::fprintf (stderr, "cannot read %s\n", a == nullptr ? argv[1] : argv[2]);
        return 1;
    }
    if (a->sampleRate != b->sampleRate || a->numChannels != b->numChannels || a->lengthInSamples != b->lengthInSamples
        || a->lengthInSamples <= 0 || a->lengthInSamples > (1 << 26))
    {
        std::fprintf (stderr, "format differs: %g Hz %u ch %lld samples vs %g Hz %u ch %lld samples\n",
                      a->sampleRate, a->numChannels, (long long) a->lengthInSamples,
                      b->sampleRate, b->numChannels, (long long) b->lengthInSamples);
        return 1;
    }

    const int channels = (int) a->numChannels, length = (int) a->lengthInSamples;
    juce::AudioBuffer<float> bufA (channels, length), bufB (channels, length);
    a->read (&bufA, 0, length, 0, true, true);
    b->read (&bufB, 0, length, 0, true, true);

    double maxDiff = 0.0, peak = 0.0;
    long long worstAt = -1;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double x = bufA.getSample (ch, i), y = bufB.getSample (ch, i);
            if (! std::isfinite (x) || ! std::isfinite (y))
            {
                std::fprintf (stderr, "non-finite sample at channel %d, sample %d\n", ch, i);
                return 1;
            }
            peak = std::max (peak, std::abs (x));
            if (std::abs (x - y) > maxDiff)
            {
                maxDiff = std::abs (x - y);
                worstAt = i;
            }
        }

    if (blockEnergy)
    {
        const auto r = BlockEnergyComparison::compare (bufA, bufB, boundDb);
        const int blocks = (length + BlockEnergyComparison::blockLength - 1) / BlockEnergyComparison::blockLength;
        if (std::isinf (r.worstMarginDb))
        {
            std::printf ("identical: no block differs (%d blocks)\n", blocks);
            return 0;
        }
        std::printf ("%s: %d of %d blocks beyond the bound of %g dB; worst block %d (sample %d): error %.1f %s, "
                     "%.1f dB %s its limit\n",
                     r.passed ? "within the bound" : "BEYOND THE BOUND", r.failedBlocks, blocks, boundDb,
                     r.worstBlock, r.worstBlock * BlockEnergyComparison::blockLength, r.worstErrorDb,
                     r.worstBlockSilent ? "dBFS (reference block silent, limit -140 dBFS)" : "dB against the reference block",
                     std::abs (r.worstMarginDb), r.worstMarginDb >= 0.0 ? "inside" : "beyond");
        return r.passed ? 0 : 1;
    }

    const double tolerance = ofPeak ? givenTolerance * peak : givenTolerance;
    std::printf ("peak %.6g, largest difference %.3g (%.1f dBFS) at sample %lld, tolerance %.3g\n", peak, maxDiff,
                 maxDiff > 0.0 ? 20.0 * std::log10 (maxDiff) : -999.0, worstAt, tolerance);
    return maxDiff <= tolerance ? 0 : 1;
}
