/*
 * Checks PhaseAligner's search for the rotation offset at which a cycle best matches a reference,
 * and the in-place rotation of whole sequences of cycles. Single-thread, multi-thread and
 * baseline-instruction aligners must all return exactly what the static findRotationReference
 * returns. The inputs are shaped cycles from makeCycle and fully random samples, and the tests
 * cover ties, unequal lengths, cancellation and thread starts that fail.
 */
#include "engine/analysis/PhaseAligner.h"
#include "support/FailingThreadStarter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
    // a cycle with a few harmonics and a little noise, so that costs rarely tie
    std::vector<int16_t> makeCycle (int n, double phase, std::mt19937& rng, double noise)
    {
        // The noise level is a standard deviation; with 0 the cycle is the same on every call for
        // a given n and phase.
        std::normal_distribution<double> jitter (0.0, noise);
        std::vector<int16_t> s ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const double p = 2.0 * juce::MathConstants<double>::pi * ((double) i / n + phase);
            const double v = 0.6 * std::sin (p) + 0.25 * std::sin (2 * p + 0.4) + 0.1 * std::sin (5 * p) + jitter (rng);
            // A sample is scaled by 30000 and clamped to ±32767, so noise on top of the peaks
            // cannot overflow int16.
            s[(size_t) i] = (int16_t) juce::jlimit (-32767.0, 32767.0, v * 30000.0);
        }
        return s;
    }
}

TEST (PhaseAligner, FastSearchMatchesThePlainSearch)
{
    // (wave length, reference length): equal lengths take the whole-step path, others the
    // interpolating one; tiny and odd sizes exercise the leftovers of the vector lanes
    const std::pair<int, int> sizes[] = { { 1, 1 }, { 2, 3 }, { 3, 2 }, { 5, 5 }, { 7, 9 }, { 101, 101 },
                                          { 101, 102 }, { 102, 101 }, { 100, 37 }, { 37, 100 },
                                          { 401, 401 }, { 401, 402 }, { 1000, 999 }, { 9000, 9000 } };
    std::mt19937 rng (1234);
    // All three aligners run the same search; the baseline one is limited to baseline
    // instructions, so its path differs from the other two.
    PhaseAligner single (1), threaded (4), baseline (1);
    baseline.setBaselineInstructionsOnly (true);

    for (auto [n, m] : sizes)
        for (double noise : { 0.0, 0.02 })
        {
            SCOPED_TRACE (juce::String (n) + " vs " + juce::String (m) + " noise " + juce::String (noise));
            // The wave is shifted by 0.37 of a cycle against the reference, so the search has a
            // real offset to find and not just 0.
            auto w = makeCycle (n, 0.37, rng, noise);
            auto r = makeCycle (m, 0.0, rng, noise);
            const int expected = PhaseAligner::findRotationReference (w.data(), n, r.data(), m);
            EXPECT_EQ (single.findRotation (w.data(), n, r.data(), m), expected);
            EXPECT_EQ (threaded.findRotation (w.data(), n, r.data(), m), expected);
            EXPECT_EQ (baseline.findRotation (w.data(), n, r.data(), m), expected);
        }
}

TEST (PhaseAligner, FastSearchMatchesThePlainSearchOnRandomPairs)
{
    std::mt19937 rng (42);
    std::uniform_int_distribution<int> length (1, 128);
    std::uniform_int_distribution<int> sample (-32768, 32767);
    PhaseAligner fast (3), baseline (1);
    baseline.setBaselineInstructionsOnly (true);
    for (int trial = 0; trial < 150; ++trial)
    {
        // Every third trial forces equal lengths, so the equal-length path is tested as well as
        // the unequal one.
        const int n = length (rng), m = trial % 3 == 0 ? n : length (rng);
        std::vector<int16_t> w ((size_t) n), r ((size_t) m);
        for (auto& v : w) v = (int16_t) sample (rng);
        for (auto& v : r) v = (int16_t) sample (rng);
        const int expected = PhaseAligner::findRotationReference (w.data(), n, r.data(), m);
        ASSERT_EQ (fast.findRotation (w.data(), n, r.data(), m), expected) << n << " " << m;
        ASSERT_EQ (baseline.findRotation (w.data(), n, r.data(), m), expected) << n << " " << m;
    }
}

TEST (PhaseAligner, TiesKeepTheEarliestOffset)
{
    // a constant wave matches equally at every offset
    std::vector<int16_t> w (64, 1000), r (64, 1000);
    PhaseAligner threaded (4);
    // Every offset costs the same here, so both searches must settle on offset 0.
    EXPECT_EQ (threaded.findRotation (w.data(), 64, r.data(), 64), 0);
    EXPECT_EQ (PhaseAligner::findRotationReference (w.data(), 64, r.data(), 64), 0);

    // two periods in the wave: offsets 0 and n/2 cost the same
    std::mt19937 rng (5);
    auto half = makeCycle (50, 0.2, rng, 0.0);
    std::vector<int16_t> twice (half);
    twice.insert (twice.end(), half.begin(), half.end());
    // The doubled cycle matched against itself costs the same at offsets 0 and 50; the reference
    // search must pick 0, and the threaded one must agree.
    const int plain = PhaseAligner::findRotationReference (twice.data(), 100, twice.data(), 100);
    EXPECT_EQ (plain, 0);
    EXPECT_EQ (threaded.findRotation (twice.data(), 100, twice.data(), 100), 0);
}

TEST (PhaseAligner, RotatedCopyIsRotatedBack)
{
    std::mt19937 rng (7);
    for (int n : { 64, 101, 401 })
    {
        SCOPED_TRACE (n);
        auto original = makeCycle (n, 0.0, rng, 0.01);
        auto rotated = original;
        PhaseAligner::rotate (rotated.data(), n, n - 10);   // rotated[t] = original[t - 10]

        std::vector<PhaseAligner::Cycle> cycles { { rotated.data(), n } };
        PhaseAligner::Cycle reference { original.data(), n };
        PhaseAligner aligner (2);
        // alignSequence rotates each cycle in place toward the reference, so undoing the 10-sample
        // shift restores the original exactly.
        aligner.alignSequence (cycles, &reference, nullptr);

        // n (j / n) == j holds for these sizes and offsets, so the rotation is exact
        EXPECT_EQ (rotated, original);
    }
}

TEST (PhaseAligner, SequenceWithoutReferenceKeepsTheFirstAndStopsOnCancel)
{
    std::mt19937 rng (9);
    std::vector<std::vector<int16_t>> store;
    for (int k = 0; k < 4; ++k)
        store.push_back (makeCycle (80, 0.1 * k, rng, 0.0));
    auto untouched = store;

    std::vector<PhaseAligner::Cycle> cycles;
    for (auto& s : store)
        cycles.push_back ({ s.data(), 80 });

    // Cancellation is requested before the call starts.
    std::atomic<bool> cancel { true };
    PhaseAligner aligner (1);
    aligner.alignSequence (cycles, nullptr, &cancel);   // stops after wave 0, which stays
    EXPECT_EQ (store, untouched);

    // Without a reference the first cycle is left as it was, while cycles 1 and 3, built at other
    // phases, are rotated.
    aligner.alignSequence (cycles, nullptr, nullptr);
    EXPECT_EQ (store[0], untouched[0]);
    EXPECT_NE (store[1], untouched[1]);
    EXPECT_NE (store[3], untouched[3]);
}

TEST (PhaseAligner, SearchFallsBackToFewerThreadsWhenTheSystemHasNoMore)
{
    // a thread that cannot be started must not end the host: fewer threads share the search
    std::mt19937 rng (7);
    const auto w = makeCycle (3000, 0.61, rng, 0.02);
    const auto r = makeCycle (2999, 0.0, rng, 0.02);
    const int expected = PhaseAligner::findRotationReference (w.data(), 3000, r.data(), 2999);
    for (int allowed : { 0, 2 })
    {
        // The thread starter lets only the given number of extra threads start; an aligner asked
        // for 6 ends up with 1 plus that number and must still match the reference result.
        PhaseAligner aligner (6, failingThreadStarter (allowed));
        EXPECT_EQ (aligner.getNumThreads(), 1 + allowed);
        EXPECT_EQ (aligner.findRotation (w.data(), 3000, r.data(), 2999), expected) << allowed;
    }
}
