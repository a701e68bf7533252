#pragma once

/** A voice's control values for one chunk of samples, laid out for vector passes across samples.

    The voice fills the inputs sample by sample (envelopes, smoothers, the LFO and drift phases: the
    recurrences that must run in order); compute() then derives, many samples at a time, the pitch
    and depth of every sample and the four layers' zone keys, read positions, zone frequencies and
    phase steps. Per-layer arrays hold four lanes per sample (layer k of sample j at 4j + k); the
    per-layer settings are repeated twice so that an eight-lane load covers two samples.

    compute() takes the processor's widest vector path (see VectorPath); every lane runs the same
    IEEE operations in the same order on either path, so the results agree to the bit. */
struct VoiceControls
{
    static constexpr int maxSamples = 64;

    // per block
    float pitchStrength = 0.0f;
    float sampleRate = 44100.0f;
    bool sampleAndHoldOn = false;
    alignas (32) float layerRatio[8] {}, layerDetune[8] {}, driftAmountDepth[8] {}, driftAmountFrequency[8] {};

    // per sample, in order
    alignas (32) float lfoPitchPhase[maxSamples] {}, lfoDepthPhase[maxSamples] {};
    alignas (32) float lfoPitchAmount[maxSamples] {}, lfoDepthAmount[maxSamples] {};
    alignas (32) float pitchFade[maxSamples] {}, depthFade[maxSamples] {};
    alignas (32) float frequency[maxSamples] {}, depthStrength[maxSamples] {};
    alignas (32) float pitchEnvelope[maxSamples] {}, depthEnvelope[maxSamples] {}, sampleAndHold[maxSamples] {};
    alignas (32) float driftPhaseDepth[4 * maxSamples] {}, driftPhaseFrequency[4 * maxSamples] {};

    // results: per sample, then per layer of each sample
    alignas (32) float pitch[maxSamples] {}, depth[maxSamples] {};
    alignas (32) float keys[4 * maxSamples] {}, positions[4 * maxSamples] {}, zoneFrequencies[4 * maxSamples] {},
        phaseSteps[4 * maxSamples] {};

    /** The results of the first `count` samples (at most maxSamples). */
    void compute (int count) noexcept;
};
