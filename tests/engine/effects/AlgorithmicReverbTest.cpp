/*
 * Tests AlgorithmicReverb against its settings and its stored characters. Each character comes
 * from a named binary resource decoded by ReverbCharacter::fromBytes. makeReverb builds each
 * reverb in a fixed order: prepare at the rate, apply the character, set decay and spread, run
 * 8192 silent samples, then reset. Audio passes through process in place, in fixed-size blocks.
 * Results are judged by peak levels, by bitwise equality of whole sample vectors, or by a
 * Schroeder decay fit of an impulse response.
 */
#include "engine/dsp/RandomSource.h"
#include "engine/effects/AlgorithmicReverb.h"
#include "engine/storage/BinaryData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using veltora::AlgorithmicReverb;
using veltora::ReverbCharacter;

namespace
{
// The tests pick characters by index into this array, so its order matters: for example 2 is
// bright_drp and 4 is warm_drp.
const char* const characterNames[] = { "normal_drp", "dark_drp", "bright_drp", "cold_drp", "warm_drp", "boomy_drp" };

ReverbCharacter character (int index)
{
    int size = 0;
    // size receives the resource's byte count and goes straight to fromBytes; the ReverbCharacter
    // tests show that null or short data decodes to a zeroed or default-constructed character
    // instead of failing.
    const char* data = BinaryData::getNamedResource (characterNames[index], size);
    return ReverbCharacter::fromBytes (data, size);
}

// Two equally long, zero-filled channel buffers that the helpers process in place.
struct Stereo
{
    std::vector<float> left, right;
    explicit Stereo (int n = 0) : left ((size_t) n), right ((size_t) n) {}
};

// Each channel draws its own values, so the left and right inputs differ. The shared RandomSource
// keeps advancing, so successive calls give different noise.
Stereo noise (veltora::RandomSource& random, int n, float level = 1.0f)
{
    Stereo s (n);
    for (int i = 0; i < n; ++i)
    {
        s.left[(size_t) i] = level * random.randomBipolar();
        s.right[(size_t) i] = level * random.randomBipolar();
    }
    return s;
}

// Splits the buffers into calls of at most block samples. For example, n = 20000 with block 512
// gives 39 full calls and a final call of 32.
void process (AlgorithmicReverb& r, Stereo& s, int block = 512)
{
    const int n = (int) s.left.size();
    for (int start = 0; start < n; start += block)
        r.process (s.left.data() + start, s.right.data() + start, std::min (block, n - start));
}

/** A reverb at `rate` with a character applied, its glides finished and its lines cleared. */
std::unique_ptr<AlgorithmicReverb> makeReverb (float rate, const ReverbCharacter& c, float decay = 2.0f, float spread = 1.0f)
{
    auto r = std::make_unique<AlgorithmicReverb> (0.01f, 1.3f, 0.8f, 0.7f, 0.2f);
    r->prepare (rate);
    r->setCharacter (c);
    r->setDecayAndSpread (decay, spread);
    // The settling run uses silent input and comes before reset, so the glides have reached their
    // targets and reset then leaves empty lines behind.
    Stereo settle (8192);
    process (*r, settle);
    r->reset();
    return r;
}

// Largest absolute sample over both channels from index from onward. It returns 0 for an empty or
// all-zero range, which is what the exact-silence checks compare against.
float peakOf (const Stereo& s, int from = 0)
{
    float p = 0.0f;
    for (size_t i = (size_t) from; i < s.left.size(); ++i)
        p = std::max ({ p, std::abs (s.left[i]), std::abs (s.right[i]) });
    return p;
}

std::unique_ptr<AlgorithmicReverb> makeReverb (float rate, int characterIndex, float decay = 2.0f, float spread = 1.0f)
{
    return makeReverb (rate, character (characterIndex), decay, spread);
}

/** RT60 below the loop filters' roll-off: the impulse response is low-passed (two one-poles at
    150 Hz) and its Schroeder decay curve fitted between -5 and -25 dB. */
double measureRt60 (float rate, float decay)
{
    // the late tank alone: the early reflections would dominate the start of short decays
    auto lateOnly = character (0);
    // The mix record is edited in its normalised 0..1 form before the character reaches the
    // reverb.
    lateOnly.normalised[ReverbCharacter::erLrMix] = 1.0f;
    auto r = makeReverb (rate, lateOnly, decay);
    // Length is decay · 1.2 + 0.5 seconds. At 44100 Hz and decay 2 that is 127890 samples, which
    // is long enough for the -25 dB point.
    const int n = (int) (rate * (decay * 1.2f + 0.5f));
    Stereo s (n);
    // A unit impulse in both channels at sample 0; everything after it is the reverb's response.
    s.left[0] = s.right[0] = 1.0f;
    process (*r, s, 4096);

    // One-pole coefficient for a 150 Hz corner. At 44100 Hz, a = exp(-0.02137) ≈ 0.979.
    const double a = std::exp (-2.0 * juce::MathConstants<double>::pi * 150.0 / rate);
    double l1 = 0, l2 = 0, r1 = 0, r2 = 0;
    std::vector<double> power ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        // Two cascaded one-poles per channel give a steeper low-pass than one would. power sums
        // the squares of both filtered channels.
        l1 = (1 - a) * s.left[(size_t) i] + a * l1;
        l2 = (1 - a) * l1 + a * l2;
        r1 = (1 - a) * s.right[(size_t) i] + a * r1;
        r2 = (1 - a) * r1 + a * r2;
        power[(size_t) i] = l2 * l2 + r2 * r2;
    }
    // Backward (Schroeder) integration: energy[i] is the power from i to the end, and energy[n] is
    // 0. The curve therefore never rises, and energy[0] is the total.
    std::vector<double> energy ((size_t) n + 1, 0.0);
    for (int i = n - 1; i >= 0; --i)
        energy[(size_t) i] = energy[(size_t) i + 1] + power[(size_t) i];
    // Returns the time of the first sample whose remaining energy lies more than db below the
    // total. If the curve never gets there, it returns the full length.
    auto timeAt = [&] (double db) {
        for (int i = 0; i < n; ++i)
            if (10.0 * std::log10 (energy[(size_t) i] / energy[0]) < db)
                return i / (double) rate;
        return (double) n / rate;
    };
    // The fit spans 20 dB, so three times its duration extrapolates to 60 dB. For example, -5 dB
    // at 0.1 s and -25 dB at 0.7 s give an RT60 of 1.8 s.
    return 3.0 * (timeAt (-25.0) - timeAt (-5.0));
}
} // namespace

TEST (AlgorithmicReverb, CombLoopGainLosesSixtyDecibelsInTheDecayTime)
{
    struct Case
    {
        float length, rate, decay;
    };
    const Case cases[] = { { 2251.0f, 44100.0f, 1.0f }, { 8622.0f, 192000.0f, 5.0f }, { 100.0f, 48000.0f, 0.1f } };
    for (const auto& c : cases)
    {
        // combDecayGain is the per-pass gain of a comb of the given length in samples.
        const float g = AlgorithmicReverb::combDecayGain (c.length, c.rate, c.decay);
        // A signal makes rate·decay/length trips round the comb within the decay time. For 2251
        // samples at 44100 Hz and 1 s that is 19.59 trips, so each trip must lose about 3.06 dB.
        const double passes = c.rate * c.decay / c.length;
        EXPECT_NEAR (20.0 * passes * std::log10 (g), -60.0, 0.01) << c.length;
    }
    // a decay below 1 ms counts as 1 ms
    EXPECT_FLOAT_EQ (AlgorithmicReverb::combDecayGain (50.0f, 44100.0f, 0.0f),
                     AlgorithmicReverb::combDecayGain (50.0f, 44100.0f, 0.001f));
}

TEST (AlgorithmicReverb, ImpulseResponseDecayFollowsTheDecaySetting)
{
    // The low-frequency RT60 (where the loop filters pass unchanged) tracks "Reverb Decay" within
    // 15 % from 0.5 s up. Below that a comb loses most of the 60 dB in one or two passes, so the
    // tail is a handful of echoes after the tank's build-up: it only has to stay short and ordered.
    for (float decay : { 0.5f, 1.0f, 2.5f, 5.0f })
    {
        const double rt60 = measureRt60 (44100.0f, decay);
        EXPECT_NEAR (rt60, decay, 0.15 * decay) << decay;
    }
    // Below 0.5 s the test only requires that 0.1 s decays faster than 0.3 s and that both stay
    // under half a second.
    const double tenth = measureRt60 (44100.0f, 0.1f), third = measureRt60 (44100.0f, 0.3f);
    EXPECT_LT (tenth, third);
    EXPECT_LT (third, 0.5);
}

TEST (AlgorithmicReverb, ZeroSpreadGivesIdenticalChannels)
{
    veltora::RandomSource random;
    auto r = makeReverb (48000.0f, 1, 2.0f, 0.0f);
    auto s = noise (random, 20000);
    process (*r, s);
    // Without this check, an all-silent output would pass the equality check trivially.
    EXPECT_GT (peakOf (s), 0.01f);
    EXPECT_EQ (s.left, s.right);
}

TEST (AlgorithmicReverb, TypeChangeClearsTheTailOtherChangesKeepIt)
{
    veltora::RandomSource random;
    for (int other : { 2, 3 }) // "dark" (Type Three) and "cold" (Type One) after "bright" (Type One)
    {
        // Each pass builds a fresh reverb with character 2 and fills its tail with noise. It then
        // switches character and listens to silence.
        auto r = makeReverb (44100.0f, 2);
        auto s = noise (random, 10000);
        process (*r, s);
        r->setCharacter (character (other));
        Stereo silence (2048);
        process (*r, silence);
        // Whether the tank type changes is read from the decoded characters rather than assumed. A
        // changed type must leave exactly zero output; an unchanged one must let the tail go on
        // above 1e-3.
        const bool typeChanged = character (other).tankType() != character (2).tankType();
        if (typeChanged)
            EXPECT_EQ (peakOf (silence), 0.0f) << other;
        else
            EXPECT_GT (peakOf (silence), 1e-3f) << other;
    }
}

// Two identically built reverbs get the same noise in 500-sample calls. At sample 10000 one of
// them reapplies the character it already has, and both outputs must stay bitwise equal to the
// end.
TEST (AlgorithmicReverb, LoadingTheSameCharacterTwiceChangesNothing)
{
    veltora::RandomSource random;
    auto once = makeReverb (44100.0f, 4);
    auto twice = makeReverb (44100.0f, 4);
    auto input = noise (random, 30000);
    auto a = input, b = input;
    for (int start = 0; start < 30000; start += 500)
    {
        if (start == 10000)
            twice->setCharacter (character (4));
        once->process (a.left.data() + start, a.right.data() + start, 500);
        twice->process (b.left.data() + start, b.right.data() + start, 500);
    }
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (AlgorithmicReverb, RequestedResetHappensAtTheNextBlock)
{
    veltora::RandomSource random;
    auto r = makeReverb (44100.0f, 0);
    auto s = noise (random, 5000);
    process (*r, s);
    // Within the next call the silent output must be exactly zero, so the pending reset takes
    // effect at the start of the very next block.
    r->requestReset();
    Stereo silence (1024);
    process (*r, silence);
    EXPECT_EQ (peakOf (silence), 0.0f);
}

TEST (AlgorithmicReverb, BlockLengthDoesNotChangeTheOutput)
{
    // one call of any length (far beyond a host block) gives what many small calls give
    veltora::RandomSource random;
    auto whole = makeReverb (44100.0f, 5);
    auto parts = makeReverb (44100.0f, 5);
    auto a = noise (random, 200000, 0.5f);
    auto b = a;
    whole->process (a.left.data(), a.right.data(), 200000);
    // 333-sample calls give 600 full blocks and a last block of 200, so the block edges fall in
    // different places from the single 200000-sample call.
    process (*parts, b, 333);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

// Every character is tried at every rate with a 5 s decay: half a second of full-scale noise, then
// half a second of silence.
TEST (AlgorithmicReverb, EveryCharacterStaysFiniteAndBoundedAtEveryRate)
{
    // white noise at full scale, then its tail; the longest tank comb (Type Three) must fit its
    // line at every rate
    EXPECT_NEAR (AlgorithmicReverb::longestTankCombSeconds(), 0.196006f, 1e-6f);
    veltora::RandomSource random;
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        for (int c = 0; c < 6; ++c)
        {
            auto r = makeReverb (rate, c, 5.0f);
            auto s = noise (random, (int) rate / 2);
            process (*r, s);
            Stereo tail ((int) rate / 2);
            process (*r, tail);
            for (const auto* x : { &s, &tail })
                for (size_t i = 0; i < x->left.size(); ++i)
                    ASSERT_TRUE (std::isfinite (x->left[i]) && std::isfinite (x->right[i])) << rate << " " << c;
            // The noise must not drive the output past 4, and the tail must still ring above 1e-4
            // after half a second.
            EXPECT_LT (peakOf (s), 4.0f) << rate << " " << characterNames[c];
            EXPECT_GT (peakOf (tail), 1e-4f) << rate << " " << characterNames[c];
        }
    }
}

TEST (AlgorithmicReverb, CharactersArriveSafelyFromAnotherThread)
{
    auto r = makeReverb (44100.0f, 0);
    std::atomic<bool> done { false };
    std::thread loader ([&] {
        // The loader thread cycles through characters 0..5 without pause until the audio loop
        // ends, so character changes land at arbitrary points between and during blocks.
        for (int i = 0; ! done.load(); i = (i + 1) % 6)
            r->setCharacter (character (i));
    });
    veltora::RandomSource random;
    float peak = 0.0f;
    for (int block = 0; block < 400; ++block)
    {
        auto s = noise (random, 256);
        process (*r, s, 256);
        peak = std::max (peak, peakOf (s));
        // The first non-finite block ends the test at once, through ASSERT, instead of
        // accumulating 400 failures.
        ASSERT_TRUE (std::isfinite (peak));
    }
    done.store (true);
    loader.join();
    EXPECT_LT (peak, 4.0f);
}
