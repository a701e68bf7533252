/*
 * Finds the start offset at which a wave cycle, read by linear interpolation, best matches a
 * reference cycle, and rotates cycles by that amount. findRotation first converts both cycles to
 * floats in member buffers (prepareFloats), then searchRange scores a contiguous range of offsets:
 * SSE2 four lanes at a time, an eight-lane AVX2 routine when the processor has it, and the scalar
 * costOf for whatever is left over. Long searches are cut into ranges that runOnWorkers hands to
 * the threads started in the constructor; these wait on a generation counter under one mutex,
 * while the caller runs range 0 itself. findRotationReference is the independent scalar form that
 * the fast search has to match, and alignSequence chains the searches along a list of cycles.
 */
#include "engine/analysis/PhaseAligner.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 // With SSE2 available (or an MSVC x64 build), searchRange has its vector paths. Otherwise every
 // offset goes through costOf.
 #define VELTORA_ALIGN_SSE2 1
#else
 #define VELTORA_ALIGN_SSE2 0
#endif

// a second build of the interpolating search for processors with AVX2 (chosen at run time)
#if VELTORA_ALIGN_SSE2 && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #include <immintrin.h>
 // The AVX2 routine relies on __attribute__((target)) and __builtin_cpu_supports, so it exists
 // only for GCC or Clang on x86.
 #define VELTORA_ALIGN_AVX2 1
#else
 #define VELTORA_ALIGN_AVX2 0
#endif

/*  How the search stays exact while being fast.

    The cost of offset j is sum over k of |W(x_k) - R[k]| / m, every term in single precision and
    the sum in double, with x_0 = n (j / n) and x advancing by n / m modulo n. The vector path runs
    four offsets side by side with exactly the scalar operations per lane (double positions,
    truncation, float interpolation, double accumulation), so every lane's sum is bit-identical to
    the scalar one.

    When the two cycles have equal length the step is exactly 1, and for the (usual) offsets with
    n (j / n) == j every position is a whole number: each term is then a plain difference of two
    samples. Those terms are multiples of 2^-38 (samples are k / 32767 in float) below 2, so for
    cycles of up to 8192 samples every partial sum is exact in double and the order of summation
    does not matter: the path sums contiguous lanes in any order and still gives the same result.

    Candidate offsets are independent, so long cycles split them into contiguous ranges on worker
    threads; the ranges are merged in order keeping the strictly smaller cost, which is the same
    earliest-offset tie-break as the plain search. */

namespace
{
    // Above this length, equal-length cycles take the interpolating path instead, so the reordered
    // whole-step sums are used only where they stay exact.
    constexpr int maxWholeStepLength = 8192;
    // Searches with n × m below this stay on the caller's thread. For example, n = m = 256 reaches
    // 65536 and may be split, while 255 × 256 may not.
    constexpr int64_t minWorkForThreads = 1 << 16;

    // 32767 maps to 1.0 and -32768 to slightly below -1.0.
    inline float sampleValue (int16_t s) noexcept { return (float) s / 32767.0f; }

    // the plain per-offset cost on prepared floats (wave has n + 1 entries)
    double costOf (const float* wave, int n, const float* reference, int m, double step, int j) noexcept
    {
        // The start is written as n × (j / n) rather than j, and every path uses this same
        // expression, so their lanes begin at bit-identical positions.
        double x = (double) n * ((double) j / (double) n);
        double sum = 0.0;
        for (int k = 0; k < m; ++k)
        {
            // After the wrap below, x stays under n, so i + 1 reaches at most the copy of sample 0
            // held at wave[n]. That copy stands in for the reference's (i + 1) % n.
            const int i = (int) x;
            const float f = (float) (x - (double) i);
            const float term = std::abs (wave[i] * (1.0f - f) + wave[i + 1] * f - reference[k]);
            sum += (double) term;
            // step = n / m is at most n, so x + step stays below 2n and a single subtraction wraps
            // it. For values in [n, 2n) that subtraction is exact, just as std::fmod is in the
            // reference, so both give the same bits.
            x += step;
            if (x >= (double) n)
                x -= (double) n;
        }
        return sum;
    }

#if VELTORA_ALIGN_AVX2
    bool hasAvx2() noexcept
    {
        // The CPU query runs once, on first use. Later calls only read the cached flag.
        static const bool available = __builtin_cpu_supports ("avx2");
        return available;
    }

    // sums of eight offsets j .. j + 7 on the interpolating path; per lane the very operations of
    // costOf (double positions, truncation, float terms, double sums), without fused multiplies
    __attribute__ ((target ("avx2")))
    void interpolatedSums8 (const float* w, int n, const float* r, int m, double step, int j, double* sums) noexcept
    {
        // Each lane starts from the same n × (o / n) expression that costOf uses.
        auto start = [n] (int o) { return (double) n * ((double) o / (double) n); };
        __m256d xa = _mm256_setr_pd (start (j), start (j + 1), start (j + 2), start (j + 3));
        __m256d xb = _mm256_setr_pd (start (j + 4), start (j + 5), start (j + 6), start (j + 7));
        __m256d sa = _mm256_setzero_pd(), sb = _mm256_setzero_pd();
        const __m256d size = _mm256_set1_pd ((double) n);
        const __m256d stepV = _mm256_set1_pd (step);
        const __m128 one = _mm_set1_ps (1.0f);
        // Clearing the sign bit (andnot with -0.0f) gives the float absolute value, matching
        // std::abs on each term.
        const __m128 signMask = _mm_set1_ps (-0.0f);

        for (int k = 0; k < m; ++k)
        {
            const __m128 ref = _mm_set1_ps (r[k]);

            // Truncation toward zero equals the scalar (int) x, because positions are never
            // negative.
            const __m128i ia = _mm256_cvttpd_epi32 (xa);
            // The fraction is taken in double and only then rounded to float, matching (float) (x
            // - i) in costOf.
            const __m128 fa = _mm256_cvtpd_ps (_mm256_sub_pd (xa, _mm256_cvtepi32_pd (ia)));
            alignas (16) int qa[4];
            // The indices go through memory so that each lane reads w[i] and w[i + 1] with
            // ordinary scalar loads.
            _mm_store_si128 ((__m128i*) qa, ia);
            const __m128 a0 = _mm_setr_ps (w[qa[0]], w[qa[1]], w[qa[2]], w[qa[3]]);
            const __m128 a1 = _mm_setr_ps (w[qa[0] + 1], w[qa[1] + 1], w[qa[2] + 1], w[qa[3] + 1]);
            // The operand order matches costOf: wave[i] × (1 - f) plus wave[i + 1] × f, and only
            // then minus the reference.
            __m128 ta = _mm_add_ps (_mm_mul_ps (a0, _mm_sub_ps (one, fa)), _mm_mul_ps (a1, fa));
            ta = _mm_andnot_ps (signMask, _mm_sub_ps (ta, ref));
            // Each float term is widened to double before it is added, just as costOf does.
            sa = _mm256_add_pd (sa, _mm256_cvtps_pd (ta));

            const __m128i ib = _mm256_cvttpd_epi32 (xb);
            const __m128 fb = _mm256_cvtpd_ps (_mm256_sub_pd (xb, _mm256_cvtepi32_pd (ib)));
            alignas (16) int qb[4];
            _mm_store_si128 ((__m128i*) qb, ib);
            const __m128 b0 = _mm_setr_ps (w[qb[0]], w[qb[1]], w[qb[2]], w[qb[3]]);
            const __m128 b1 = _mm_setr_ps (w[qb[0] + 1], w[qb[1] + 1], w[qb[2] + 1], w[qb[3] + 1]);
            __m128 tb = _mm_add_ps (_mm_mul_ps (b0, _mm_sub_ps (one, fb)), _mm_mul_ps (b1, fb));
            tb = _mm_andnot_ps (signMask, _mm_sub_ps (tb, ref));
            sb = _mm256_add_pd (sb, _mm256_cvtps_pd (tb));

            xa = _mm256_add_pd (xa, stepV);
            xb = _mm256_add_pd (xb, stepV);
            // The compare mask subtracts n only in lanes that reached n. This is the vector form
            // of costOf's conditional wrap.
            xa = _mm256_sub_pd (xa, _mm256_and_pd (_mm256_cmp_pd (xa, size, _CMP_GE_OQ), size));
            xb = _mm256_sub_pd (xb, _mm256_and_pd (_mm256_cmp_pd (xb, size, _CMP_GE_OQ), size));
        }
        _mm256_storeu_pd (sums, sa);
        _mm256_storeu_pd (sums + 4, sb);
    }
#endif
}

PhaseAligner::PhaseAligner (int maxThreads, const WorkerThreads::Starter& starter)
{
    const int cores = (int) std::max (1u, std::thread::hardware_concurrency());
    // With maxThreads at 0, the count is the machine's cores capped at 8, so 16 cores give 8. Any
    // request is then clamped to between 1 and 64.
    const int wanted = std::max (1, std::min (64, maxThreads <= 0 ? std::min (cores, 8) : maxThreads));
    // numThreads is the caller plus as many workers as WorkerThreads::start reports.
    numThreads = 1 + WorkerThreads::start (workers, wanted, [this] (int w) { workerLoop (w); }, starter);
}

PhaseAligner::~PhaseAligner()
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        // quitting is set under the lock so that no worker can check it and then miss the
        // notification.
        quitting = true;
    }
    wake.notify_all();
    for (auto& t : workers)
        t.join();
}

void PhaseAligner::workerLoop (int index)
{
    uint64_t seen = 0;
    for (;;)
    {
        const std::function<void (int)>* job = nullptr;
        {
            std::unique_lock<std::mutex> lock (mutex);
            // seen records the last generation handled, so spurious wakeups never run a job twice.
            wake.wait (lock, [&] { return quitting || jobGeneration != seen; });
            if (quitting)
                return;
            seen = jobGeneration;
            // A worker whose index is not below jobChunks has no share in this job. It goes back
            // to waiting without touching jobsLeft.
            if (index >= jobChunks)
                continue;
            // The pointer is copied under the lock. The function it points at lives in
            // runOnWorkers' caller until that call stops waiting on jobsLeft.
            job = currentJob;
        }

        (*job) (index);

        {
            std::lock_guard<std::mutex> lock (mutex);
            // Only the last chunk to finish wakes the caller.
            if (--jobsLeft == 0)
                done.notify_all();
        }
    }
}

void PhaseAligner::runOnWorkers (int chunks, const std::function<void (int)>& job)
{
    // chunks is clamped to between 1 and numThreads. A single chunk runs directly, with no locking
    // at all.
    chunks = std::max (1, std::min (chunks, numThreads));
    if (chunks == 1)
    {
        job (0);
        return;
    }

    {
        std::lock_guard<std::mutex> lock (mutex);
        currentJob = &job;
        jobChunks = chunks;
        // jobsLeft excludes chunk 0, which the caller runs itself below.
        jobsLeft = chunks - 1;
        // Bumping the generation is what lets the workers past their wait.
        ++jobGeneration;
    }
    wake.notify_all();

    job (0);

    std::unique_lock<std::mutex> lock (mutex);
    done.wait (lock, [&] { return jobsLeft == 0; });
    // The pointer is cleared while still holding the lock, once every worker has finished with it.
    currentJob = nullptr;
}

void PhaseAligner::prepareFloats (const int16_t* wave, int n, const int16_t* reference, int m)
{
    // The buffers are reused from call to call, and resize keeps their capacity once it has grown.
    waveFloats.resize ((size_t) n + 1);
    // The doubled copy lets the whole-step path read m = n samples from any start j < n as one
    // contiguous run.
    waveTwice.resize ((size_t) n * 2);
    for (int i = 0; i < n; ++i)
    {
        const float v = sampleValue (wave[i]);
        waveFloats[(size_t) i] = v;
        waveTwice[(size_t) i] = v;
        waveTwice[(size_t) (i + n)] = v;
    }
    waveFloats[(size_t) n] = waveFloats[0];

    referenceFloats.resize ((size_t) m);
    for (int k = 0; k < m; ++k)
        referenceFloats[(size_t) k] = sampleValue (reference[k]);
}

PhaseAligner::Best PhaseAligner::searchRange (int n, int m, int firstOffset, int endOffset) const
{
    const float* w = waveFloats.data();
    const float* w2 = waveTwice.data();
    const float* r = referenceFloats.data();
    const double step = (double) n / (double) m;
    // Equal lengths give step = 1.0 exactly, so every position advances by whole samples.
    const bool wholeSteps = (n == m && m <= maxWholeStepLength);

    // An offset of -1 means no candidate yet. After the first, only a strictly smaller cost
    // replaces the best, so ties keep the earliest offset.
    Best best { 0.0, -1 };
    auto consider = [&] (double sum, int j) {
        const double cost = sum / (double) m;
        if (best.offset < 0 || cost < best.cost)
            best = { cost, j };
    };
    // The check is whether n × (j / n) comes back as exactly j. If it does not, that group of four
    // is scored by costOf instead.
    auto startsWhole = [n] (int j) { return (double) n * ((double) j / (double) n) == (double) j; };

    int j = firstOffset;
#if VELTORA_ALIGN_SSE2
    const __m128 signMask = _mm_set1_ps (-0.0f);
    if (wholeSteps)
    {
        for (; j + 4 <= endOffset; j += 4)
        {
            if (! (startsWhole (j) && startsWhole (j + 1) && startsWhole (j + 2) && startsWhole (j + 3)))
            {
                for (int d = 0; d < 4; ++d)
                    consider (costOf (w, n, r, m, step, j + d), j + d);
                continue;
            }

            __m128d lo[4], hi[4];
            for (int d = 0; d < 4; ++d)
                lo[d] = hi[d] = _mm_setzero_pd();

            int k = 0;
            // Each offset keeps two double accumulators: lo for the first two float lanes and hi
            // for the last two. The tail of m not divisible by 4 is added separately below.
            for (; k + 4 <= m; k += 4)
            {
                const __m128 ref = _mm_loadu_ps (r + k);
                for (int d = 0; d < 4; ++d)
                {
                    const __m128 t = _mm_andnot_ps (signMask, _mm_sub_ps (_mm_loadu_ps (w2 + j + d + k), ref));
                    lo[d] = _mm_add_pd (lo[d], _mm_cvtps_pd (t));
                    hi[d] = _mm_add_pd (hi[d], _mm_cvtps_pd (_mm_movehl_ps (t, t)));
                }
            }

            for (int d = 0; d < 4; ++d)
            {
                double parts[4];
                _mm_storeu_pd (parts, lo[d]);
                _mm_storeu_pd (parts + 2, hi[d]);
                // The partial sums are combined in a different order from costOf. This is allowed
                // only because these sums are exact.
                double sum = (parts[0] + parts[1]) + (parts[2] + parts[3]);
                for (int kk = k; kk < m; ++kk)
                    sum += (double) std::abs (w2[j + d + kk] - r[kk]);
                consider (sum, j + d);
            }
        }
    }
    else
    {
        const __m128d size = _mm_set1_pd ((double) n);
        const __m128d stepV = _mm_set1_pd (step);
        const __m128 one = _mm_set1_ps (1.0f);

       #if VELTORA_ALIGN_AVX2
        // AVX2 first takes groups of eight, and the SSE2 and scalar loops finish the rest. For
        // offsets 0 to 21, AVX2 scores 0–15, SSE2 scores 16–19, and costOf scores 20 and 21.
        if (hasAvx2() && ! forceBaseline)
        {
            double sums[8];
            for (; j + 8 <= endOffset; j += 8)
            {
                interpolatedSums8 (w, n, r, m, step, j, sums);
                for (int d = 0; d < 8; ++d)
                    consider (sums[d], j + d);
            }
        }
       #endif

        for (; j + 4 <= endOffset; j += 4)
        {
            __m128d xa = _mm_setr_pd ((double) n * ((double) j / (double) n),
                                      (double) n * ((double) (j + 1) / (double) n));
            __m128d xb = _mm_setr_pd ((double) n * ((double) (j + 2) / (double) n),
                                      (double) n * ((double) (j + 3) / (double) n));
            __m128d sa = _mm_setzero_pd(), sb = _mm_setzero_pd();

            for (int k = 0; k < m; ++k)
            {
                const __m128i ia = _mm_cvttpd_epi32 (xa);
                const __m128i ib = _mm_cvttpd_epi32 (xb);
                const __m128d fa = _mm_sub_pd (xa, _mm_cvtepi32_pd (ia));
                const __m128d fb = _mm_sub_pd (xb, _mm_cvtepi32_pd (ib));
                // The four fractions are packed into one float vector: lanes 0 and 1 from xa,
                // lanes 2 and 3 from xb.
                const __m128 f = _mm_movelh_ps (_mm_cvtpd_ps (fa), _mm_cvtpd_ps (fb));

                // _mm_cvttpd_epi32 leaves its two results in the low integer lanes, so lanes 0 and
                // 1 of each vector are extracted.
                const int i0 = _mm_cvtsi128_si32 (ia);
                const int i1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (ia, 1));
                const int i2 = _mm_cvtsi128_si32 (ib);
                const int i3 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (ib, 1));
                const __m128 a = _mm_setr_ps (w[i0], w[i1], w[i2], w[i3]);
                const __m128 b = _mm_setr_ps (w[i0 + 1], w[i1 + 1], w[i2 + 1], w[i3 + 1]);

                __m128 t = _mm_add_ps (_mm_mul_ps (a, _mm_sub_ps (one, f)), _mm_mul_ps (b, f));
                t = _mm_andnot_ps (signMask, _mm_sub_ps (t, _mm_set1_ps (r[k])));
                sa = _mm_add_pd (sa, _mm_cvtps_pd (t));
                sb = _mm_add_pd (sb, _mm_cvtps_pd (_mm_movehl_ps (t, t)));

                xa = _mm_add_pd (xa, stepV);
                xb = _mm_add_pd (xb, stepV);
                xa = _mm_sub_pd (xa, _mm_and_pd (_mm_cmpge_pd (xa, size), size));
                xb = _mm_sub_pd (xb, _mm_and_pd (_mm_cmpge_pd (xb, size), size));
            }

            double sums[4];
            _mm_storeu_pd (sums, sa);
            _mm_storeu_pd (sums + 2, sb);
            for (int d = 0; d < 4; ++d)
                consider (sums[d], j + d);
        }
    }
#endif

    // This loop scores the fewer than four offsets left over, or every offset when SSE2 is absent.
    for (; j < endOffset; ++j)
        consider (costOf (w, n, r, m, step, j), j);

    return best;
}

int PhaseAligner::findRotation (const int16_t* wave, int n, const int16_t* reference, int m)
{
    if (wave == nullptr || reference == nullptr || n < 1 || m < 1)
        return 0;
    if (plainSearch)
        return findRotationReference (wave, n, reference, m);

    prepareFloats (wave, n, reference, m);

    Best best { 0.0, -1 };
    // Each range gets at least 16 offsets. For example, n = m = 2048 with 8 threads gives 8 ranges
    // of 256 offsets.
    const int chunks = ((int64_t) n * m >= minWorkForThreads) ? std::min (numThreads, n / 16) : 1;
    if (chunks <= 1)
    {
        best = searchRange (n, m, 0, n);
    }
    else
    {
        std::vector<Best> results ((size_t) chunks);
        const std::function<void (int)> job = [&] (int c) {
            // Boundaries are computed in 64 bits as n × c / chunks, so the ranges meet exactly and
            // cover 0 to n. For n = 100 in 3 chunks, the ranges are 0–33, 33–66 and 66–100.
            const int first = (int) ((int64_t) n * c / chunks);
            const int end = (int) ((int64_t) n * (c + 1) / chunks);
            results[(size_t) c] = searchRange (n, m, first, end);
        };
        runOnWorkers (chunks, job);

        // Merging in chunk order and replacing only on a strictly smaller cost keeps the earliest
        // offset among equal costs, just as a single pass would.
        for (const auto& b : results)
            if (b.offset >= 0 && (best.offset < 0 || b.cost < best.cost))
                best = b;
    }

    // The result goes through the same phase round trip as findRotationReference, so both return
    // the same integer for the same best offset.
    const double phase = (double) best.offset / (double) n;
    return (int) std::floor ((double) n * phase);
}

int PhaseAligner::findRotationReference (const int16_t* wave, int n, const int16_t* reference, int m)
{
    if (wave == nullptr || reference == nullptr || n < 1 || m < 1)
        return 0;

    const double step = (double) n / (double) m;
    double bestCost = 0.0;
    int bestOffset = -1;
    for (int j = 0; j < n; ++j)
    {
        double x = (double) n * ((double) j / (double) n);
        double sum = 0.0;
        for (int k = 0; k < m; ++k)
        {
            const int i = (int) x;
            const float f = (float) (x - (double) i);
            const float term = std::abs (sampleValue (wave[i]) * (1.0f - f)
                                         + sampleValue (wave[(i + 1) % n]) * f
                                         - sampleValue (reference[k]));
            sum += (double) term;
            // This is the standard library's wrap, against which the fast paths' subtraction must
            // agree bit for bit.
            x = std::fmod (x + step, (double) n);
        }
        const double cost = sum / (double) m;
        if (bestOffset < 0 || cost < bestCost)
        {
            bestCost = cost;
            bestOffset = j;
        }
    }

    const double phase = (double) bestOffset / (double) n;
    return (int) std::floor ((double) n * phase);
}

void PhaseAligner::rotate (int16_t* samples, int n, int amount)
{
    if (samples == nullptr || n < 2)
        return;
    // The amount is brought into [0, n): with n = 5, -2 becomes 3. std::rotate then puts old
    // sample 3 first, so new t equals old (t + 3) mod 5.
    amount %= n;
    if (amount < 0)
        amount += n;
    std::rotate (samples, samples + amount, samples + n);
}

void PhaseAligner::alignSequence (const std::vector<Cycle>& cycles, const Cycle* reference,
                                  const std::atomic<bool>* cancel)
{
    const Cycle* previous = reference;
    for (size_t k = 0; k < cycles.size(); ++k)
    {
        const Cycle& c = cycles[k];
        // A cycle is rotated in place, so the next cycle is compared with it after its own
        // rotation. Null or empty cycles are skipped.
        if (previous != nullptr && c.samples != nullptr && c.numSamples >= 1
            && previous->samples != nullptr && previous->numSamples >= 1)
            rotate (c.samples, c.numSamples,
                    findRotation (c.samples, c.numSamples, previous->samples, previous->numSamples));

        // previous moves on even when c was skipped. In that case the next cycle is skipped too
        // when c is null or empty.
        previous = &c;
        // The cancel flag is read only after a cycle is handled, so a search that has already
        // started always finishes.
        if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
            return;
    }
}
