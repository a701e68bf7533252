#pragma once

#include "engine/dsp/Float4.h"
#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/PortableMaths.h"
#include "engine/dsp/RandomSource.h"
#include "engine/model/AudioModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>

/** Where an oscillator reads inside the current cycle. */
struct WavetableReader
{
    AudioModel* model = nullptr;
    float sampleRate = 44100.0f;
    float phase = 0.0f;
};

/** Reads the sound model's single-cycle waves: picks the zone of a frequency, moves through its
    waves by a position, crossfades towards the next zone across the zone's keys, interpolates inside
    the cycle and optionally levels the waves. Voices hold four; the processor holds one more for
    auditioning buckets (the preview).

    Rendering runs on the audio thread. The audition setters may be called from the message thread:
    they only post values that the audio thread applies at its next preview sample. */
class WavetableOscillator
{
public:
    static constexpr int zoneFrequencyRamp = 1600;
    static constexpr int playbackFrequencyRamp = 800;
    static constexpr int positionRamp = 3000;
    static constexpr int levelRamp = 200;
    static constexpr int normaliseRamp = 200;
    static constexpr float maxPosition = 0.9999f;

    WavetableOscillator();

    void setModel (AudioModel* m) noexcept { model = m; reader.model = m; }
    AudioModel* getModel() const noexcept { return model; }

    /** One voice sample: depth mapped through the bucket curves. 0 without zones, or when the voice
        has no frequency or depth (-1). */
    float renderCurved (float depth, float zoneFrequency, float playbackFrequency, float normalise) noexcept;
    /** renderCurved with the zone key of zoneFrequency (zoneKeyOf, here unclamped) and the phase step
        playbackFrequency / sampleRate computed by the caller, so a voice derives its four layers' keys
        and steps with vector arithmetic. */
    float renderCurvedAtKey (float key, float depth, float zoneFrequency, float phaseStep, float normalise) noexcept;
    /** Zone key 0..63 of a frequency (MIDI note 38 is key 0), kept fractional for the crossfade. */
    static float zoneKeyOf (float hz) noexcept;
    /** Limits a key to 0..63; a key that is not a number becomes 0. */
    static float clampZoneKey (float key) noexcept { return key > 0.0f ? std::min (key, 63.0f) : 0.0f; }
    /** The crossfade's step per key across a zone (a zone of no keys does not fade). */
    static float keyStepOf (const Marlune::Bucket& zone) noexcept { return zone.keySpan > 0 ? 1.0f / (float) zone.keySpan : 0.0f; }
    /** The factor a wave's raw samples are read with: the 16-bit scale over the wave's level. */
    static float waveGain (float level) noexcept { return (1.0f / 32767.0f) / level; }
    /** One sample at a direct position (model audition). */
    float renderAt (float position, float zoneFrequency, float playbackFrequency, float normalise) noexcept;
    /** One linearly interpolated sample of a cycle at phase 0..1; never reads past the samples. */
    static float interpolateWave (const Wave& wave, float phase) noexcept;

    /** Draws a new drift from `random` (at note start, after humanizeAmount is set); returns detune. */
    float humanize (veltora::RandomSource& random) noexcept;
    /** The drift of this sample (sin(phase) * depth per lane), then advances the phases. */
    veltora::Float4 nextHumanize() noexcept;

    //==============================================================================================
    // audition
    void prepareForPreview (float rate) noexcept;
    /** Ignored while an audition plays. A null bucket auditions the whole model. */
    void startPreview (Marlune::Bucket* bucket) noexcept;
    void stopPreview() noexcept;
    /** Cuts the audition at once, with no fade (stopping all sound); the audio thread lets go of
        the bucket at its next sample. */
    void silencePreview() noexcept;
    /** Cuts an audition of `bucket` (playing or about to start) and lets go of the bucket, so it can
        be freed. Only where the audio thread cannot be rendering: under the processor's callback
        lock, or before processing starts. */
    void releaseBucket (const Marlune::Bucket* bucket) noexcept;
    void setPreviewPitch (float hz, float level) noexcept;
    void setPreviewPosition (float position, float normalise) noexcept;
    void setPreviewZoneFrequency (float hz) noexcept;
    /** The same three without a glide: the audition takes the values at its next sample (an
        audition that starts somewhere, rather than sliding there from the last place). */
    void jumpPreviewPitch (float hz, float level) noexcept;
    void jumpPreviewPosition (float position, float normalise) noexcept;
    void jumpPreviewZoneFrequency (float hz) noexcept;
    float renderPreviewSample() noexcept;
    bool isPlaying() const noexcept { return playing.load(); }

    //==============================================================================================
    Marlune::Bucket* previewBucket = nullptr;
    AudioModel* model = nullptr;
    WavetableReader reader;
    float sampleRate = 44100.0f;

    veltora::LinearSmoother previewGain;
    veltora::LinearSmoother zoneFrequency;
    veltora::LinearSmoother playbackFrequency;
    veltora::LinearSmoother position;
    veltora::LinearSmoother level;
    veltora::LinearSmoother normalise;

    veltora::Float4 humanizePhase, humanizeIncrement, humanizeDepth;
    float humanizeAmount = 0.0f;
    float zoneFrequencyFactor = 1.0f;
    float detune = 1.0f;

private:
    struct CycleIndex { int before, at; float fraction; bool valid; };
    static CycleIndex indexInCycle (const Wave& w, float phase) noexcept;
    static float readAt (const Wave& w, CycleIndex c) noexcept;
    /** readAt before the 16-bit scale: the interpolated sample values. */
    static float readRawAt (const Wave& w, CycleIndex c) noexcept;

    float readZone (const Marlune::Bucket& zone, float x, float normalise) const noexcept;
    void advancePhase (float step) noexcept;
    float renderBucketSample (const Marlune::Bucket& bucket, float x) noexcept;
    void applyPostedAudition() noexcept;

    std::atomic<bool> playing { false };

    // values posted by the message thread, applied on the audio thread
    enum : int { noRequest = 0, startRequest, stopRequest, silenceRequest };
    std::atomic<int> gainRequest { noRequest };
    std::atomic<Marlune::Bucket*> postedBucket { nullptr };
    std::atomic<float> postedPitch { 220.0f }, postedLevel { 0.0f }, postedPosition { 0.5f },
                       postedNormalise { 0.0f }, postedZoneFrequency { 220.0f };
    std::atomic<int> postedGroups { 0 };   // which of the posted values are new
};

//==================================================================================================
/*  Interpolation inside one cycle. The cycle may be fractional (smoothed waves), so the read
    position is cycleLength * phase, and the sample before index 0 is the last whole sample of the
    cycle. A cycle length beyond the stored samples (only possible in damaged data) is read as the
    stored samples, so no index ever leaves the block. */
inline WavetableOscillator::CycleIndex WavetableOscillator::indexInCycle (const Wave& w, float phase) noexcept
{
    const int n = w.numSamples;
    if (w.samples == nullptr || n < 1)
        return { 0, 0, 0.0f, false };

    float a = w.cycleLength;
    if (! (a >= 1.0f && a <= (float) n))
        a = (float) n;

    const float p = std::min (std::max (a * phase, 0.0f), a); // also catches a phase that is not a number
    int i = (int) p;
    const float fr = p - (float) i;
    i = std::min (i, n - 1);
    const int before = i > 0 ? i - 1 : (int) (a - 1.0f); // 0 <= a - 1 <= n - 1
    return { before, i, fr, true };
}

inline float WavetableOscillator::readRawAt (const Wave& w, CycleIndex c) noexcept
{
    return c.valid ? (float) w.samples[c.before] * (1.0f - c.fraction) + (float) w.samples[c.at] * c.fraction : 0.0f;
}

inline float WavetableOscillator::readAt (const Wave& w, CycleIndex c) noexcept
{
    return readRawAt (w, c) * (1.0f / 32767.0f);
}

inline float WavetableOscillator::interpolateWave (const Wave& w, float phase) noexcept
{
    return readAt (w, indexInCycle (w, phase));
}

/*  A zone is read at x in [0, 0.9999] between two neighbouring waves A and B; each wave's level is
    scaled by 1 / ((1 - n) * gain + 4n), so normalise 0 restores every cycle's recorded level and 1
    plays every cycle at a quarter of full scale. Inline: voices read up to eight zones per sample. */
inline float WavetableOscillator::readZone (const Marlune::Bucket& zone, float x, float n) const noexcept
{
    const int count = zone.numWaves;
    if (count < 1)
        return 0.0f;

    x = x > 0.0f ? std::min (x, maxPosition) : 0.0f;
    const float k = (float) (count - 1) * x;
    const int ia = std::min ((int) k, count - 1);
    const float fr = k - (float) ia;

    const Wave* a = zone.waves[ia];
    const Wave* b = ia + 1 < count ? zone.waves[ia + 1] : a;
    if (a == nullptr || b == nullptr)
        return 0.0f;

    // each level's reciprocal, with the 16-bit scale, is one factor per wave (the voice's reader
    // keeps it while it stays on the wave)
    const CycleIndex ca = indexInCycle (*a, reader.phase);
    const float ga = waveGain ((1.0f - n) * a->loadGain() + 4.0f * n);
    if (b == a)
        return readRawAt (*a, ca) * ga;

    // neighbouring waves usually share their cycle length, and then their read position
    const bool sameShape = a->cycleLength == b->cycleLength && a->numSamples == b->numSamples && b->samples != nullptr;
    const CycleIndex cb = sameShape ? ca : indexInCycle (*b, reader.phase);

    const float gb = waveGain ((1.0f - n) * b->loadGain() + 4.0f * n);
    return readRawAt (*a, ca) * (1.0f - fr) * ga + readRawAt (*b, cb) * fr * gb;
}

inline float WavetableOscillator::zoneKeyOf (float hz) noexcept
{
    return clampZoneKey (12.0f * veltora::portableLog2 (hz / 440.0f) + 31.0f);
}

inline float WavetableOscillator::renderCurvedAtKey (float key, float depth, float zf, float phaseIncrement,
                                                     float n) noexcept
{
    if (model == nullptr || model->zoneCount < 1 || ! (zf > 0.0f) || ! (depth >= 0.0f))
        return 0.0f;

    key = clampZoneKey (key);
    const Marlune::Bucket* z = model->zoneForKey[(int) key];
    if (z == nullptr)
        return 0.0f;
    const Marlune::Bucket* z2 = z->nextZone != nullptr ? z->nextZone : z;

    const float m = std::max (0.0f, (key - (float) z->startKey) * keyStepOf (*z));

    const auto curveOf = [this] (const Marlune::Bucket* zone) {
        return model->curves[std::clamp ((int) zone->bucketIndex, 0, AudioModel::numBuckets - 1)];
    };

    // the last zone is its own partner: the crossfade would mix it with itself
    float result = readZone (*z, curveOf (z)->evaluate (depth), n);
    if (m != 0.0f && z2 != z)
        result = result * (1.0f - m) + readZone (*z2, curveOf (z2)->evaluate (depth), n) * m;

    advancePhase (phaseIncrement);
    return result;
}

inline void WavetableOscillator::advancePhase (float increment) noexcept
{
    float phase = reader.phase + increment;
    if (phase >= 1.0f)
        phase -= 1.0f;
    if (! (phase >= 0.0f && phase < 1.0f))
    {
        // far out of range (or not a number): fall back to the fractional part
        const float f = phase - std::floor (phase);
        phase = f >= 0.0f && f < 1.0f ? f : 0.0f;
    }
    reader.phase = phase;
}
