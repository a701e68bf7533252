#pragma once

#include "engine/analysis/WorkerThreads.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/** The stages that turn a recording into single cycles: cleaning and gating, pitch tracking,
    and cutting at the zero crossing after each period's peak.

    Every stage polls `stopRequested` (and the owner's cancel flag, when one is attached) in its
    inner loops; a stage that sees the stop request clears it and gives up. */
class WaveAnalyzer
{
public:
    /** One cut cycle, resampled to whole samples and normalised to its own peak. */
    struct Cycle
    {
        float cycleLength = 0.0f;     // n, a whole number of samples
        float frequency = 0.0f;       // rate / exact distance between the two crossings
        float gain = 0.0f;            // 1 / peak of the source cycle
        int32_t sourceIndex = 0;      // ordinal among the cycles made
        std::vector<int16_t> samples;
    };

    static constexpr int frameOrder = 13;
    static constexpr int frameLength = 1 << frameOrder;
    static constexpr int minGatedLength = 1024;
    /** Cycles longer than this are not single cycles of anything playable; they are dropped. */
    static constexpr int maxCycleLength = 8192;
    /** A recording whose loudest sample, its DC offset aside, lies below this holds nothing to
        analyse: far below any real recording, it is digital silence or the dither of a muted input
        (about -90 dBFS), and normalised its noise would pass the gate as if it were sound. A real
        instrument recorded quietly (-40 dBFS) is well above it. */
    static constexpr float silenceFloorDb = -70.0f;
    /** True for a level below silenceFloorDb, or one that is not a number. */
    static bool isBelowSilenceFloor (float level) noexcept;

    std::atomic<bool> stopRequested { false };

    /** How many threads share the pitch tracking's frames; 0 picks from the machine's cores. */
    void setTrackingThreads (int threads) noexcept { trackingThreads = threads; }
    /** How the tracking's helper threads are started (std::thread unless a test fails them); the
        frames of a thread that cannot be started are tracked by the calling thread. */
    void setThreadStarter (WorkerThreads::Starter starter) { threadStarter = std::move (starter); }

    /** Lets the stages also stop on the owner's cancel flag (which they never clear). */
    void setCancelFlag (const std::atomic<bool>* flag) noexcept { cancelFlag = flag; }

    /** Called when a stage starts ("prepare", "track", "peaks", "crossings", "resample"); a seam
        for tests that cancel at a given stage. */
    std::function<void (const char* stage)> onStage;
    /** Called as the file's read polls for a stop before each of its blocks (AudioFileReader::readBlock
        samples); a seam for tests that count how far a cancelled read went. */
    std::function<void()> onReadBlock;

    /** How far the recording `prepare` was last given strays from its mean (its DC offset) at its
        loudest, before it was normalised: the level judged against silenceFloorDb. */
    float getLastLevel() const noexcept { return lastLevel; }

    /** Normalises `source` in place, high-passes it, and keeps the samples whose low-passed level
        passes the gate: none of them when, its DC offset aside, its loudest sample is below
        silenceFloorDb. None when stopped. */
    std::optional<std::vector<float>> prepare (float* source, int numSamples, float sampleRate,
                                               float highPassHz, float gateDb, float lowPassHz);

    /** One pitch per frame of 8192 samples, `hop` of a frame apart, clamped to minHz..maxHz.
        On a stop, the track so far. */
    std::vector<float> trackPitch (const std::vector<float>& gated, float sampleRate, float hop,
                                   float minHz, float maxHz);

    /** The cycles of the gated signal; none when stopped, empty when there are too few. */
    std::optional<std::vector<Cycle>> extractWaves (const std::vector<float>& gated, float sampleRate);

    /** The poll of every stage: true once a stop was requested (the request is cleared) or while
        the owner's cancel flag is set. */
    bool shouldStop() noexcept;

private:
    void enterStage (const char* name) { if (onStage) onStage (name); }

    const std::atomic<bool>* cancelFlag = nullptr;
    float lastLevel = 0.0f;
    int trackingThreads = 0;
    WorkerThreads::Starter threadStarter;
};
