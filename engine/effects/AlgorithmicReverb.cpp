/*
 * A stereo reverb that runs, per sample, a crossfading pre-delay, a pre-equaliser, tapped early
 * reflections, an allpass input diffuser, a tank of damped feedback combs plus one swept comb per
 * side, an output allpass, a post-equaliser, and the early/late mix and width. Four-lane vectors
 * carry each stage, left in lanes 0 and 1 and right in lanes 2 and 3, except the tank, where each
 * comb runs four lengths per side. All delay lines share one write index. Changes arriving between
 * blocks wait until applyPendingChanges runs at the start of each block.
 */
#include "engine/effects/AlgorithmicReverb.h"

#include "engine/dsp/PortableMaths.h"

#include <algorithm>
#include <cmath>

namespace veltora
{

namespace
{
constexpr int smootherRamp = 256;
// Samples over which the pre-delay fades from its old tap to its new one: at 44100 Hz about 93 ms.
constexpr int preDelayCrossfade = 4096;
constexpr float maxPreDelayMs = 300.0f;
// The sine table holds one more entry than this, sin(2π) beside sin(0), so interpolation from the
// last index can read index + 1.
constexpr int sineTableSize = 65536;
// The swept comb's largest excursion at full depth: at 48000 Hz, 720 samples.
constexpr float maxModulationSeconds = 0.015f;
// How far ahead the combs ask for what they will read. Their forty read streams (ten combs, four lanes)
// are more than the processor's own prefetcher follows, and under a full voice load the lines have left
// the nearer caches by the time a comb comes back to them; 48 samples is three cache lines ahead.
constexpr uint32_t prefetchDistance = 48;

// ---- the tank types ------------------------------------------------------------------------
constexpr float typeOneTapMs[] = { 19.9f, 35.4f, 38.9f, 41.4f, 69.9f, 79.6f };
constexpr float typeOneTapGain[] = { 1.02f, 0.818f, 0.635f, 0.719f, 0.267f, 0.242f };
constexpr float typeTwoTapMs[] = { 4.3f, 21.5f, 22.5f, 26.8f, 27.0f, 29.8f, 45.8f, 48.5f, 57.2f,
                                   58.7f, 59.5f, 61.2f, 70.7f, 70.8f, 72.6f, 74.1f, 75.3f, 79.7f };
constexpr float typeTwoTapGain[] = { 0.741f, 0.704f, 0.491f, 0.379f, 0.38f, 0.346f, 0.289f, 0.272f, 0.192f,
                                     0.193f, 0.217f, 0.181f, 0.18f, 0.181f, 0.176f, 0.142f, 0.167f, 0.134f };
constexpr float longestTapMs = 79.7f;

// four lengths per comb, one per lane
constexpr float combMs[5][4] = {
    { 51.043f, 54.671f, 61.655f, 69.138f },
    { 76.848f, 83.923f, 91.315f, 99.161f },
    { 107.052f, 114.308f, 122.834f, 130.181f },
    { 138.118f, 145.601f, 154.036f, 161.655f },
    { 170.726f, 178.526f, 186.689f, 195.533f },
};

// One row per tank type in milliseconds and decibels; buildTypeTables turns it into samples at the
// current rate.
struct TypeRow
{
    const float* tapMs;
    const float* tapGain;
    int numTaps;
    // Example: type one, tap 1 gives (2.9 + 0.2·1/7)·(−1) ≈ −2.929 dB.
    float spreadBase, spreadSlope, spreadDivisor; // o_i = (base + slope·i/divisor)·(-1)^i
    float diffuserMs[4], diffuserCoefficient[4];
    int numCombs;
    float leftOffsetMs[4], rightOffsetMs[4];
    float outputGain;
};

// The third row is the second with a steeper spread slope and 0.473 ms added to alternate lanes,
// lanes 1 and 3 on the left and 0 and 2 on the right, so the two sides' combs differ.
const TypeRow typeRows[AlgorithmicReverb::numTypes] = {
    { typeOneTapMs, typeOneTapGain, 6, 2.9f, 0.2f, 7.0f, { 7.7f, 5.1f, 7.7f, 5.1f }, { 0.707f, -0.707f, 0.707f, -0.707f },
      4, { 0, 0, 0, 0 }, { 0.3225f, 0.3225f, 0.3225f, 0.3225f }, 0.125f },
    { typeTwoTapMs, typeTwoTapGain, 18, 2.8f, 0.5f, 19.0f, { 12.6f, 37.333f, 12.6f, 37.333f }, { -0.707f, 0.707f, -0.707f, 0.707f },
      5, { 0, 0, 0, 0 }, { 0.43f, 0.43f, 0.43f, 0.43f }, 0.1f },
    { typeTwoTapMs, typeTwoTapGain, 18, 2.9f, 0.7f, 19.0f, { 12.6f, 37.333f, 12.6f, 37.333f }, { -0.707f, 0.707f, -0.707f, 0.707f },
      5, { 0, 0.473f, 0, 0.473f }, { 0.473f, 0, 0.473f, 0 }, 0.1f },
};

constexpr float longestDiffuserMs = 37.333f;
constexpr float outputDiffuserMs[4] = { 9.38f, 11.0f, 9.38f, 11.0f };
constexpr float modCombBaseMs[4] = { 22.3f, 22.7f, 22.9f, 23.3f };
// Per-lane offsets in hertz added to the modulation rate, mirrored between the sides, so no two
// lanes of one side sweep at the same rate.
const Float4 modRateOffset[2] = { { -0.02f, -0.01f, 0.0f, 0.01f }, { 0.01f, 0.0f, -0.01f, -0.02f } };
// Per-lane offsets in samples added to the modulation excursion, mirrored the same way.
const Float4 modExcursionOffset[2] = { { -0.05f, -0.03f, 0.0f, -0.02f }, { -0.02f, 0.0f, -0.03f, -0.05f } };
// Alternate lane signs folded into the output gain, so summing a side's four comb lanes adds two
// lanes and subtracts two.
const Float4 laneSigns { 1.0f, -1.0f, 1.0f, -1.0f };

// Example: 51.043 ms at 48000 Hz gives 2450.064 samples.
Float4 msToSamples (const float* ms, float rate) noexcept
{
    return Float4 (ms[0], ms[1], ms[2], ms[3]) * (rate / 1000.0f);
}

void freeLine (Float4* p)
{
    freeAligned (p);
}

float unitOrZero (float v) noexcept
{
    return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f;
}

/** Reads all four lanes of one slot `whole` + `fraction` behind `w`. */
inline Float4 readSlot (const Float4* data, uint32_t mask, uint32_t w, int whole, Float4 fraction) noexcept
{
    // The newer slot sits `whole` behind w and the older one before it; the unsigned subtraction
    // wraps and the mask folds it into the power-of-two ring. Example: w = 10 and distance 2.25
    // read slots 8 and 7 as a + 0.25·(older − a).
    const uint32_t ia = (w - (uint32_t) whole) & mask;
    const Float4 a = data[ia];
    return a + fraction * (data[(ia - 1) & mask] - a);
}

inline Float4 readSlot (const Float4* data, uint32_t mask, uint32_t w, float distance) noexcept
{
    // The cast truncates, which is the floor only for non-negative distances; the pre-delay
    // distances reaching here are clamped to at least zero.
    const int whole = (int) distance;
    return readSlot (data, mask, w, whole, Float4 (distance - (float) whole));
}
} // namespace

//==================================================================================================
namespace
{
uint32_t ringCapacity (double longestDelaySamples) noexcept
{
    // the interpolated read at the longest distance touches one slot further back
    const auto needed = (uint64_t) std::ceil (std::max (0.0, longestDelaySamples)) + 2;
    // Smallest power of two, at least 16, not below `needed`, so a mask can replace a modulo.
    // Example: 300 ms at 48000 Hz is 14400 samples, needing 14402, so the ring has 16384 slots and
    // mask 16383.
    uint32_t capacity = 16;
    while (capacity < needed)
        capacity <<= 1;
    return capacity;
}
} // namespace

void AlgorithmicReverb::Line::allocate (double longestDelaySamples)
{
    const uint32_t capacity = ringCapacity (longestDelaySamples);
    // A ring already of the needed size is kept with its contents; only a change of size
    // reallocates.
    if (data != nullptr && mask + 1 == capacity)
        return;
    data = std::unique_ptr<Float4[], void (*) (Float4*)> (allocateFloat4 (capacity), freeLine);
    mask = capacity - 1;
}

void AlgorithmicReverb::Line::clear() noexcept
{
    if (data != nullptr)
        std::fill (data.get(), data.get() + mask + 1, Float4());
}

// Lays four lanes out as four separate float rings, lane k starting k·stride floats into one
// block, so each lane can be read at its own distance.
void AlgorithmicReverb::LaneLines::allocate (double longestDelaySamples)
{
    const uint32_t capacity = ringCapacity (longestDelaySamples);
    if (data != nullptr && mask + 1 == capacity)
        return;
    // four floats after each ring: the repeat of slot 0, and padding that keeps every ring aligned
    stride = capacity + 4;
    // stride Float4s hold 4·stride floats, exactly the four rings; capacity is a power of two of
    // at least 16, so capacity + 4 keeps every ring start a multiple of four floats.
    data = std::unique_ptr<Float4[], void (*) (Float4*)> (allocateFloat4 (stride), freeLine);
    mask = capacity - 1;
}

void AlgorithmicReverb::LaneLines::clear() noexcept
{
    if (data != nullptr)
        std::fill (data.get(), data.get() + stride, Float4());
}

inline Float4 AlgorithmicReverb::LaneLines::read (uint32_t w, const int* whole, Float4 fraction) const noexcept
{
    // Each lane loads the two floats starting one slot older than its sample; when that slot is
    // the ring's last, the second float is the mirror of slot 0 past the end.
    const float* base = reinterpret_cast<const float*> (data.get());
    // lane k's older neighbour and the sample itself, in that order, as one 64-bit pair
    const auto pair = [&] (size_t k) {
        return reinterpret_cast<const __m64*> (base + k * stride + ((w - (uint32_t) whole[k] - 1u) & mask));
    };
    const __m128 p01 = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pair (0)), pair (1));
    const __m128 p23 = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pair (2)), pair (3));
    // The high float of each pair is the sample `whole` behind w and the low one its older
    // neighbour, so the result follows readSlot's formula lane for lane.
    const Float4 a (_mm_shuffle_ps (p01, p23, _MM_SHUFFLE (3, 1, 3, 1)));
    const Float4 b (_mm_shuffle_ps (p01, p23, _MM_SHUFFLE (2, 0, 2, 0)));
    return a + fraction * (b - a);
}

inline void AlgorithmicReverb::LaneLines::prefetch (uint32_t w, const int* whole) const noexcept
{
    // one lane per sample in turn: a lane's read moves into a new cache line only every sixteen samples
    const size_t k = w & 3u;
    // Lanes take turns, one per sample, each prefetching the slot it will read prefetchDistance
    // samples later. Example: at w = 100 lane 0 fetches the slot it reads at w = 148.
    const float* base = reinterpret_cast<const float*> (data.get());
    _mm_prefetch (reinterpret_cast<const char*> (base + k * stride + ((w + prefetchDistance - (uint32_t) whole[k]) & mask)),
                  _MM_HINT_T0);
}

inline void AlgorithmicReverb::LaneLines::write (uint32_t w, Float4 value) noexcept
{
    float* base = reinterpret_cast<float*> (data.get());
    alignas (16) float v[4];
    value.store (v);
    const uint32_t i = w & mask;
    for (size_t k = 0; k < 4; ++k)
        base[k * stride + i] = v[k];
    // Slot 0 is also copied past the ring's end, so a pair load at index mask in read finds slot 0
    // as its second float.
    if (i == 0)
        for (size_t k = 0; k < 4; ++k)
            base[k * stride + mask + 1] = v[k];
}

// Negative distances are clamped to zero; each lane keeps its truncated whole part and the
// remainder as fraction. isZero marks lanes with zero distance, where the input diffuser passes
// its input straight through.
void AlgorithmicReverb::Tap::set (Float4 distance) noexcept
{
    distance = max (distance, Float4());
    alignas (16) float d[4];
    distance.store (d);
    alignas (16) float f[4];
    for (int k = 0; k < 4; ++k)
    {
        whole[k] = (int) d[k];
        f[k] = d[k] - (float) whole[k];
    }
    fraction = Float4::load (f);
    isZero = lessOrEqual (distance, Float4());
}

//==================================================================================================
AlgorithmicReverb::AlgorithmicReverb (float preDelayMs, float decaySeconds, float dampingHz, float spreadAmount, float modRateHz)
{
    // Modulation depth, diffusion and the early/late mix start at fixed values until a character
    // sets them.
    preDelay.reset (preDelayMs, smootherRamp);
    decay.reset (decaySeconds, smootherRamp);
    damping.reset (dampingHz, smootherRamp);
    spread.reset (spreadAmount, smootherRamp);
    modRate.reset (modRateHz, smootherRamp);
    modDepth.reset (0.25f, smootherRamp);
    diffusion.reset (1.0f, smootherRamp);
    erLrMix.reset (0.5f, smootherRamp);

    // Values run from 0 to 1, so the swept comb's distance moves from its base up to base plus
    // excursion.
    sineTable.resize (sineTableSize + 1);
    for (int i = 0; i <= sineTableSize; ++i)
        sineTable[(size_t) i] = 0.5f + 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * i / sineTableSize);

    // Allocates every line and builds the tables at 44100 Hz, so process can run before any other
    // prepare.
    prepare (44100.0f);
}

AlgorithmicReverb::~AlgorithmicReverb() = default;

float AlgorithmicReverb::longestTankCombSeconds() noexcept
{
    // The longest comb any type uses: its last comb plus the larger side offset of each lane.
    // Every comb line is sized to this, so changing type never reallocates. Example: type three,
    // lane 3 of comb 4 gives 195.533 + 0.473 = 196.006 ms.
    float longest = 0.0f;
    for (const auto& row : typeRows)
        for (int lane = 0; lane < 4; ++lane)
            longest = std::max (longest, combMs[row.numCombs - 1][lane] + std::max (row.leftOffsetMs[lane], row.rightOffsetMs[lane]));
    return longest / 1000.0f;
}

void AlgorithmicReverb::prepare (float newRate)
{
    // Rates below 44100 Hz, and non-finite ones, become 44100 Hz.
    sampleRate = std::isfinite (newRate) ? std::max (44100.0f, newRate) : 44100.0f;
    sampleRate4 = Float4 (sampleRate);

    const double sr = sampleRate;
    preDelayLine.allocate (maxPreDelayMs / 1000.0 * sr);
    erLine.allocate (longestTapMs / 1000.0 * sr);
    inputDiffuser.allocate (longestDiffuserMs / 1000.0 * sr);
    for (auto& side : combs)
        for (auto& comb : side)
            comb.allocate (longestTankCombSeconds() * sr);
    const float longestModMs = *std::max_element (std::begin (modCombBaseMs), std::end (modCombBaseMs));
    // The swept comb's ring covers its longest base, 23.3 ms, plus the largest excursion, 15 ms.
    for (auto& comb : modCombs)
        comb.allocate ((longestModMs / 1000.0 + maxModulationSeconds) * sr);
    outputDiffuser.allocate (11.0 / 1000.0 * sr);

    buildTypeTables();
    preEq.prepare (sampleRate);
    postEq.prepare (sampleRate);
    outputDiffuserTap.set (msToSamples (outputDiffuserMs, sampleRate));
    for (int side = 0; side < 2; ++side)
    {
        modCombBase[side] = msToSamples (modCombBaseMs, sampleRate);
        modCombBaseTaps[side].set (modCombBase[side]);
        modPhase[side] = Float4();
    }

    // Preparing jumps the pre-delay straight to its target: both taps at one distance and no
    // crossfade running.
    preDelay.setCurrentAndTarget (preDelay.target);
    preDelayActive = preDelayNext = std::clamp (preDelay.current, 0.0f, maxPreDelayMs) / 1000.0f * sampleRate;
    crossfadeRemaining = 0;

    // selectType below resets every line, so a queued reset is dropped.
    resetRequested.store (false, std::memory_order_relaxed);
    selectType (reverbType);
    refreshAll();
}

void AlgorithmicReverb::buildTypeTables()
{
    const float msToSamplesFactor = sampleRate / 1000.0f;
    for (int t = 0; t < numTypes; ++t)
    {
        const auto& row = typeRows[t];
        auto& table = typeTables[t];
        table.numTaps = row.numTaps;
        for (int i = 0; i < row.numTaps; ++i)
        {
            table.tapDelay[i] = row.tapMs[i] * msToSamplesFactor;
            table.tapGain[i] = row.tapGain[i];
            // Tap i's offset in decibels: positive for even i, negative for odd.
            table.tapOffsetDb[i] = (row.spreadBase + row.spreadSlope * (float) i / row.spreadDivisor) * ((i & 1) ? -1.0f : 1.0f);
        }
        table.inputDiffuserDelay = msToSamples (row.diffuserMs, sampleRate);
        table.inputDiffuserCoefficient = Float4 (row.diffuserCoefficient[0], row.diffuserCoefficient[1],
                                                 row.diffuserCoefficient[2], row.diffuserCoefficient[3]);
        table.numCombs = row.numCombs;
        for (int c = 0; c < 5; ++c)
        {
            // Each side's comb lengths are the shared lengths plus that side's per-lane offset,
            // for all five combs even where the type uses four.
            table.combLength[0][c] = msToSamples (combMs[c], sampleRate) + msToSamples (row.leftOffsetMs, sampleRate);
            table.combLength[1][c] = msToSamples (combMs[c], sampleRate) + msToSamples (row.rightOffsetMs, sampleRate);
        }
        table.outputGain = row.outputGain;
    }
}

void AlgorithmicReverb::selectType (int type) noexcept
{
    // Out-of-range types are clamped. Tap distances are split once into whole and fraction, since
    // each early reflection uses one distance on every lane.
    type = std::clamp (type, 0, numTypes - 1);
    table = &typeTables[type];

    for (int i = 0; i < table->numTaps; ++i)
    {
        const float d = table->tapDelay[i];
        tapWhole[i] = (int) d;
        tapFraction[i] = Float4 (d - (float) tapWhole[i]);
    }
    updateTapGains();

    inputDiffuserTap.set (table->inputDiffuserDelay);
    inputDiffuserCoefficient = table->inputDiffuserCoefficient;
    for (int side = 0; side < 2; ++side)
        for (int c = 0; c < table->numCombs; ++c)
            combTaps[side][c].set (table->combLength[side][c]);

    updateDecayGains();
    appliedType = type;
    reset();
}

void AlgorithmicReverb::reset() noexcept
{
    preDelayLine.clear();
    erLine.clear();
    for (auto* line : { &inputDiffuser, &modCombs[0], &modCombs[1], &outputDiffuser })
        line->clear();
    for (auto& side : combs)
        for (auto& comb : side)
            comb.clear();
    for (int side = 0; side < 2; ++side)
    {
        for (auto& s : combState[side])
            s = Float4();
        modCombState[side] = Float4();
    }
    preEq.reset();
    postEq.reset();
}

//==================================================================================================
void AlgorithmicReverb::setCharacter (const ReverbCharacter& character) noexcept
{
    // The message thread copies the character under the lock; the audio thread takes it in
    // applyPendingChanges.
    const juce::SpinLock::ScopedLockType lock (pendingLock);
    pendingCharacter = character;
    characterPending = true;
}

void AlgorithmicReverb::setDecayAndSpread (float decaySeconds, float spreadAmount) noexcept
{
    // A non-finite decay keeps the last host decay; spread is forced into 0..1.
    if (std::isfinite (decaySeconds))
        hostDecay = decaySeconds;
    hostSpread = unitOrZero (spreadAmount);
    // Once set, the flag stays set, and the host's decay and spread replace the character's
    // targets every block, since applyPendingChanges sets them after the character.
    hasHostSettings = true;
}

void AlgorithmicReverb::applyPendingChanges() noexcept
{
    // exchange clears the request in the same step that reads it, so one request gives one reset.
    if (resetRequested.exchange (false, std::memory_order_acq_rel))
        reset();

    {
        // never waits: a character arriving while the message thread holds the lock waits a block
        const juce::SpinLock::ScopedTryLockType lock (pendingLock);
        // A character that finds the lock held stays pending and is applied on a later block.
        if (lock.isLocked() && characterPending)
        {
            applyCharacter (pendingCharacter);
            characterPending = false;
        }
    }

    if (hasHostSettings)
    {
        decay.setTarget (hostDecay);
        spread.setTarget (hostSpread);
    }

    // A type carried by a new character takes effect here, which resets the tank.
    if (reverbType != appliedType)
        selectType (reverbType);

    // A new pre-delay waits while a crossfade runs; afterwards it jumps the smoother and, if the
    // distance in samples differs, starts a fresh crossfade from the active tap.
    if (preDelay.target != preDelay.current && crossfadeRemaining == 0)
    {
        preDelay.setCurrentAndTarget (preDelay.target);
        preDelayNext = std::clamp (preDelay.current, 0.0f, maxPreDelayMs) / 1000.0f * sampleRate;
        if (preDelayNext != preDelayActive)
            crossfadeRemaining = preDelayCrossfade;
    }
}

void AlgorithmicReverb::applyCharacter (const ReverbCharacter& c) noexcept
{
    using R = ReverbCharacter::Record;
    // Only targets are set here; the type is stored and applied afterwards in applyPendingChanges.
    preDelay.setTarget (c.value (R::preDelay));
    preEq.setSettings (c.eqType (false), c.value (R::preEqFrequency), c.value (R::preEqQ), c.value (R::preEqGain),
                       c.normalised[R::preEqBypass] > 0.5f);
    postEq.setSettings (c.eqType (true), c.value (R::postEqFrequency), c.value (R::postEqQ), c.value (R::postEqGain),
                        c.normalised[R::postEqBypass] > 0.5f);
    damping.setTarget (c.value (R::damping));
    diffusion.setTarget (c.normalised[R::diffusion]);
    spread.setTarget (c.normalised[R::spread]);
    modRate.setTarget (c.value (R::modRate));
    modDepth.setTarget (c.normalised[R::modDepth]);
    reverbType = c.tankType();
    erLrMix.setTarget (c.normalised[R::erLrMix]);
}

//==================================================================================================
float AlgorithmicReverb::combDecayGain (float lengthSamples, float rate, float decaySeconds) noexcept
{
    // Gain per pass that brings a loop L samples long down 60 dB in T seconds: after T·fs/L passes
    // the gain reaches 10^-3. Example: L = 2450, fs = 48000, T = 2 gives 10^-0.0766 ≈ 0.838. Decay
    // is floored at 1 ms.
    const float T = std::max (decaySeconds, 0.001f);
    return portablePow (10.0f, -3.0f * lengthSamples / (rate * T));
}

void AlgorithmicReverb::updateTapGains() noexcept
{
    // Only the left tap is shaped by spread; the exponent works out to (tapOffsetDb·s + 1 − s)/20,
    // so s = 0 lifts every left tap 1 dB and s = 1 applies its full offset. Example: type one, tap
    // 0, s = 1 gives 1.02·10^(2.9/20) ≈ 1.424.
    const float s = spread.current;
    for (int i = 0; i < table->numTaps; ++i)
    {
        const float offset = -table->tapOffsetDb[i];
        const float left = table->tapGain[i] * portablePow (10.0f, (-offset * s + (1.0f - s)) / 20.0f);
        // Lane 0 scales the left signal and lane 2 the right; lanes 1 and 3 are zero, so their
        // reads add nothing.
        tapGains[i] = Float4 (left, 0.0f, table->tapGain[i], 0.0f);
    }
}

void AlgorithmicReverb::updateDecayGains() noexcept
{
    // 10^(-3L / (fs·T)) = e^(-3·ln10·L / (fs·T))
    const Float4 k (-3.0f * 2.302585093f / (sampleRate * std::max (decay.current, 0.001f)));
    // Same formula as combDecayGain, per lane and per side, with the swept comb's loop at its base
    // length.
    for (int side = 0; side < 2; ++side)
    {
        for (int c = 0; c < table->numCombs; ++c)
            combGain[side][c] = exp (k * table->combLength[side][c]);
        modCombGain[side] = exp (k * modCombBase[side]);
    }
}

void AlgorithmicReverb::updateDamping() noexcept
{
    // Pole of the loop's one-pole low-pass, p = b − √(b² − 1) with b = 2 − cos ω. Example: 5000 Hz
    // at 48000 Hz gives ω ≈ 0.654, b ≈ 1.207 and p ≈ 0.531; a higher damping frequency gives a
    // smaller pole.
    const double b = 2.0 - std::cos (2.0 * juce::MathConstants<double>::pi * damping.current / sampleRate);
    loopPole = Float4 ((float) (b - std::sqrt (std::max (0.0, b * b - 1.0))));
}

void AlgorithmicReverb::updateModulationRate() noexcept
{
    // Phase steps in table entries per sample, negative rates held at zero. Example: 0.5 Hz at
    // 48000 Hz with lane 0's offset −0.02 gives 0.48·65536/48000 ≈ 0.655.
    const float perHz = (float) sineTableSize / sampleRate;
    for (int side = 0; side < 2; ++side)
        modIncrement[side] = max (Float4(), (Float4 (modRate.current) + modRateOffset[side]) * perHz);
}

void AlgorithmicReverb::updateModulationDepth() noexcept
{
    // Excursion in samples: at 48000 Hz and depth 0.25, 15 ms gives 180 samples, before each
    // lane's offset.
    const float excursion = maxModulationSeconds * sampleRate * std::clamp (modDepth.current, 0.0f, 1.0f);
    for (int side = 0; side < 2; ++side)
        modExcursion[side] = Float4 (excursion) + modExcursionOffset[side];
}

void AlgorithmicReverb::refreshAll() noexcept
{
    updateTapGains();
    updateDecayGains();
    updateDamping();
    updateModulationRate();
    updateModulationDepth();
}

//==================================================================================================
void AlgorithmicReverb::process (float* left, float* right, int numSamples) noexcept
{
    // Denormals are flushed for the block; queued changes land once, before any sample.
    juce::ScopedNoDenormals noDenormals;
    applyPendingChanges();

    const TypeTable& t = *table;
    const Float4 one (1.0f);
    const Float4 outputGain = laneSigns * t.outputGain;
    // Capping distances at mask − 1 keeps the interpolated read's older slot, whole + 1 behind w,
    // off the slot just written.
    const float maxPreDelay = (float) (preDelayLine.mask - 1);
    const float* sine = sineTable.data();

    for (int i = 0; i < numSamples; ++i)
    {
        // control values: coefficients follow only while their smoother moves
        if (decay.isRamping()) { decay.getNextValue(); updateDecayGains(); }
        // Each coefficient is recomputed only on samples where its smoother moves; diffusion and
        // the mix are read every sample.
        if (damping.isRamping()) { damping.getNextValue(); updateDamping(); }
        if (spread.isRamping()) { spread.getNextValue(); updateTapGains(); }
        if (modRate.isRamping()) { modRate.getNextValue(); updateModulationRate(); }
        if (modDepth.isRamping()) { modDepth.getNextValue(); updateModulationDepth(); }
        const float diff = diffusion.getNextValue();
        const float mix = erLrMix.getNextValue();
        const float width = spread.current;

        const uint32_t w = writeIndex;
        const float xL = left[i], xR = right[i];

        // 1. pre-delay, crossfading between two taps after a change
        preDelayLine.data[w & preDelayLine.mask] = Float4 (xL, xL, xR, xR);
        // The write above comes first, so a zero pre-delay passes this sample through unchanged.
        Float4 pre = readSlot (preDelayLine.data.get(), preDelayLine.mask, w, std::min (preDelayActive, maxPreDelay));
        if (crossfadeRemaining > 0)
        {
            // Linear crossfade: with 1024 of 4096 samples left, toNext is 0.75; when none are left
            // the new distance becomes the active one.
            const float toNext = 1.0f - (float) crossfadeRemaining / (float) preDelayCrossfade;
            const Float4 next = readSlot (preDelayLine.data.get(), preDelayLine.mask, w, std::min (preDelayNext, maxPreDelay));
            pre = pre + Float4 (toNext) * (next - pre);
            if (--crossfadeRemaining == 0)
                preDelayActive = preDelayNext;
        }

        // 2. pre-equaliser
        const Float4 e = preEq.process (pre);

        // 3. early reflections: lane 0 carries the left line, lane 2 the right
        erLine.data[w & erLine.mask] = e;
        // Tap gains zero lanes 1 and 3, so lane 0 sums the left reflections and lane 2 the right.
        Float4 er;
        for (int k = 0; k < t.numTaps; ++k)
            er = er + tapGains[k] * readSlot (erLine.data.get(), erLine.mask, w, tapWhole[k], tapFraction[k]);
        const float erL = er.lane0(), erR = er.lane2();

        // 4. input diffuser (Schroeder allpass per lane)
        const Float4 diffIn (erL, erL, erR, erR);
        // Allpass per lane: lanes 0 and 1 take the left reflections and 2 and 3 the right, each
        // lane with its own delay and coefficient from the type.
        Float4 y;
        {
            const Float4 r = inputDiffuser.read (w, inputDiffuserTap.whole, inputDiffuserTap.fraction);
            // v = x + g·r is stored and the output is r − g·v; where a lane's delay is zero, its
            // input passes through instead.
            const Float4 written = diffIn + inputDiffuserCoefficient * r;
            inputDiffuser.write (w, written);
            y = select (inputDiffuserTap.isZero, diffIn, r - inputDiffuserCoefficient * written);
        }

        // 5. tank inputs
        const float inSide[2] = { (1.0f - diff) * e.lane0() + diff * y.lane0(), (1.0f - diff) * e.lane2() + diff * y.lane2() };

        // 6-7. damped combs and the modulated comb of each side
        const Float4 p = loopPole;
        // All combs share one loop pole: each read is low-passed as q·r + p·previous before it is
        // fed back.
        const Float4 q = one - p;
        float late[2];
        for (int side = 0; side < 2; ++side)
        {
            const Float4 in (inSide[side]);
            Float4 acc;
            // Each comb runs four lengths on its lanes; acc sums the low-passed outputs lane by
            // lane over the type's four or five combs.
            for (int c = 0; c < t.numCombs; ++c)
            {
                auto& line = combs[side][c];
                line.prefetch (w, combTaps[side][c].whole);
                const Float4 r = line.read (w, combTaps[side][c].whole, combTaps[side][c].fraction);
                const Float4 yc = q * r + p * combState[side][c];
                combState[side][c] = yc;
                // The decay gain scales the input along with the feedback, so a comb's input
                // enters already attenuated by one pass.
                line.write (w, combGain[side][c] * (yc + in));
                acc += yc;
            }

            auto& mod = modCombs[side];
            // The swept comb's loop reads at its fixed base length, so its feedback and decay stay
            // steady while a second, swept tap supplies its output.
            const Float4 r = mod.read (w, modCombBaseTaps[side].whole, modCombBaseTaps[side].fraction);
            const Float4 ym = q * r + p * modCombState[side];
            modCombState[side] = ym;

            // the swept tap reads before this sample's write, like the loop's own tap
            alignas (16) float phase[4];
            // Lane by lane: linear interpolation in the sine table at each lane's own phase.
            modPhase[side].store (phase);
            alignas (16) float s[4];
            for (int k = 0; k < 4; ++k)
            {
                const int index = (int) phase[k];
                const float f = phase[k] - (float) index;
                s[k] = sine[index] + f * (sine[index + 1] - sine[index]);
            }
            // Distances are floored at one sample, which also keeps a negative excursion from
            // reading ahead of the write.
            const Float4 distance = max (modCombBase[side] + modExcursion[side] * Float4::load (s), one);
            const __m128i whole = _mm_cvttps_epi32 (distance.v);
            alignas (16) int sweptWhole[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (sweptWhole), whole);
            const Float4 modOut = mod.read (w, sweptWhole, distance - Float4 (_mm_cvtepi32_ps (whole)));
            // Unlike the other combs, only the feedback is scaled by the decay gain; the input
            // enters at full level.
            mod.write (w, modCombGain[side] * ym + in);
            modPhase[side] = wrapDown (modPhase[side] + modIncrement[side], Float4 ((float) sineTableSize));

            acc += modOut;
            // outputGain's alternating signs make the sum lane 0 − lane 1 + lane 2 − lane 3,
            // scaled by the type's gain: one late sample per side.
            late[side] = horizontalSum (acc * outputGain).lane0();
        }

        // 8. output diffuser
        const Float4 lateIn (late[0], late[0], late[1], late[1]);
        Float4 o;
        {
            const Float4 r = outputDiffuser.read (w, outputDiffuserTap.whole, outputDiffuserTap.fraction);
            const Float4 written = lateIn + outputDiffuserCoefficient * r;
            outputDiffuser.write (w, written);
            o = r - outputDiffuserCoefficient * written;
        }

        // 9-11. post-equaliser, early/late mix, width
        const Float4 z = postEq.process (o);
        // mix = 1 gives only the late tank, 0 only the early reflections at 0.707; the result is
        // raised by 1.1.
        const float wetL = (z.lane0() * mix + erL * 0.707f * (1.0f - mix)) * 1.1f;
        const float wetR = (z.lane2() * mix + erR * 0.707f * (1.0f - mix)) * 1.1f;
        // Width crossfades toward mono: at 1 the sides pass as they are, at 0 both carry (wetL +
        // wetR)·0.707. Example: width 0.5 gives left = 0.5·wetL + 0.354·(wetL + wetR).
        const float mono = (wetL + wetR) * 0.707f * (1.0f - width);
        left[i] = wetL * width + mono;
        right[i] = wetR * width + mono;

        // The index wraps at 2^32; every capacity is a power of two, so the masked positions stay
        // continuous across the wrap.
        writeIndex = w + 1;
    }
}

} // namespace veltora
