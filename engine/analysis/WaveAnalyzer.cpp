#include "engine/analysis/WaveAnalyzer.h"

#include "engine/analysis/WorkerThreads.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

bool WaveAnalyzer::shouldStop() noexcept
{
    if (stopRequested.load (std::memory_order_relaxed))
    {
        stopRequested.store (false);
        return true;
    }
    return cancelFlag != nullptr && cancelFlag->load (std::memory_order_relaxed);
}

bool WaveAnalyzer::isBelowSilenceFloor (float level) noexcept
{
    static const float floorGain = std::pow (10.0f, silenceFloorDb / 20.0f);
    return ! (level >= floorGain);
}

/*  Preparation: the recording is normalised to its peak, high-passed at 60 Hz to remove rumble
    and offset, and gated by the level of a 5 kHz low-passed copy followed by a one-pole power
    follower (r += k (y^2 / r - r), a 50 ms time constant). Only high-passed samples whose follower
    level is above the gate are kept, so silences and breaths fall out and the tones that remain
    are joined end to end. */
std::optional<std::vector<float>> WaveAnalyzer::prepare (float* source, int numSamples, float sampleRate,
                                                         float highPassHz, float gateDb, float lowPassHz)
{
    enterStage ("prepare");
    lastLevel = 0.0f;
    std::vector<float> gated;
    if (source == nullptr || numSamples <= 0 || ! (sampleRate > 0.0f))
        return gated;

    // The passes over the whole recording run in parts with a poll after each, so a cancel of a
    // long file is seen within a part (the gate below polls every sample).
    constexpr int part = 65536;
    const auto eachPart = [&] (auto&& work) {
        for (int start = 0; start < numSamples; start += part)
        {
            work (start, std::min (part, numSamples - start));
            if (shouldStop())
                return false;
        }
        return true;
    };

    // (a sample that is not a number is passed over, as the peak always passed it over)
    float lowest = std::numeric_limits<float>::infinity(), highest = -lowest;
    double sum = 0.0;
    int64_t summed = 0;
    if (! eachPart ([&] (int start, int n) {
            for (int i = start; i < start + n; ++i)
            {
                const float x = source[i];
                lowest = std::min (lowest, x);
                highest = std::max (highest, x);
                if (std::isfinite (x))
                {
                    sum += (double) x;
                    ++summed;
                }
            }
        }))
        return std::nullopt;
    const float peak = std::max (-lowest, highest);

    // An all-zero or nearly silent recording has nothing to normalise: brought up to full scale, its
    // dither would pass the gate and be cut into cycles of noise. It is judged without its DC offset,
    // which the high-pass removes anyway: a muted input with a small offset is as silent as one
    // without, while a quiet note riding on the same offset is not.
    const auto mean = summed > 0 ? (float) (sum / (double) summed) : 0.0f;
    lastLevel = std::max (highest - mean, mean - lowest);
    if (isBelowSilenceFloor (lastLevel) || ! std::isfinite (peak))
        return gated;

    const float scale = 1.0f / peak;
    juce::IIRFilter highPass;
    highPass.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, highPassHz));
    highPass.reset();
    if (! eachPart ([&] (int start, int n) {
            for (int i = start; i < start + n; ++i)
                source[i] = i < 10 ? 0.0f : source[i] * scale;
            highPass.processSamples (source + start, n);   // keeps its state from part to part
        }))
        return std::nullopt;

    // the low-pass stays below Nyquist at low rates (it is 5 kHz from about 11 kHz up)
    juce::IIRFilter lowPass;
    lowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate,
                                                                 std::min (lowPassHz, 0.45f * sampleRate)));
    lowPass.reset();

    const double k = (1.0 - std::exp (-1.0 / (0.05 * (double) sampleRate))) * 0.5;
    const float gate = std::pow (10.0f, gateDb / 20.0f);
    // the follower starts at, and never falls below, this level: long digital silence would
    // otherwise decay it to 0 (flushed denormals) and the next division would give NaN
    constexpr float followerFloor = 1.0e-7f;
    float r = followerFloor;

    gated.reserve ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = source[i];
        const float y = lowPass.processSingleSampleRaw (x);
        r = (float) ((double) r + k * ((double) y * (double) y / (double) r - (double) r));
        if (! (r >= followerFloor))
            r = followerFloor;
        if (r > gate)
            gated.push_back (x);

        if (shouldStop())
            return std::nullopt;
    }

    // not shrunk: copying a long signal would be another long wait, and the reserved memory beyond
    // the kept samples was never touched
    return gated;
}

/*  Pitch tracking: a magnitude spectrum every hop, tilted by (1 - j / 4096)^2 so that low bins
    win over their harmonics and cut above the highest pitch; the strongest bin is the first guess.
    Sub-harmonics (f0 / 2 .. f0 / 5, not below minHz) whose bin holds more than 5 % of the peak
    replace it, the lowest such one winning, which catches a strong second or third harmonic. */
std::vector<float> WaveAnalyzer::trackPitch (const std::vector<float>& gated, float sampleRate, float hop,
                                             float minHz, float maxHz)
{
    enterStage ("track");
    const int64_t n = (int64_t) gated.size();
    const float binWidth = sampleRate / (float) frameLength;
    const int64_t hopSamples = std::max<int64_t> (1, (int64_t) (hop * (float) frameLength));
    const int highestBin = (int) (maxHz / binWidth);
    constexpr int half = frameLength / 2;

    // one frame at 0 and one for every further start below n - frameLength
    std::vector<int64_t> starts;
    int64_t start = 0;
    do
    {
        starts.push_back (start);
        start += hopSamples;
    }
    while (start < n - frameLength);

    const int frames = (int) starts.size();
    std::vector<float> track ((size_t) frames, 0.0f);
    std::vector<uint8_t> done ((size_t) frames, 0);
    std::atomic<bool> stopSeen { false };

    // frames are independent, so contiguous ranges of them run on several threads
    auto trackFrames = [&] (int first, int end) {
        juce::dsp::FFT fft (frameOrder);
        std::vector<float> work ((size_t) (2 * frameLength));
        for (int f = first; f < end && ! stopSeen.load (std::memory_order_relaxed); ++f)
        {
            const int64_t s = starts[(size_t) f];
            // a signal shorter than a frame is padded with silence
            std::fill (work.begin(), work.end(), 0.0f);
            const int64_t available = std::max<int64_t> (0, std::min<int64_t> (frameLength, n - s));
            std::copy (gated.begin() + s, gated.begin() + s + available, work.begin());
            fft.performFrequencyOnlyForwardTransform (work.data());

            for (int j = 1; j < half; ++j)
            {
                const float tilt = 1.0f - (float) j / (float) half;
                work[(size_t) j] = j > highestBin ? 0.0f : work[(size_t) j] * tilt * tilt;
            }

            int peakBin = 0;
            float peak = work[0];
            for (int j = 1; j < half; ++j)
                if (work[(size_t) j] > peak)
                {
                    peak = work[(size_t) j];
                    peakBin = j;
                }

            const float f0 = (float) peakBin * binWidth;
            float pitch = f0;
            for (int j = 2; j <= 5; ++j)
            {
                const float u = f0 / (float) j;
                if (u < minHz)
                    break;
                const int bin = std::min (half - 1, (int) (u / binWidth));
                if (peak > 0.0f && work[(size_t) bin] / peak > 0.05f)
                    pitch = u;
            }

            track[(size_t) f] = juce::jlimit (minHz, maxHz, pitch);
            done[(size_t) f] = 1;

            if (stopRequested.load (std::memory_order_relaxed)
                || (cancelFlag != nullptr && cancelFlag->load (std::memory_order_relaxed)))
                stopSeen.store (true);
        }
    };

    const int hardware = (int) std::max (1u, std::thread::hardware_concurrency());
    const int threads = std::max (1, std::min ({ trackingThreads > 0 ? trackingThreads : std::min (hardware, 8),
                                                 frames / 32, 64 }));
    if (threads <= 1)
    {
        trackFrames (0, frames);
    }
    else
    {
        const auto trackShare = [&] (int t) {
            trackFrames ((int) ((int64_t) frames * t / threads), (int) ((int64_t) frames * (t + 1) / threads));
        };
        std::vector<std::thread> workers;
        const int started = WorkerThreads::start (workers, threads, trackShare, threadStarter);
        trackShare (0);
        // the shares of threads that could not be started
        for (int t = started + 1; t < threads; ++t)
            trackShare (t);
        for (auto& w : workers)
            w.join();
    }

    if (stopSeen.load())
    {
        // the track so far: the frames done without a gap from the start
        stopRequested.store (false);
        size_t prefix = 0;
        while (prefix < done.size() && done[prefix] != 0)
            ++prefix;
        track.resize (prefix);
    }
    return track;
}

/*  Extraction: one peak per period is placed by searching 1.5 periods from 0.3 periods after the
    previous peak (so the search cannot lock onto the same peak twice). Each peak is moved forward to
    the next falling zero crossing, interpolated between samples. Consecutive crossings closer than
    9 samples close no cycle; every other pair of crossings is one cycle, resampled to
    n = ceil(length) samples by linear interpolation and stored normalised to its own peak. */
std::optional<std::vector<WaveAnalyzer::Cycle>> WaveAnalyzer::extractWaves (const std::vector<float>& gated,
                                                                            float sampleRate)
{
    std::vector<Cycle> cycles;
    const int64_t n = (int64_t) gated.size();
    if (n <= 0 || ! (sampleRate > 0.0f))
        return cycles;

    const auto track = trackPitch (gated, sampleRate, 0.125f, 60.0f, 1200.0f);
    if (shouldStop())
        return std::nullopt;
    if (track.empty())
        return cycles;

    const int64_t trackLength = (int64_t) track.size();
    double meanPitch = 0.0;
    for (auto p : track)
        meanPitch += (double) p;
    meanPitch /= (double) trackLength;

    auto pitchAt = [&] (int64_t pos) {
        return track[(size_t) juce::jlimit<int64_t> (0, trackLength - 1, trackLength * pos / n)];
    };

    const float* s = gated.data();

    // peak picking
    enterStage ("peaks");
    std::vector<double> marks;
    int64_t pos = 0;
    if (n - (int64_t) (1.5 * (double) sampleRate / meanPitch) > 0)
    {
        int64_t window = 0;
        do
        {
            if (shouldStop())
                return std::nullopt;

            const float period = sampleRate / pitchAt (pos);
            window = (int64_t) (1.5 * (double) period);
            int64_t peakIndex = -1;
            if (pos + window < n)
            {
                float highest = -1.0f;
                for (int64_t k = pos; k < pos + window; ++k)
                    if (s[k] > highest)
                    {
                        highest = s[k];
                        peakIndex = k;
                    }
                if (peakIndex >= 0)
                    marks.push_back ((double) peakIndex);
            }

            // a window with no sample above -1 has no peak: move on from where the search was
            const int64_t from = peakIndex >= 0 ? peakIndex : pos;
            const int64_t next = (int64_t) ((double) from + (double) 0.3f * (double) period);
            pos = std::max (next, pos + 1);
        }
        while (pos < n - window);
    }

    // falling zero crossings, as one-based positions: m + t lies t of the way from sample m-1 to m
    enterStage ("crossings");
    for (auto& mark : marks)
    {
        int64_t m = (int64_t) mark;
        while (m < n && s[m] > 0.0f)
        {
            ++m;
            if (shouldStop())
                return std::nullopt;
        }

        if (m >= n)
        {
            std::printf ("END OF FILE\n");
            continue;
        }

        if (m == 0)
        {
            mark = 1.0;   // the very first sample has no predecessor: the crossing is on it
            continue;
        }

        const double a = s[m - 1], b = s[m];
        const double t = (a == 0.0 && b == 0.0) ? 0.5 : a / (a - b);
        mark = (double) m + t;
    }

    const int64_t numCrossings = (int64_t) marks.size();
    if (numCrossings < 4)
        return cycles;

    std::vector<int32_t> skip ((size_t) numCrossings, 1);
    int64_t closing = 0;
    for (int64_t i = 3; i < numCrossings; ++i)
    {
        skip[(size_t) i] = (marks[(size_t) i] - marks[(size_t) i - 1] < 9.0) ? 1 : 0;
        if (skip[(size_t) i] == 0)
            ++closing;
    }

    const int64_t wanted = closing - 2;
    if (wanted < 1)
        return cycles;

    enterStage ("resample");
    std::vector<float> values;
    for (int64_t i = 3; i < numCrossings - 1 && (int64_t) cycles.size() < wanted; ++i)
    {
        if (skip[(size_t) i] != 0)
            continue;

        const double a = marks[(size_t) i - 1];
        const double length = marks[(size_t) i] - a;
        const int count = (int) std::min<double> (std::ceil (length), (double) maxCycleLength + 1.0);
        if (count > maxCycleLength || count < 1)
            continue;
        const double step = length / count;

        values.resize ((size_t) count);
        float peak = 0.0f;
        for (int k = 0; k < count; ++k)
        {
            const double x = a + k * step;
            const int64_t q = (int64_t) x;
            const double f = x - (double) q;
            const float v = (q < 1 || q >= n) ? 0.0f
                                              : (float) ((1.0 - f) * (double) s[q - 1] + f * (double) s[q]);
            values[(size_t) k] = v;
            peak = std::max (peak, std::abs (v));
            if (shouldStop())
                return std::nullopt;
        }

        // a flat cycle has no level to restore: it is not a wave
        if (! (peak > 0.0f))
            continue;

        Cycle c;
        c.cycleLength = (float) count;
        c.frequency = sampleRate / (float) length;
        c.gain = 1.0f / peak;
        c.sourceIndex = (int32_t) cycles.size();
        c.samples.resize ((size_t) count);
        for (int k = 0; k < count; ++k)
            c.samples[(size_t) k] = (int16_t) (values[(size_t) k] / peak * 32767.0f);
        cycles.push_back (std::move (c));

        if (cycles.size() == 1)
            enterStage ("resampling");
    }

    return cycles;
}
