#pragma once

#include "engine/analysis/WorkerThreads.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/** Finds the rotation of a single cycle that best matches a reference cycle, and aligns a
    sequence of cycles each to the one before it.

    The matching compares every start offset of the wave against the whole reference (mean
    absolute difference of the wave read by linear interpolation at the reference's sample
    positions); the earliest offset of least cost wins. `findRotationReference` is the plain
    form; `findRotation` gives exactly the same answer faster (vector lanes over candidate
    offsets, and the candidates split across worker threads for long cycles). */
class PhaseAligner
{
public:
    /** A view of one cycle's samples (full scale 32767). */
    struct Cycle
    {
        int16_t* samples = nullptr;
        int numSamples = 0;
    };

    /** @param maxThreads how many threads (including the caller's) may share one wave's search;
               0 picks from the machine's cores. Fewer share it when the system cannot start
               them all (`starter` makes them, std::thread unless a test fails them). */
    explicit PhaseAligner (int maxThreads = 0, const WorkerThreads::Starter& starter = {});
    ~PhaseAligner();

    /** The amount c to rotate the wave by (new sample t = old sample (t + c) mod n). */
    int findRotation (const int16_t* wave, int n, const int16_t* reference, int m);
    static int findRotationReference (const int16_t* wave, int n, const int16_t* reference, int m);

    static void rotate (int16_t* samples, int n, int amount);

    /** How many threads (the caller's included) share one search. */
    int getNumThreads() const noexcept { return numThreads; }

    /** Makes findRotation use the plain search (for measuring what the fast one saves). */
    void setPlainSearch (bool plain) noexcept { plainSearch = plain; }
    /** Keeps the fast search to the instructions every x86-64 processor has. */
    void setBaselineInstructionsOnly (bool baseline) noexcept { forceBaseline = baseline; }

    /** Aligns cycles[0] to `reference` (when given; otherwise cycles[0] stays as it is), then
        every further cycle to the one before it, after that one's own rotation. Stops after any
        wave once `cancel` is set. */
    void alignSequence (const std::vector<Cycle>& cycles, const Cycle* reference,
                        const std::atomic<bool>* cancel);

    /** Cost of a candidate offset: the double sum of single-precision absolute differences. */
    struct Best
    {
        double cost;
        int offset;
    };

private:
    void prepareFloats (const int16_t* wave, int n, const int16_t* reference, int m);
    Best searchRange (int n, int m, int firstOffset, int endOffset) const;
    void runOnWorkers (int chunks, const std::function<void (int)>& job);
    void workerLoop (int index);

    std::vector<float> waveFloats;        // n + 1 values, the last a copy of the first
    std::vector<float> waveTwice;         // 2n values for the whole-step path
    std::vector<float> referenceFloats;   // m values

    bool plainSearch = false;
    bool forceBaseline = false;
    int numThreads = 1;
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable wake, done;
    const std::function<void (int)>* currentJob = nullptr;
    uint64_t jobGeneration = 0;
    int jobsLeft = 0;
    int jobChunks = 0;
    bool quitting = false;
};
