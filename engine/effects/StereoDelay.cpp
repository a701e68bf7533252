/*
 * Runs a feedback stereo delay whose echoes are added to the dry input. Each sample writes the
 * feedback into two main lines and the scaled left input into a send line read at half the
 * distance, so the left input's first echo arrives after half the loop delay and the right input's
 * after the full delay. Settings glide per block through LinearSmoother targets set in process;
 * reset clears filters and indices but not the lines, and a count of samples written since the
 * reset keeps reads from slots not yet written this time. requestReset from another thread is
 * honoured by performPendingReset.
 */
#include "engine/effects/StereoDelay.h"

#include "engine/dsp/Float4.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltora
{

namespace
{
// beats of each "Delay Sync" choice; choice 0 is the free time
constexpr float syncBeats[] = { 0.0f, 2.0f, 1.5f, 1.0f, 0.75f, 0.5f, 0.33333f, 0.25f };
constexpr int numSyncChoices = (int) (sizeof (syncBeats) / sizeof (syncBeats[0]));

float* allocateLine()
{
    // Every line has the fixed size `length`, whatever the sample rate.
    return static_cast<float*> (allocateAligned (StereoDelay::length * sizeof (float)));
}

float unitClamp (float v) noexcept
{
    return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f;
}
} // namespace

void StereoDelay::FreeDeleter::operator() (float* p) const noexcept
{
    freeAligned (p);
}

StereoDelay::StereoDelay()
    : lineLeft (allocateLine()), lineRight (allocateLine()), sendLine (allocateLine())
{
    // Preparing at 44.1 kHz makes the delay usable before any host rate arrives.
    prepare (44100.0f);
}

void StereoDelay::prepare (float newSampleRate)
{
    sampleRate = std::isfinite (newSampleRate) ? std::max (44100.0f, newSampleRate) : 44100.0f;
    feedbackFilter.prepare (sampleRate, 2);
    firstEchoFilter.prepare (sampleRate, 1);
    time.rampLength = (int) (timeRampSeconds * sampleRate);
    // A pending request is dropped because reset() runs here anyway.
    resetRequested.store (false, std::memory_order_relaxed);
    reset();
}

void StereoDelay::reset() noexcept
{
    writeIndex = 0;
    sendWriteIndex = 0;
    writtenSinceReset = 0;
    tapLeft = tapRight = 0.0f;
    feedbackFilter.clear();
    firstEchoFilter.clear();
}

void StereoDelay::performPendingReset() noexcept
{
    // exchange clears the flag as it reads it, so one request resets once.
    if (resetRequested.exchange (false, std::memory_order_acq_rel))
        reset();
}

int StereoDelay::syncChoice (float normalisedSync) noexcept
{
    // Seven steps over 0..1: normalised 0.5 gives 3.5, rounded to choice 4 (0.75 beats).
    return std::clamp ((int) std::lround (7.0f * unitClamp (normalisedSync)), 0, numSyncChoices - 1);
}

float StereoDelay::delayTimeSeconds (float normalisedTime, float normalisedSync, float tempo) noexcept
{
    const int choice = syncChoice (normalisedSync);
    if (choice == 0)
        return 0.05f + 0.95f * unitClamp (normalisedTime);

    if (! std::isfinite (tempo))
        tempo = 120.0f;
    tempo = std::clamp (tempo, 60.0f, 240.0f);
    // E.g. 120 BPM with choice 3 (one beat) gives 60 / 120 × 1 = 0.5 s; tempos outside 60..240 are
    // clamped first.
    return 60.0f / tempo * syncBeats[choice];
}

void StereoDelay::setTargets (const Targets& t, int numSamples) noexcept
{
    // every setting but the time ramps over the block; LinearSmoother ignores an unchanged target
    for (auto* s : { &send, &feedback, &width, &filterFrequency, &resonance })
        s->rampLength = numSamples;
    // The time glides over timeRampSeconds however long the block is, so a jump in time does not
    // sweep within one block.
    time.rampLength = (int) (timeRampSeconds * sampleRate);

    send.setTarget (t.send);
    time.setTarget (t.timeSeconds);
    feedback.setTarget (t.feedback);
    filterFrequency.setTarget (t.filterFrequency);
    resonance.setTarget (t.resonance);
    width.setTarget (t.width);
}

void StereoDelay::snapToTargets (const Targets& t) noexcept
{
    send.reset (t.send);
    time.reset (t.timeSeconds);
    feedback.reset (t.feedback);
    width.reset (t.width);
    filterFrequency.reset (t.filterFrequency);
    resonance.reset (t.resonance);
}

float StereoDelay::process (float* left, float* right, int numSamples, const Targets& targets) noexcept
{
    // Both filters share the mode: low-pass when asked, mode 1 otherwise.
    const int mode = targets.lowPass ? 0 : 1;
    feedbackFilter.setMode (mode);
    firstEchoFilter.setMode (mode);
    // At least 1 keeps the ramp length positive for an empty block.
    setTargets (targets, std::max (1, numSamples));

    float* const lineL = lineLeft.get();
    float* const lineR = lineRight.get();
    float* const sendL = sendLine.get();
    // a time of 0 would read the slot about to be written; the longest read must stay inside the line
    const float maxDistance = (float) (length - 1);

    // The filters' pole is an exponential of the cutoff; it changes only while the cutoff glides, so
    // it is taken again only when the cutoff moved (NaN never equals itself and is always taken). Both
    // filters run at the delay's rate, so the first echo's filter takes the same pole.
    float poleCutoff = std::numeric_limits<float>::quiet_NaN();
    float pole = 0.0f;

    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const float inL = left[i];
        const float inR = right[i];

        const float s = 2.0f * send.getNextValue();
        const float T = time.getNextValue();
        const float fb = feedback.getNextValue();
        const float w = width.getNextValue();
        const float F = filterFrequency.getNextValue();
        const float R = resonance.getNextValue();

        // written so that NaN ends at 1
        const uint32_t D = (uint32_t) std::max (1.0f, std::min (maxDistance, 2.0f * T * sampleRate));
        const uint32_t halfD = D / 2;

        sendL[sendWriteIndex] = s * inL * fb;
        // The send index moves down one per sample, so adding halfD reaches the value written
        // halfD samples ago; at D = 1, halfD is 0 and the value just written is read undelayed.
        const float firstEcho = halfD <= writtenSinceReset ? sendL[(sendWriteIndex + halfD) & mask] : 0.0f;
        sendWriteIndex = (sendWriteIndex - 1) & mask;

        // The loop distance is twice the time: T = 0.25 s at 48 kHz gives D = 24000 and halfD =
        // 12000.
        const uint32_t r = (writeIndex + D) & mask;
        // Until D samples have been written since the reset, the tap reads 0, so what the line
        // held before the reset is never heard.
        const bool written = D <= writtenSinceReset;
        tapLeft = written ? lineL[r] : 0.0f;
        tapRight = written ? lineR[r] : 0.0f;

        if (! (F == poleCutoff))
        {
            pole = feedbackFilter.poleOf (F);
            poleCutoff = F;
        }
        // The left feed takes the half-delayed first echo and the right feed the scaled input, so
        // the left input enters the loop already offset by D / 2.
        float feedLeft = fb * tapLeft + firstEcho;
        float feedRight = fb * tapRight + s * inR;
        feedbackFilter.tickStereoAtPole (feedLeft, feedRight, pole, R);
        lineL[writeIndex] = fb * feedLeft;
        lineR[writeIndex] = fb * feedRight;
        // The first echo also reaches the left output directly through its own filter, at D / 2
        // and without waiting for the loop.
        tapLeft += firstEchoFilter.tickAtPole (firstEcho, pole, R, 0);
        writeIndex = (writeIndex - 1) & mask;
        if (writtenSinceReset < length)
            ++writtenSinceReset;

        float a = tapLeft, b = tapRight;
        if (w < 0.0f)
            std::swap (a, b);
        // w = 1 gives m = 1 and keeps each side; w = 0 gives m = 0.5, so both outputs get a + b; w
        // = -1 swaps the sides fully.
        const float m = 0.5f + 0.5f * std::abs (w);
        const float addL = 2.0f * ((1.0f - m) * b + m * a);
        const float addR = 2.0f * ((1.0f - m) * a + m * b);

        left[i] = inL + addL;
        right[i] = inR + addR;
        // The returned peak is the largest mean absolute wet addition of the block; an empty block
        // returns 0.
        peak = std::max (peak, (std::abs (addL) + std::abs (addR)) * 0.5f);
    }
    return peak;
}

} // namespace veltora
