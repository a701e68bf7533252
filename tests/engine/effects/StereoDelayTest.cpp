/*
 * Tests StereoDelay at 44100 Hz: the delay time derived from free time, a sync choice and tempo;
 * ping-pong echo positions; how width mixes the taps; feedback per pass; the fixed-length time
 * ramp; reset; and bad time values. Each test makes a prepared delay and snaps it to a Targets
 * set. It feeds impulses or noise through process in blocks and reads the processed buffers. In
 * run, the dry impulse is taken back out afterwards, so only the delay's contribution is examined.
 */
#include "engine/dsp/RandomSource.h"
#include "engine/effects/StereoDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using veltora::StereoDelay;

namespace
{
constexpr float rate = 44100.0f;

// By default the first echo sits fully on its own side (width 1) and each pass scales it by 0.5.
StereoDelay::Targets echoTargets (float timeSeconds, float width = 1.0f, float feedback = 0.5f)
{
    StereoDelay::Targets t;
    t.send = 0.5f; // doubled to 1
    t.timeSeconds = timeSeconds;
    t.feedback = feedback;
    t.width = width;
    t.filterFrequency = 10000.0f;
    t.resonance = 0.0f;
    return t;
}

struct Run
{
    std::vector<float> left, right;
};

/** Impulses into the chosen channels at sample 0, then silence, processed in `block`-sized calls. */
Run run (StereoDelay& d, const StereoDelay::Targets& t, int samples, bool impulseLeft, bool impulseRight, int block = 512)
{
    // Both channels start zeroed; only sample 0 can carry an impulse.
    Run r { std::vector<float> ((size_t) samples), std::vector<float> ((size_t) samples) };
    r.left[0] = impulseLeft ? 1.0f : 0.0f;
    r.right[0] = impulseRight ? 1.0f : 0.0f;
    d.snapToTargets (t);
    for (int start = 0; start < samples; start += block)
        d.process (r.left.data() + start, r.right.data() + start, std::min (block, samples - start), t);
    // The processed buffers still hold the dry impulse at sample 0. Removing it lets firstAbove
    // from 0 find the first echo rather than the input.
    r.left[0] -= impulseLeft ? 1.0f : 0.0f; // keep only what the delay added
    r.right[0] -= impulseRight ? 1.0f : 0.0f;
    return r;
}

// Returns the first index at or after from whose magnitude exceeds threshold, or -1 if none does.
// With a threshold of 0, any nonzero sample counts.
int firstAbove (const std::vector<float>& x, int from, float threshold = 1e-4f)
{
    for (int i = from; i < (int) x.size(); ++i)
        if (std::abs (x[(size_t) i]) > threshold)
            return i;
    return -1;
}

std::unique_ptr<StereoDelay> makeDelay()
{
    auto d = std::make_unique<StereoDelay>();
    d->prepare (rate);
    return d;
}
} // namespace

TEST (StereoDelay, DelayTimeFromFreeTimeSyncChoiceAndTempo)
{
    struct Case
    {
        float time, sync, tempo, seconds;
    };
    // sync is scaled by 7 and rounded to pick a note value, and 0 keeps the free time. For
    // example, 3/7 picks index 3, a quarter note: 0.5 s at 120 bpm. At 240 bpm the "1/16" gives
    // 0.0625 s.
    const Case cases[] = {
        { 0.0f, 0.0f, 120.0f, 0.05f },           // free time 0.05 + 0.95·N
        { 1.0f, 0.0f, 120.0f, 1.0f },
        { 0.5f, 0.0f, 120.0f, 0.525f },
        { 0.5f, 0.07f, 120.0f, 0.525f },         // round (0.49) = 0: still free
        { 0.5f, 0.072f, 120.0f, 1.0f },          // round (0.504) = 1: "1/2"
        { 0.0f, 3.0f / 7.0f, 120.0f, 0.5f },     // "1/4"
        { 0.0f, 2.0f / 7.0f, 120.0f, 0.75f },    // "1/4."
        { 0.0f, 1.0f / 7.0f, 60.0f, 2.0f },      // longest: "1/2" at 60 bpm
        { 0.0f, 6.0f / 7.0f, 90.0f, 0.33333f * 60.0f / 90.0f },
        { 0.0f, 1.0f, 240.0f, 0.0625f },         // "1/16"
        { 0.0f, 3.0f / 7.0f, NAN, 0.5f },        // a broken tempo counts as 120
        { 0.0f, 3.0f / 7.0f, INFINITY, 0.5f },
        { 0.0f, 3.0f / 7.0f, 1000.0f, 0.25f },   // clamped to 240
    };
    // Times are checked to 1e-5 s, well under one sample at 44100 Hz.
    for (const auto& c : cases)
        EXPECT_NEAR (StereoDelay::delayTimeSeconds (c.time, c.sync, c.tempo), c.seconds, 1e-5f)
            << c.time << " " << c.sync << " " << c.tempo;
}

TEST (StereoDelay, QuarterAt120BpmPingPongPositions)
{
    // A quarter note at 120 bpm is 0.5 s, exactly 22050 samples, so echo positions are whole
    // multiples of t.
    const float T = StereoDelay::delayTimeSeconds (0.0f, 3.0f / 7.0f, 120.0f);
    const int t = (int) (T * rate);
    ASSERT_EQ (t, 22050);

    auto d = makeDelay();
    // 5t + 100 samples leaves room for the left echo at 5T. Impulses go into both channels at
    // once.
    const auto r = run (*d, echoTargets (T), 5 * t + 100, true, true);

    // left: first echo after T, then every 2T; right: after 2T, then every 2T
    EXPECT_EQ (firstAbove (r.left, 0), t);
    // Each search starts 200 samples past the previous echo so that echo is not found again.
    EXPECT_EQ (firstAbove (r.left, t + 200), 3 * t);
    EXPECT_EQ (firstAbove (r.left, 3 * t + 200), 5 * t);
    EXPECT_EQ (firstAbove (r.right, 0), 2 * t);
    EXPECT_EQ (firstAbove (r.right, 2 * t + 200), 4 * t);
}

TEST (StereoDelay, WidthMixesOrExchangesTheTaps)
{
    // a left impulse: its first echo lies on the left tap
    struct Case
    {
        float width;
        float leftShare; // of the first echo's sum
    };
    // The cases follow leftShare = (1 + width) / 2. For example, width -0.7 gives 0.3 / 2 = 0.15.
    const Case cases[] = { { 1.0f, 1.0f }, { -1.0f, 0.0f }, { 0.0f, 0.5f }, { -0.7f, 0.15f } };
    for (const auto& c : cases)
    {
        auto d = makeDelay();
        // 0.1 s is 4410 samples, so the first echo lands near index 4410 of the 4500.
        const auto r = run (*d, echoTargets (0.1f, c.width), 4500, true, false);
        const int at = 4410;
        // Both channels are read at the same index, two samples into the echo, and compared as a
        // share of their sum.
        const float l = r.left[(size_t) at + 2], rr = r.right[(size_t) at + 2];
        ASSERT_NE (l + rr, 0.0f);
        EXPECT_NEAR (l / (l + rr), c.leftShare, 1e-4f) << c.width;
    }
}

TEST (StereoDelay, ZeroFeedbackIsSilent)
{
    // every write into the lines is scaled by the feedback, the first echo included
    auto d = makeDelay();
    const auto r = run (*d, echoTargets (0.1f, 1.0f, 0.0f), 20000, true, true);
    // A threshold of 0 means not a single nonzero sample may appear in either channel over 20000
    // samples.
    EXPECT_EQ (firstAbove (r.left, 0, 0.0f), -1);
    EXPECT_EQ (firstAbove (r.right, 0, 0.0f), -1);
}

TEST (StereoDelay, EchoesDecayByFeedbackPerPass)
{
    // the first left echo carries fb once, the next fb² (written into the line after the filter),
    // and every later pass through the line multiplies by fb twice
    for (float fb : { 0.2f, 0.7f })
    {
        auto d = makeDelay();
        // 0.05 s is 2205 samples. The left echoes fall at T, 3T and 5T, which the windows below
        // start at.
        auto t = echoTargets (0.05f, 1.0f, fb);
        t.filterFrequency = 10000.0f;
        const auto r = run (*d, t, 5 * 2205 + 200, true, false); // the last window ends 200 after 5T
        // The lambda sums the left samples of a 200-sample window starting at from.
        auto energy = [&] (int from) {
            double e = 0;
            for (int i = from; i < from + 200; ++i)
                e += r.left[(size_t) i];
            return e;
        };
        const double first = energy (2205), second = energy (3 * 2205), third = energy (5 * 2205);
        // For fb 0.7, second/first must lie in 0.7 ± 0.105, and third/second in 0.49 ± 0.0735.
        EXPECT_NEAR (second / first, fb, 0.15 * fb) << fb;
        EXPECT_NEAR (third / second, fb * fb, 0.15 * fb * fb) << fb;
    }
}

TEST (StereoDelay, TimeRampsOverFixedDurationWhateverTheBlockSize)
{
    // The ramp length in samples is fixed by timeRampSeconds, whatever the block size. A block
    // longer than the ramp is cut at its end by the min below.
    const int ramp = (int) (StereoDelay::timeRampSeconds * rate);
    for (int block : { 32, 512, 4096, 16000 })
    {
        auto d = makeDelay();
        d->snapToTargets (echoTargets (0.2f));
        std::vector<float> l ((size_t) ramp), r ((size_t) ramp);
        int done = 0;
        bool feedbackSettledEachBlock = true;
        while (done < ramp)
        {
            const int n = std::min (block, ramp - done);
            // The time target jumps from 0.2 to 0.5 s. The feedback target changes with every
            // call, so each block has a fresh feedback change to complete.
            d->process (l.data() + done, r.data() + done, n, echoTargets (0.5f, 1.0f, done == 0 ? 0.1f : 0.1f + 0.001f * (float) done));
            // Every setting other than time must reach its target within the block that set it.
            feedbackSettledEachBlock &= (d->feedback.current == d->feedback.target);
            done += n;
            // The midpoint check runs only when a block boundary falls exactly on half the ramp.
            // There the linear ramp from 0.2 to 0.5 should sit near 0.35.
            if (done == ramp / 2 && block <= ramp / 2)
                EXPECT_NEAR (d->time.current, 0.35f, 0.01f) << block;
            if (done < ramp)
                EXPECT_TRUE (d->time.isRamping()) << block;
        }
        // After exactly ramp samples the time must have stopped ramping and hold its target
        // bit-exactly.
        EXPECT_FALSE (d->time.isRamping()) << block;
        EXPECT_EQ (d->time.current, 0.5f);
        EXPECT_TRUE (feedbackSettledEachBlock) << "the other settings ramp over one block";
    }
}

TEST (StereoDelay, ResetGivesTheOutputOfFreshLinesAtOnce)
{
    // run long enough to fill every slot of the lines, then reset: the next output must match a
    // fresh delay sample for sample, although the old contents were never zeroed
    veltora::RandomSource random;
    // Noise runs for length + 20000 samples at a 2 s time with 0.7 feedback, so every slot of the
    // lines has been written.
    auto used = makeDelay();
    const auto t = echoTargets (2.0f, 0.3f, 0.7f);
    std::vector<float> l (4096), r (4096);
    for (int done = 0; done < (int) StereoDelay::length + 20000; done += 4096)
    {
        for (size_t i = 0; i < l.size(); ++i)
        {
            l[i] = random.randomBipolar();
            r[i] = random.randomBipolar();
        }
        used->process (l.data(), r.data(), 4096, t);
    }
    // requestReset only marks the reset; performPendingReset carries it out here.
    used->requestReset();
    used->performPendingReset();

    auto fresh = makeDelay();
    fresh->snapToTargets (t);
    used->snapToTargets (t);
    // 60 blocks of 4096 (2 of noise, 58 of silence) follow the 88200-sample time through several
    // feedback passes. Any old line content that leaked through would show as a difference.
    for (int block = 0; block < 60; ++block)
    {
        std::vector<float> l1 (4096), r1 (4096);
        for (size_t i = 0; i < l1.size(); ++i)
        {
            l1[i] = block < 2 ? random.randomBipolar() : 0.0f;
            r1[i] = block < 2 ? random.randomBipolar() : 0.0f;
        }
        auto l2 = l1, r2 = r1;
        fresh->process (l1.data(), r1.data(), 4096, t);
        used->process (l2.data(), r2.data(), 4096, t);
        // ASSERT stops at the first block that differs and reports it.
        ASSERT_EQ (l1, l2) << block;
        ASSERT_EQ (r1, r2) << block;
    }
}

TEST (StereoDelay, HostileSettingsStayInsideTheLines)
{
    auto d = makeDelay();
    // Zero, negative, far too long, NaN and infinite times. The same delay carries its state from
    // one time to the next.
    const float times[] = { 0.0f, -1.0f, 100.0f, NAN, INFINITY };
    for (float time : times)
    {
        std::vector<float> l (1000, 0.5f), r (1000, -0.5f);
        // process returns a peak value, which must itself be finite. Every left sample is then
        // checked as well.
        const float peak = d->process (l.data(), r.data(), 1000, echoTargets (time, 1.0f, 0.7f));
        EXPECT_TRUE (std::isfinite (peak)) << time;
        for (float v : l)
            ASSERT_TRUE (std::isfinite (v)) << time;
    }
}
