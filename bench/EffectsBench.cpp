/*
 * Times the stereo delay, the algorithmic reverb (its stored characters, its type setting and its
 * decaying tail) and the processor's whole effect chain, at 48 kHz in 512-sample blocks. Every
 * benchmark refills one pair of buffers from a fixed Noise block before each process call, so the
 * input repeats while the effect's state carries on. setRealtimeFactor then turns the iteration
 * rate into seconds of audio per second. Reverbs come from makeReverb with a character read out of
 * BinaryData by loadCharacter.
 */
#include "engine/dsp/RandomSource.h"
#include "engine/effects/AlgorithmicReverb.h"
#include "engine/effects/StereoDelay.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "engine/storage/BinaryData.h"

#include <benchmark/benchmark.h>

#include <vector>

// Real-time factors of the effects at 48 kHz in 512-sample blocks on a steady noise signal.
namespace
{
constexpr float rate = 48000.0f;
constexpr int block = 512;
// Indexed by reverbCharacter's arguments 0 to 5; reverbType and reverbTail use entry 0.
const char* const characterNames[] = { "normal_drp", "dark_drp", "bright_drp", "cold_drp", "warm_drp", "boomy_drp" };

veltora::ReverbCharacter loadCharacter (int index)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (characterNames[index], size);
    return veltora::ReverbCharacter::fromBytes (data, size);
}

// One 512-sample block per channel at 0.25 times randomBipolar, made once per benchmark and copied
// in each iteration because process works on the buffers in place.
struct Noise
{
    std::vector<float> left, right;
    Noise()
        : left (block), right (block)
    {
        veltora::RandomSource random;
        for (int i = 0; i < block; ++i)
        {
            left[(size_t) i] = 0.25f * random.randomBipolar();
            right[(size_t) i] = 0.25f * random.randomBipolar();
        }
    }

    // Both targets must already hold at least block samples; copyTo does not resize them.
    void copyTo (std::vector<float>& l, std::vector<float>& r) const
    {
        std::copy (left.begin(), left.end(), l.begin());
        std::copy (right.begin(), right.end(), r.begin());
    }
};

void setRealtimeFactor (benchmark::State& state)
{
    // Each iteration renders 512 / 48000 ≈ 0.0107 s of audio; as an iteration-invariant rate the
    // counter becomes audio seconds per elapsed second, so 10 µs per block reads about 1067.
    state.counters["realtime_factor"] = benchmark::Counter ((double) block / rate, benchmark::Counter::kIsIterationInvariantRate);
}

void delayAlone (benchmark::State& state)
{
    auto delay = std::make_unique<veltora::StereoDelay>();
    delay->prepare (rate);
    veltora::StereoDelay::Targets t;
    t.send = 0.3f;
    t.timeSeconds = 0.5f;
    t.feedback = 0.5f;
    t.width = -0.4f;
    t.filterFrequency = 3000.0f;
    t.resonance = 0.1f;
    delay->snapToTargets (t);
    const Noise input;
    std::vector<float> l (block), r (block);
    for (auto _ : state)
    {
        input.copyTo (l, r);
        benchmark::DoNotOptimize (delay->process (l.data(), r.data(), block, t));
    }
    setRealtimeFactor (state);
}

std::unique_ptr<veltora::AlgorithmicReverb> makeReverb (const veltora::ReverbCharacter& c)
{
    auto reverb = std::make_unique<veltora::AlgorithmicReverb> (0.01f, 1.3f, 0.8f, 0.7f, 0.2f);
    reverb->prepare (rate);
    reverb->setCharacter (c);
    reverb->setDecayAndSpread (1.08f, 0.2f); // the parameters' defaults
    return reverb;
}

void runReverb (benchmark::State& state, veltora::AlgorithmicReverb& reverb)
{
    const Noise input;
    std::vector<float> l (block), r (block);
    for (auto _ : state)
    {
        input.copyTo (l, r);
        reverb.process (l.data(), r.data(), block);
        benchmark::DoNotOptimize (l[0]);
    }
    setRealtimeFactor (state);
}

void reverbCharacter (benchmark::State& state)
{
    const int index = (int) state.range (0);
    state.SetLabel (characterNames[index]);
    auto reverb = makeReverb (loadCharacter (index));
    runReverb (state, *reverb);
}

void reverbType (benchmark::State& state)
{
    auto c = loadCharacter (0);
    // Arguments 0, 1 and 2 set the normalised type to 0, 0.5 and 1.0, labelled type 1 to 3.
    c.normalised[veltora::ReverbCharacter::reverbType] = 0.5f * (float) state.range (0);
    state.SetLabel ("type " + std::to_string (state.range (0) + 1));
    auto reverb = makeReverb (c);
    runReverb (state, *reverb);
}

/** Cost per block while noise plays (arg 0) or after 30 s of decaying tail (arg 1); the ratio
    shows whether denormal numbers slow the tail down. */
void reverbTail (benchmark::State& state)
{
    const bool tail = state.range (0) != 0;
    state.SetLabel (tail ? "30 s into the tail" : "input playing");
    auto reverb = makeReverb (loadCharacter (0));
    const Noise input;
    std::vector<float> l (block), r (block);
    // Warm-up: (int) 96000 / 512 = 187 blocks of noise fill the reverb before timing; the tail
    // case then adds 1,440,000 / 512 = 2812 silent blocks.
    for (int i = 0; i < (int) (2.0f * rate) / block; ++i)
    {
        input.copyTo (l, r);
        reverb->process (l.data(), r.data(), block);
    }
    if (tail)
        for (int i = 0; i < (int) (30.0f * rate) / block; ++i)
        {
            std::fill (l.begin(), l.end(), 0.0f);
            std::fill (r.begin(), r.end(), 0.0f);
            reverb->process (l.data(), r.data(), block);
        }

    for (auto _ : state)
    {
        // The tail keeps receiving silence while timed, so no new input re-energises it.
        if (tail)
        {
            std::fill (l.begin(), l.end(), 0.0f);
            std::fill (r.begin(), r.end(), 0.0f);
        }
        else
        {
            input.copyTo (l, r);
        }
        reverb->process (l.data(), r.data(), block);
        benchmark::DoNotOptimize (l[0]);
    }
    setRealtimeFactor (state);
}

void effectChain (benchmark::State& state)
{
    // The JUCE initialiser must exist before the processor is built and outlive it.
    juce::ScopedJuceInitialiser_GUI juce;
    MarluneAudioProcessor processor;
    processor.prepareToPlay (rate, block);
    const Noise input;
    std::vector<float> l (block), r (block);
    for (auto _ : state)
    {
        input.copyTo (l, r);
        processor.processEffects (l.data(), r.data(), block);
        benchmark::DoNotOptimize (l[0]);
    }
    setRealtimeFactor (state);
}
} // namespace

BENCHMARK (delayAlone)->Unit (benchmark::kMicrosecond);
BENCHMARK (reverbCharacter)->DenseRange (0, 5)->Unit (benchmark::kMicrosecond);
BENCHMARK (reverbType)->DenseRange (0, 2)->Unit (benchmark::kMicrosecond);
BENCHMARK (reverbTail)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (effectChain)->Unit (benchmark::kMicrosecond);
