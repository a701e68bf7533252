#pragma once

#include "engine/dsp/Float4.h"
#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/RandomSource.h"
#include "engine/model/AudioModel.h"

#include <algorithm>
#include <atomic>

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
    /** Cuts the audition at once, with no fade (stopping all sound). */
    void silencePreview() noexcept;
    void setPreviewPitch (float hz, float level) noexcept;
    void setPreviewPosition (float position, float normalise) noexcept;
    void setPreviewZoneFrequency (float hz) noexcept;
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

    float readZone (const Marlune::Bucket& zone, float x, float normalise) const noexcept;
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

inline float WavetableOscillator::readAt (const Wave& w, CycleIndex c) noexcept
{
    return c.valid ? ((float) w.samples[c.before] * (1.0f - c.fraction) + (float) w.samples[c.at] * c.fraction) * (1.0f / 32767.0f)
                   : 0.0f;
}

inline float WavetableOscillator::interpolateWave (const Wave& w, float phase) noexcept
{
    return readAt (w, indexInCycle (w, phase));
}
