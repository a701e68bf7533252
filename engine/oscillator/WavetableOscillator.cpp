/*
 * Renders one wavetable layer: renderAt reads a zone at a table position and crossfades it with
 * the next zone by the key's place in its zone, humanize draws slow random drifts, and the preview
 * path lets another thread audition a zone or a bucket. Setters store a value in an atomic, then
 * raise a group bit in postedGroups or a request in gainRequest. Each renderPreviewSample first
 * applies what was posted via applyPostedAudition, then reads the smoothers one step each. All
 * phase updates go through wrapPhase so reader.phase stays in [0, 1).
 */
#include "engine/oscillator/WavetableOscillator.h"

#include <algorithm>
#include <cmath>

using veltora::Float4;

namespace
{
    constexpr float twoPi = 6.28318530717958647692f;
    constexpr float sampleScale = 1.0f / 32767.0f;

    // a jump flag makes its group's values take effect without a ramp
    enum PostedGroup : int { pitchGroup = 1, positionGroup = 2, zoneGroup = 4,
                             pitchJump = 8, positionJump = 16, zoneJump = 32 };

    // On a jump the smoother takes the value at once, keeping `ramp` for later moves; otherwise it
    // heads from where it is towards the value.
    void moveTo (veltora::LinearSmoother& smoother, float value, int ramp, bool jump) noexcept
    {
        if (jump)
        {
            smoother.reset (value, ramp);
            return;
        }
        smoother.rampLength = ramp;
        smoother.setTarget (value);
    }

    // One subtraction covers the usual step, e.g. 1.25 gives 0.25; other values go through floor:
    // -0.25 gives 0.75 and 3.5 gives 0.5.
    float wrapPhase (float phase) noexcept
    {
        if (phase >= 1.0f)
            phase -= 1.0f;
        if (phase >= 0.0f && phase < 1.0f)
            return phase;
        // far out of range (or not a number): fall back to the fractional part
        const float f = phase - std::floor (phase);
        // A tiny negative value like -1e-9 rounds to f = 1.0, and NaN fails both tests, so either
        // returns 0 and keeps the phase in range.
        return f >= 0.0f && f < 1.0f ? f : 0.0f;
    }
}

WavetableOscillator::WavetableOscillator()
{
    // Gives the smoothers and posted values defined starting points before any later prepare.
    prepareForPreview (44100.0f);
}

//==================================================================================================
float WavetableOscillator::renderCurved (float depth, float zf, float fp, float n) noexcept
{
    // The playback frequency in Hz becomes cycles per sample; the key comes from the zone
    // frequency.
    return renderCurvedAtKey (zoneKeyOf (zf), depth, zf, fp / sampleRate, n);
}

float WavetableOscillator::renderAt (float x, float zf, float fp, float n) noexcept
{
    // `! (zf > 0)` also rejects NaN; these early returns leave the phase where it was.
    if (model == nullptr || model->zoneCount < 1 || ! (zf > 0.0f))
        return 0.0f;

    const float key = zoneKeyOf (zf);
    // The key's whole part indexes the zone table.
    const Marlune::Bucket* z = model->zoneForKey[(int) key];
    if (z == nullptr)
        return 0.0f;
    // A zone without a next zone pairs with itself, so only its own read counts.
    const Marlune::Bucket* z2 = z->nextZone != nullptr ? z->nextZone : z;

    // no lower limit here: a key below the first zone extrapolates between the two zones
    const float m = (key - (float) z->startKey) * keyStepOf (*z);

    float result = readZone (*z, x, n);
    if (m != 0.0f && z2 != z)
        result = result * (1.0f - m) + readZone (*z2, x, n) * m;

    reader.phase = wrapPhase (reader.phase + fp / sampleRate);
    return result;
}

//==================================================================================================
float WavetableOscillator::humanize (veltora::RandomSource& random) noexcept
{
    // Each group draws three bipolar values, one per lane; lane 4 keeps zero depth and increment,
    // so it contributes nothing.
    const float d = humanizeAmount;
    float r[3];

    for (auto& v : r) v = random.randomBipolar();
    // Starting phases fall in [0, 0.5·d] radians.
    humanizePhase = Float4 ((r[0] + 1.0f) * 0.25f * d, (r[1] + 1.0f) * 0.25f * d, (r[2] + 1.0f) * 0.25f * d, 0.0f);

    for (auto& v : r) v = random.randomBipolar();
    humanizeDepth = Float4 (0.02f * d + 0.01f * d * r[0], 0.08f * d + 0.053f * d * r[1], 4.0f * d + 0.8f * d * r[2], 0.0f);

    for (auto& v : r) v = random.randomBipolar();
    const float toRadians = twoPi / sampleRate;
    // The rates are in Hz, turned into radians per sample; lane 2 runs at 1.9 ± 0.8·d Hz.
    humanizeIncrement = Float4 ((0.3f + 0.2f * d * r[0]) * toRadians,
                                (1.9f + 0.8f * d * r[1]) * toRadians,
                                (0.2f + 0.15f * d * r[2]) * toRadians, 0.0f);

    detune = 1.0f + 0.004f * d * random.randomBipolar();
    zoneFrequencyFactor = 1.0f + 0.05f * d * random.randomBipolar();

    // p lies in [0, 0.96·d]; subtracting floor keeps only its fraction when d is large.
    const float p = (random.randomBipolar() + 1.0f) * 0.48f * d;
    reader.phase = p - std::floor (p);
    return detune;
}

Float4 WavetableOscillator::nextHumanize() noexcept
{
    // The value at the current phase is returned before the phase moves on; wrapDown keeps phases
    // below 2π.
    const Float4 h = veltora::sin (humanizePhase) * humanizeDepth;
    humanizePhase = veltora::wrapDown (humanizePhase + humanizeIncrement, Float4 (twoPi));
    return h;
}

//==================================================================================================
void WavetableOscillator::prepareForPreview (float rate) noexcept
{
    humanizePhase = humanizeIncrement = humanizeDepth = Float4();
    // Rates below 44100 are raised, e.g. 22050 runs as 44100.
    sampleRate = reader.sampleRate = std::max (rate, 44100.0f);

    previewGain.reset (0.0f);
    zoneFrequency.reset (220.0f);
    playbackFrequency.reset (220.0f);
    position.reset (0.5f);
    level.reset (0.0f);
    normalise.reset (0.0f);

    postedPitch = 220.0f;
    postedZoneFrequency = 220.0f;
    postedLevel = 0.0f;
    postedPosition = 0.5f;
    postedNormalise = 0.0f;
    postedGroups = 0;
}

void WavetableOscillator::startPreview (Marlune::Bucket* bucket) noexcept
{
    // A start while playing is ignored; the bucket is stored before the request so the audio
    // thread finds it when it takes the request.
    if (playing.load())
        return;
    postedBucket = bucket;
    playing = true;
    gainRequest = startRequest;
}

void WavetableOscillator::stopPreview() noexcept
{
    if (! playing.load())
        return;
    playing = false;
    gainRequest = stopRequest;
}

void WavetableOscillator::silencePreview() noexcept
{
    playing = false;
    gainRequest = silenceRequest;
}

void WavetableOscillator::releaseBucket (const Marlune::Bucket* bucket) noexcept
{
    // Clears only if this bucket is being previewed or posted, so later renders no longer read it.
    if (bucket == nullptr || (previewBucket != bucket && postedBucket.load() != bucket))
        return;
    playing = false;
    gainRequest = noRequest;
    previewGain.reset (0.0f);
    previewBucket = nullptr;
    postedBucket = nullptr;
}

void WavetableOscillator::setPreviewPitch (float hz, float newLevel) noexcept
{
    postedPitch = hz;
    postedLevel = newLevel;
    // The value is stored before its bit; fetch_or keeps the other groups' pending bits.
    postedGroups.fetch_or (pitchGroup);
}

void WavetableOscillator::setPreviewPosition (float newPosition, float newNormalise) noexcept
{
    postedPosition = newPosition;
    postedNormalise = newNormalise;
    postedGroups.fetch_or (positionGroup);
}

void WavetableOscillator::setPreviewZoneFrequency (float hz) noexcept
{
    postedZoneFrequency = hz;
    postedGroups.fetch_or (zoneGroup);
}

void WavetableOscillator::jumpPreviewPitch (float hz, float newLevel) noexcept
{
    postedPitch = hz;
    postedLevel = newLevel;
    postedGroups.fetch_or (pitchGroup | pitchJump);
}

void WavetableOscillator::jumpPreviewPosition (float newPosition, float newNormalise) noexcept
{
    postedPosition = newPosition;
    postedNormalise = newNormalise;
    postedGroups.fetch_or (positionGroup | positionJump);
}

void WavetableOscillator::jumpPreviewZoneFrequency (float hz) noexcept
{
    postedZoneFrequency = hz;
    postedGroups.fetch_or (zoneGroup | zoneJump);
}

void WavetableOscillator::applyPostedAudition() noexcept
{
    // 10 ms of fade, e.g. 480 samples at 48000 Hz.
    const int fadeLength = (int) (0.01f * sampleRate);
    // Exchanging with noRequest takes each request exactly once.
    switch (gainRequest.exchange (noRequest))
    {
        case startRequest:
            previewBucket = postedBucket.load();
            previewGain.reset (0.0f, fadeLength);
            previewGain.setTarget (1.0f);
            break;
        case stopRequest:
            previewGain.rampLength = fadeLength;
            previewGain.setTarget (0.0f);
            break;
        case silenceRequest:
            previewGain.reset (0.0f);
            previewBucket = nullptr;
            break;
        default:
            break;
    }

    // The bits are cleared before the values are loaded; a value posted after this raises its bit
    // again and is applied on the next sample.
    const int groups = postedGroups.exchange (0);
    if (groups & pitchGroup)
    {
        const bool jump = (groups & pitchJump) != 0;
        moveTo (level, postedLevel.load(), levelRamp, jump);
        // The current detune scales the posted pitch each time it is applied.
        moveTo (playbackFrequency, postedPitch.load() * detune, playbackFrequencyRamp, jump);
    }
    if (groups & positionGroup)
    {
        const bool jump = (groups & positionJump) != 0;
        moveTo (position, postedPosition.load(), positionRamp, jump);
        moveTo (normalise, postedNormalise.load(), normaliseRamp, jump);
    }
    if (groups & zoneGroup)
        moveTo (zoneFrequency, postedZoneFrequency.load(), zoneFrequencyRamp, (groups & zoneJump) != 0);
}

/*  Bucket audition: the bucket is read like a zone, each wave at its recorded level, and the phase
    advances at the interpolated recorded pitch of the two waves, so the bucket sounds as recorded. */
float WavetableOscillator::renderBucketSample (const Marlune::Bucket& bucket, float x) noexcept
{
    const int count = bucket.numWaves;
    if (count < 1 || bucket.waves == nullptr)
        return 0.0f;

    // With 5 waves and x = 0.6, k = 2.4: waves 2 and 3 mixed by 0.4; at x = 1, ia = 4 and b is a.
    const float k = (float) (count - 1) * x;
    const int ia = std::min ((int) k, count - 1);
    const float fr = k - (float) ia;
    const Wave* a = bucket.waves[ia];
    const Wave* b = ia + 1 < count ? bucket.waves[ia + 1] : a;
    if (a == nullptr || b == nullptr)
        return 0.0f;

    const float phase = reader.phase;
    // Dividing by each wave's load gain plays it at its recorded level.
    const float y = interpolateWave (*a, phase) / a->loadGain() * (1.0f - fr)
                  + interpolateWave (*b, phase) / b->loadGain() * fr;

    // Recorded pitches of 100 and 200 Hz at fr = 0.4 give 140 Hz.
    const float hz = (b->frequency - a->frequency) * fr + a->frequency;
    reader.phase = wrapPhase (reader.phase + hz / sampleRate);
    return y;
}

float WavetableOscillator::renderPreviewSample() noexcept
{
    applyPostedAudition();

    const float g = previewGain.getNextValue();
    // While almost silent, the position and frequency smoothers and the phase hold still; posted
    // changes are still taken.
    if (g < 0.00001f)
        return 0.0f;

    const float x = std::clamp (position.getNextValue(), 0.0f, maxPosition);

    float y;
    if (previewBucket != nullptr)
        y = renderBucketSample (*previewBucket, x);
    else
        y = renderAt (x, zoneFrequency.getNextValue() * zoneFrequencyFactor,
                      playbackFrequency.getNextValue(), normalise.getNextValue());

    // The fade gain and a fixed 0.2 scale set the preview's output level.
    return y * g * 0.2f;
}
