#include "engine/synth/MarluneSynthVoice.h"

#include "engine/dsp/PortableMaths.h"
#include "engine/dsp/VectorPath.h"
#include "engine/model/AudioModel.h"
#include "engine/params/ParameterTable.h"
#include "engine/synth/MarluneSynth.h"
#include "engine/synth/MarluneSynthSound.h"

#include <algorithm>
#include <cmath>

using namespace veltora;
using P = veltora::ParameterTable::Index;

namespace
{
    constexpr float twoPi = 6.283185307179586f;
    constexpr float endedPosition = 3.9999f;
    constexpr int chunkLength = 64;   // samples read through their layers before they are mixed and filtered

    enum Stage { attack = 0, decay, loop, release };

    // Envelope parameters per runner: time and velocity sensitivity of attack, decay and loop; the
    // release row holds the gain's own time, or the factor of the gain release for the others.
    struct EnvelopeParameters { int time[4]; int sensitivity[4]; };
    constexpr EnvelopeParameters gainParameters { { P::gainAttack, P::gainDecay, P::gainLoopTime, P::gainRelease },
                                                  { P::gainVelAttack, P::gainVelDecay, P::gainVelLoop, P::gainVelRelease } };
    constexpr EnvelopeParameters pitchParameters { { P::pitchAttack, P::pitchDecay, P::pitchLoop, P::pitchRelease },
                                                   { P::pitchVelAttack, P::pitchVelDecay, P::pitchVelLoop, P::pitchVelRelease } };
    constexpr EnvelopeParameters filterParameters { { P::filterEnvAttack, P::filterEnvDecay, P::filterEnvLoop, P::filterEnvRelease },
                                                    { P::filterEnvVelAttack, P::filterEnvVelDecay, P::filterEnvVelLoop,
                                                      P::filterEnvVelRelease } };
    constexpr EnvelopeParameters depthParameters { { P::depthAttack, P::depthDecay, P::depthLoop, P::depthRelease },
                                                   { P::depthVelAttack, P::depthVelDecay, P::depthVelLoop, P::depthVelRelease } };

    // The modulation matrix's base values and the LFO targets' lane scales.
    constexpr int modulationBase[4] { P::gainStrength, P::depthStrength, P::filterFrequency, P::filterResonance };
    const Float4 lfoTargetScale { 0.15f, 0.5f, 1.0f, 0.8f };

    float noteFrequency (int note) noexcept { return 440.0f * octaveRatio ((float) (note - 69) / 12.0f); }

    /** The smoother's next `count` values, as many getNextValue calls would give them. */
    void nextValues (LinearSmoother& smoother, float* out, int count) noexcept
    {
        int j = 0;
        for (; j < count && smoother.remaining > 0; ++j)
            out[j] = smoother.getNextValue();
        const float target = smoother.target;
        for (; j < count; ++j)
            out[j] = target;
    }

    /** Moves each base value toward 1 (positive amount) or 0 (negative), in proportion to the room left. */
    Float4 applyMatrix (Float4 base, Float4 sources, const ModulationMatrix& matrix) noexcept
    {
        float m[4];
        for (int j = 0; j < 4; ++j)
            m[j] = sources.get (0) * matrix.get (0, j) + sources.get (1) * matrix.get (1, j)
                 + sources.get (2) * matrix.get (2, j) + sources.get (3) * matrix.get (3, j);
        float out[4];
        for (int j = 0; j < 4; ++j)
        {
            const float b = base.get (j);
            out[j] = std::clamp (b + m[j] * (m[j] > 0.0f ? 1.0f - b : b), 0.0f, 1.0f);
        }
        return { out[0], out[1], out[2], out[3] };
    }
}

MarluneSynthVoice::MarluneSynthVoice()
{
    filter.prepare (sampleRate, 2);
    // full level until a poly-legato start asks for a fade, so a mode switch never mutes a voice
    legatoRamp.reset (1.0f);
}

MarluneSynthVoice::~MarluneSynthVoice() = default;

EnvelopeRunner& MarluneSynthVoice::runnerOfLane (int lane) noexcept
{
    EnvelopeRunner* const runners[4] { &gainRunner, &pitchRunner, &depthRunner, &filterRunner };
    return *runners[lane & 3];
}

float MarluneSynthVoice::param (int index) const noexcept
{
    return synth->getHost()->getNormalised (index);
}

float MarluneSynthVoice::stageTime (float v, float g, float s) noexcept
{
    const float v3 = 3.0f * v * v;
    return v3 + v3 * (2.0f * g - 1.0f) * s + 0.005f;
}

float MarluneSynthVoice::pitchBendRatio (int wheel, float rangeNormalised) noexcept
{
    const float semitones = std::round (12.0f * rangeNormalised);
    return octaveRatio (semitones * ((float) (wheel - 8192) / 8192.0f) / 12.0f);
}

void MarluneSynthVoice::bind (AudioModel* newModel, MarluneSynth* newSynth)
{
    model = newModel;
    synth = newSynth;

    pitchRunner.setEnvelope (&synth->getPitchEnvelope());
    gainRunner.setEnvelope (&synth->getGainEnvelope());
    filterRunner.setEnvelope (&synth->getFilterEnvelope());
    depthRunner.setEnvelope (&synth->getDepthEnvelope());
    pitchRunner.curveYMin = -1.0f;
    for (int lane = 0; lane < 4; ++lane)
        envelopeLanes.envelope[lane] = runnerOfLane (lane).getEnvelope();

    for (auto* runner : { &pitchRunner, &gainRunner, &filterRunner, &depthRunner })
    {
        runner->setSampleRate (sampleRate);
        runner->setStageTime (attack, 0.01f);
        runner->setStageTime (decay, 0.2f);
        runner->setStageTime (loop, 1.0f);
        runner->setStageTime (release, 0.1f);
        runner->end();
        runner->lastValue = 0.0f;
    }

    for (auto& oscillator : oscillators)
        oscillator.setModel (model);
    publishShownState();

    sampleAndHold.setRandomSource (synth->getHost()->getRandomSource());
}

bool MarluneSynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<MarluneSynthSound*> (sound) != nullptr;
}

void MarluneSynthVoice::setCurrentPlaybackSampleRate (double newRate)
{
    const double rate = std::max (newRate, 44100.0);
    juce::SynthesiserVoice::setCurrentPlaybackSampleRate (rate);
    sampleRate = (float) rate;

    for (auto* runner : { &pitchRunner, &gainRunner, &filterRunner, &depthRunner })
        runner->setSampleRate (sampleRate);

    lfoPhase = Float4();
    pitch.reset (20.0f);
    filter.prepare (sampleRate, 2);
    sampleAndHold.setSampleRate (sampleRate);
    for (auto& oscillator : oscillators)
        oscillator.prepareForPreview (sampleRate);
    loadHumanizeLanes();
}

//==================================================================================================
Float4 MarluneSynthVoice::computeSources() const noexcept
{
    const Float4 s { (float) synth->ccValueA.load (std::memory_order_relaxed) / 127.0f,
                     (float) synth->ccValueB.load (std::memory_order_relaxed) / 127.0f, velocity.current,
                     keyPosition.current };
    const Float4 curves { synth->sourceCurves[0].load (std::memory_order_relaxed),
                          synth->sourceCurves[1].load (std::memory_order_relaxed),
                          synth->sourceCurves[2].load (std::memory_order_relaxed),
                          synth->sourceCurves[3].load (std::memory_order_relaxed) };
    // the offset keeps the logarithm's argument above zero
    return veltora::exp (curves * veltora::log (s * 0.9999f + 0.0001f));
}

Float4 MarluneSynthVoice::computeModulationTargets (Float4 sources) const noexcept
{
    const Float4 base { param (modulationBase[0]), param (modulationBase[1]), param (modulationBase[2]),
                        param (modulationBase[3]) };
    return applyMatrix (base, sources, synth->getModulationMatrix());
}

Float4 MarluneSynthVoice::computeLfoTargets (Float4 sources) const noexcept
{
    const float amount = param (P::lfoPitchAmount);
    const float rate = param (P::lfoPitchFrequency);
    const float depthRate = param (P::lfoDepthFrequency);
    const Float4 base { amount * amount, rate * std::sqrt (rate), param (P::lfoDepthAmount), depthRate * depthRate };
    return applyMatrix (base, sources, synth->getLfoModulationMatrix()) * lfoTargetScale;
}

void MarluneSynthVoice::setStageTimes (int stage, float s) noexcept
{
    gainRunner.setStageTime (stage, stageTime (param (gainParameters.time[stage]), param (gainParameters.sensitivity[stage]), s));
    pitchRunner.setStageTime (stage, stageTime (param (pitchParameters.time[stage]), param (pitchParameters.sensitivity[stage]), s));
    filterRunner.setStageTime (stage, stageTime (param (filterParameters.time[stage]), param (filterParameters.sensitivity[stage]), s));
    depthRunner.setStageTime (stage, stageTime (param (depthParameters.time[stage]), param (depthParameters.sensitivity[stage]), s));
}

//==================================================================================================
void MarluneSynthVoice::startNote (int note, float newVelocity, juce::SynthesiserSound*, int wheel)
{
    velocity.reset (newVelocity);
    soundingNote = note;
    keyPosition.reset (synth->getKeyPosition (note));

    const Float4 sources = computeSources();
    sampleAndHold.reset();
    filterEnabled = param (P::filterEnabled) >= 0.5f;
    filter.clear();

    pitch.reset (noteFrequency (note));
    pitchBend.rampLength = synth->getRampLength (MarluneSynth::pitchBendRamp);
    pitchBend.setCurrentAndTarget (pitchBendRatio (wheel, param (P::pitchBendRange)));

    const Float4 targets = computeModulationTargets (sources);
    gainStrength.reset (targets.get (0));
    depthStrength.reset (targets.get (1));
    filterFrequency.reset (targets.get (2));
    filterResonance.reset (targets.get (3));

    const float s = 1.0f - 2.0f * newVelocity;

    float startGain = 0.0f, startDepth = 0.0f, startPitch = 0.0f, startFilter = 0.0f;
    if (synth->getVoiceMode() == MarluneSynth::polyLegato)
    {
        bool found = false;
        for (int i = 0; i < synth->getNumVoices(); ++i)
        {
            auto* other = dynamic_cast<SynthesiserVoiceExt*> (synth->getVoice (i));
            if (other == nullptr || other == this || ! other->isGainEnvelopeActive() || other->isInRelease())
                continue;
            found = true;
            startGain = other->getGainEnvelopePosition();
            startDepth = other->getDepthEnvelopePosition();
            startPitch = other->getPitchEnvelopePosition();
            startFilter = other->getFilterEnvelopePosition();
        }

        legatoRamp.reset (1.0f);
        if (found && startGain > 0.0f)
        {
            legatoRamp.setCurrentAndTarget (0.0f);
            legatoRamp.rampLength = (int) ((synth->polyLegatoAttack.load (std::memory_order_relaxed) + 0.002f)
                                           * (float) synth->getSampleRate());
            legatoRamp.setTarget (1.0f);
        }
    }

    setStageTimes (attack, s);
    setStageTimes (decay, s);
    gainRunner.start (startGain);
    pitchRunner.start (startPitch);
    filterRunner.start (startFilter);
    depthRunner.start (startDepth);

    lfoTargets.rampLength = 256;
    lfoTargets.setCurrentAndTarget (computeLfoTargets (sources));

    pitchLfoFade.setCurrentAndTarget (0.0f);
    pitchLfoFade.rampLength = (int) (2.0f * param (P::lfoPitchAttack) * sampleRate);
    pitchLfoFade.setTarget (1.0f);
    depthLfoFade.setCurrentAndTarget (0.0f);
    depthLfoFade.rampLength = (int) (2.0f * param (P::lfoDepthAttack) * sampleRate);
    depthLfoFade.setTarget (1.0f);

    auto& random = synth->getHost()->getRandomSource();
    float phases[4];
    for (auto& p : phases)
        p = (random.randomBipolar() + 1.0f) * juce::MathConstants<float>::pi;
    lfoPhase = Float4 (phases[0], phases[1], phases[2], phases[3]);

    const float humanizeAmount = param (P::humanize);
    for (int i = 0; i < layerCount; ++i)
    {
        oscillators[i].humanizeAmount = humanizeAmount;
        oscillators[i].humanize (random);
    }
    loadHumanizeLanes();
    publishShownState();
}

void MarluneSynthVoice::silence() noexcept
{
    currentFrequency = -1.0f;
    currentDepth = -1.0f;
}

void MarluneSynthVoice::publishShownState() noexcept
{
    shown.pitchPosition.store (pitchRunner.getPosition(), relaxed);
    shown.gainPosition.store (gainRunner.getPosition(), relaxed);
    shown.filterPosition.store (filterRunner.getPosition(), relaxed);
    shown.depthPosition.store (depthRunner.getPosition(), relaxed);
    shown.frequency.store (currentFrequency, relaxed);
    shown.depth.store (currentDepth, relaxed);
    shown.channel.store (findPlayingChannel(), relaxed);
}

int MarluneSynthVoice::findPlayingChannel() const noexcept
{
    for (int channel = 1; channel <= 16; ++channel)
        if (juce::SynthesiserVoice::isPlayingChannel (channel))
            return channel;
    return 0;
}

void MarluneSynthVoice::endCurrentNote() noexcept
{
    clearCurrentNote();
    publishShownState();
}

void MarluneSynthVoice::stopNote (float, bool allowTailOff)
{
    if (! allowTailOff)
    {
        silence();
        gainRunner.end();
        endCurrentNote();
        return;
    }

    const float s = 1.0f - 2.0f * velocity.target;
    const float gainRelease = param (P::gainRelease);
    const float t = 3.0f * gainRelease * gainRelease * (1.0f + (2.0f * param (P::gainVelRelease) - 1.0f) * s);
    gainRunner.setStageTime (release, t + 0.005f);

    const auto followerTime = [&] (const EnvelopeParameters& p)
    {
        return 2.0f * param (p.time[release]) * t * (1.0f + (2.0f * param (p.sensitivity[release]) - 1.0f) * s) + 0.005f;
    };
    pitchRunner.setStageTime (release, followerTime (pitchParameters));
    filterRunner.setStageTime (release, followerTime (filterParameters));
    depthRunner.setStageTime (release, followerTime (depthParameters));

    pitchRunner.release();
    filterRunner.release();
    depthRunner.release();
    gainRunner.release();
    publishShownState();
}

void MarluneSynthVoice::pitchWheelMoved (int newValue)
{
    pitchBend.rampLength = synth->getRampLength (MarluneSynth::pitchBendRamp);
    pitchBend.setTarget (pitchBendRatio (newValue, param (P::pitchBendRange)));
}

int MarluneSynthVoice::legatoTransition (int note, float newVelocity)
{
    velocity.rampLength = (int) ((param (P::legatoVelocityGlide) + 0.005f) * sampleRate);
    velocity.setTarget (newVelocity);
    soundingNote = note;
    keyPosition.rampLength = (int) ((param (P::legatoKeymapGlide) + 0.005f) * sampleRate);
    keyPosition.setTarget (synth->getKeyPosition (note));
    pitch.rampLength = (int) ((param (P::legatoPitchGlide) + 0.005f) * sampleRate);
    pitch.setTarget (noteFrequency (note));
    return pitch.rampLength;
}

float MarluneSynthVoice::getZoneCurveValue() const noexcept
{
    // A voice that has not rendered yet (or has stopped) has no frequency and no depth to show.
    const float frequency = shown.frequency.load (relaxed), depth = shown.depth.load (relaxed);
    if (model == nullptr || model->zoneCount <= 0 || ! (frequency > 0.0f) || ! (depth > -1.0f)
        || ! std::isfinite (frequency) || ! std::isfinite (depth))
        return 0.0f;

    const float key = std::clamp (12.0f * std::log2 (frequency / 440.0f) + 31.0f, 0.0f, 63.0f);
    const auto* zone = model->zoneForKey[(int) key];
    if (zone == nullptr)
        return 0.0f;
    return model->curves[zone->bucketIndex]->evaluateEditable (std::clamp (depth, 0.0f, 1.0f));
}

//==================================================================================================
void MarluneSynthVoice::loadHumanizeLanes() noexcept
{
    float p0[4], p1[4], i0[4], i1[4], d0[4], d1[4];
    for (int k = 0; k < 4; ++k)
    {
        const auto& o = oscillators[k];
        p0[k] = o.humanizePhase.get (0);
        p1[k] = o.humanizePhase.get (1);
        i0[k] = o.humanizeIncrement.get (0);
        i1[k] = o.humanizeIncrement.get (1);
        d0[k] = o.humanizeDepth.get (0);
        d1[k] = o.humanizeDepth.get (1);
    }
    driftPhaseDepth = Float4::loadUnaligned (p0);
    driftPhaseFrequency = Float4::loadUnaligned (p1);
    driftIncrementDepth = Float4::loadUnaligned (i0);
    driftIncrementFrequency = Float4::loadUnaligned (i1);
    driftAmountDepth = Float4::loadUnaligned (d0);
    driftAmountFrequency = Float4::loadUnaligned (d1);
    layerDetune = Float4 (oscillators[0].detune, oscillators[1].detune, oscillators[2].detune, oscillators[3].detune);
}

void MarluneSynthVoice::storeHumanizeLanes() noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        auto& o = oscillators[k];
        o.humanizePhase = Float4 (driftPhaseDepth.get (k), driftPhaseFrequency.get (k), o.humanizePhase.get (2),
                                  o.humanizePhase.get (3));
    }
}

void MarluneSynthVoice::renderNextBlock (juce::AudioBuffer<float>& buffer, int start, int n)
{
    if (! beginBlock (n))
        return;

    filterInMix = true;
    for (int done = 0; done < n && ! endedInBlock; done += maxStepBlock)
    {
        renderSpan (std::min (maxStepBlock, n - done));
        addSpan (buffer, start + done);
    }
    endBlock();
}

void MarluneSynthVoice::renderUpToFilter (int n) noexcept
{
    jassert (n <= maxStepBlock);
    if (! beginBlock (n))
        return;
    filterInMix = false;
    renderSpan (std::min (n, maxStepBlock));
}

void MarluneSynthVoice::finishBlock (juce::AudioBuffer<float>& buffer, int start) noexcept
{
    if (! blockOpen)
        return;
    addSpan (buffer, start);
    endBlock();
}

bool MarluneSynthVoice::beginBlock (int n) noexcept
{
    blockOpen = false;
    spanCount = 0;
    if (gainRunner.getPosition() >= endedPosition)
    {
        endCurrentNote();
        return false;
    }
    if (model == nullptr || model->zoneCount <= 0)
        return false;

    layerCount = synth->getActiveLayers (layers);

    // per-block settings
    block.snhOn = param (P::snhEnabled) >= 0.5f;
    block.snhAmount = 0.5f * param (P::snhAmount);
    if (block.snhOn)
    {
        const float f = 9.5f * param (P::snhFrequency) + 0.5f;
        sampleAndHold.configure ((int) (sampleRate / f), param (P::snhSmoothing), 0.95f * param (P::snhTimeRandom));
    }

    setStageTimes (loop, 1.0f - 2.0f * velocity.current);
    velocity.skip (n);
    keyPosition.skip (n);

    const Float4 sources = computeSources();
    lfoTargets.setTargetWithLength (computeLfoTargets (sources), synth->getRampLength (MarluneSynth::lfoTargetsRamp));
    const Float4 targets = computeModulationTargets (sources);
    gainStrength.rampLength = synth->getRampLength (MarluneSynth::gainStrengthRamp);
    gainStrength.setTarget (targets.get (0));
    depthStrength.rampLength = synth->getRampLength (MarluneSynth::depthStrengthRamp);
    depthStrength.setTarget (targets.get (1));
    filterFrequency.rampLength = synth->getRampLength (MarluneSynth::filterFrequencyRamp);
    filterFrequency.setTarget (targets.get (2));
    filterResonance.rampLength = synth->getRampLength (MarluneSynth::filterResonanceRamp);
    filterResonance.setTarget (targets.get (3));

    block.compensation = 1.0f;
    if (filterEnabled)
    {
        const float drive = param (P::filterDrive);
        const float d = drive * drive;
        block.compensation = (1.0f - d) * 0.5f + 0.5f;
        filter.setDrive (d);
    }
    const float normalise = param (P::waveNormalize);
    block.polyLegatoMode = synth->getVoiceMode() == MarluneSynth::polyLegato;

    block.radiansPerSample = Float4 (twoPi / sampleRate);

    // the settings the vector pass shares for the block, each layer's repeated for two samples
    controls.pitchStrength = param (P::pitchStrength);
    controls.sampleRate = sampleRate;
    controls.sampleAndHoldOn = block.snhOn;
    for (int k = 0; k < 8; ++k)
    {
        const int i = k & 3;
        controls.layerRatio[k] = i < layerCount ? layers[i].pitchRatio : 1.0f;
        controls.layerDetune[k] = layerDetune.get (i);
        controls.driftAmountDepth[k] = driftAmountDepth.get (i);
        controls.driftAmountFrequency[k] = driftAmountFrequency.get (i);
    }

    // the runners start and release only between blocks, and curves are published between them
    {
        const uint32_t epochs[4] { gainRunner.getEpoch(), pitchRunner.getEpoch(), depthRunner.getEpoch(),
                                   filterRunner.getEpoch() };
        envelopeLanes.checkKept (0xf, epochs);
    }

    // what the layer reader keeps points into the model, which may have been edited since the last
    // block (never during one)
    layerReader.begin (oscillators, layerCount, model, normalise);

    blockOpen = true;
    endedInBlock = false;
    blockLength = n;
    return true;
}

void MarluneSynthVoice::renderSpan (int n) noexcept
{
    if (VectorPath::active() == VectorPath::Kind::avx2)
        renderSpanWide (n);
    else
        renderSpanWith (n, false);
}

VELTORA_AVX2_TWIN void MarluneSynthVoice::renderSpanWide (int n) noexcept
{
    renderSpanWith (n, true);
}

__attribute__ ((always_inline)) inline void MarluneSynthVoice::renderSpanWith (int n, bool wide) noexcept
{
    const bool snhOn = block.snhOn;
    const float snhAmount = block.snhAmount;
    const Float4 radiansPerSample = block.radiansPerSample;
    const Float4 twoPiVector (twoPi);

    // Alone, the voice filters each chunk while it reads the layers of the next: the filter is a
    // recurrence bound by its latency, the layer reads are independent work that fills those cycles.
    // Its two channels run side by side in one vector.
    const bool filterHere = filterEnabled && filterInMix;
    int pendingFrom = 0, pendingCount = 0;   // frames mixed and not yet filtered
    veltora::SaturatingFilter4::Pair pair;
    if (filterHere)
        veltora::SaturatingFilter4::loadPair (filter, pair);
    const veltora::SaturatingFilter4& pairFilter = synth->getGroupFilter();
    const auto filterFrame = [this, &pair, &pairFilter] (int index) noexcept { pairFilter.tickPair (pair, filterFrames[index]); };

    int done = 0;
    while (done < n)
    {
        /* 1. The control values of up to one chunk, in three passes:
              a. what must run in order: first the envelopes (the gain's end sets how many samples
                 sound), then for those samples the smoothers, then side by side the LFO phases, the
                 sample-and-hold's draws and the drift phases;
              b. many samples at a time, on the widest vector path: the LFO and drift sines, each
                 sample's pitch and depth, and every layer's zone key, position and phase step;
              c. the zone curves of the chunk where no layer changes zone within it, then sample by
                 sample the four layers read with them. */
        alignas (16) float amps[chunkLength], ffs[chunkLength], filterEnvelope[chunkLength], layerOut[4 * chunkLength];
        const int todo = std::min (chunkLength, n - done);
        const auto [count, ended] = renderEnvelopes (todo, amps, filterEnvelope, wide);

        // the smoothers, each for the samples the voice sounds (mostly at rest: a fill)
        alignas (16) float gainStrengths[chunkLength], pitches[chunkLength], bends[chunkLength];
        nextValues (gainStrength, gainStrengths, count);
        nextValues (pitch, pitches, count);
        nextValues (pitchBend, bends, count);
        nextValues (depthStrength, controls.depthStrength, count);
        nextValues (filterFrequency, ffs, count);
        nextValues (pitchLfoFade, controls.pitchFade, count);
        nextValues (depthLfoFade, controls.depthFade, count);
        for (int j = 0; j < count; ++j)
        {
            amps[j] *= gainStrengths[j];
            controls.frequency[j] = pitches[j] * bends[j];
        }

        // The LFO phases, the sample-and-hold and the layers' humanize drift (a layer per lane): three
        // recurrences bound by their latency, run side by side in one loop on local copies (a store
        // to the control arrays could otherwise alias the members and reload them every sample).
        {
            Float4Smoother targets = lfoTargets;
            Float4 phase = lfoPhase, increment = lfoIncrement;
            Float4 phaseDepth = driftPhaseDepth, phaseFrequency = driftPhaseFrequency;
            const Float4 incrementDepth = driftIncrementDepth, incrementFrequency = driftIncrementFrequency;
            for (int j = 0; j < count; ++j)
            {
                const Float4 o = targets.getNextValue();
                increment = (rotateLeft (o) * 19.9f + 0.1f) * radiansPerSample;
                controls.lfoPitchPhase[j] = phase.lane0();
                controls.lfoDepthPhase[j] = phase.lane2();
                phase = wrapDown (phase + increment, twoPiVector);
                controls.lfoPitchAmount[j] = o.lane0();
                controls.lfoDepthAmount[j] = o.lane2();

                if (snhOn)
                    controls.sampleAndHold[j] = sampleAndHold.tick (snhAmount);

                phaseDepth.store (controls.driftPhaseDepth + 4 * j);
                phaseFrequency.store (controls.driftPhaseFrequency + 4 * j);
                phaseDepth = wrapDown (phaseDepth + incrementDepth, twoPiVector);
                phaseFrequency = wrapDown (phaseFrequency + incrementFrequency, twoPiVector);
            }
            lfoTargets = targets;
            lfoPhase = phase;
            lfoIncrement = increment;
            driftPhaseDepth = phaseDepth;
            driftPhaseFrequency = phaseFrequency;
        }

        controls.compute (count);
        if (count > 0)
        {
            currentFrequency = controls.pitch[count - 1];
            currentDepth = controls.depth[count - 1];
        }

        alignas (16) float curvePositions[4 * chunkLength], partnerPositions[4 * chunkLength];
        const bool ahead = wide ? layerReader.curvesAheadWide (controls.keys, controls.positions, controls.zoneFrequencies,
                                                               count, curvePositions, partnerPositions)
                                : layerReader.curvesAhead (controls.keys, controls.positions, controls.zoneFrequencies,
                                                           count, curvePositions, partnerPositions);
        const auto readLayers = [&] (int j) noexcept
        {
            const Float4 keys = Float4::load (controls.keys + 4 * j), positions = Float4::load (controls.positions + 4 * j),
                         zoneFrequencies = Float4::load (controls.zoneFrequencies + 4 * j),
                         steps = Float4::load (controls.phaseSteps + 4 * j);
            const auto at = [j] (const float* values) { return Float4::load (values + 4 * j); };
            (wide ? (ahead ? layerReader.renderWideAhead (keys, positions, zoneFrequencies, steps, at (curvePositions), at (partnerPositions))
                           : layerReader.renderWide (keys, positions, zoneFrequencies, steps))
                  : (ahead ? layerReader.renderAhead (keys, positions, zoneFrequencies, steps, at (curvePositions), at (partnerPositions))
                           : layerReader.render (keys, positions, zoneFrequencies, steps))).store (layerOut + 4 * j);
        };
        {
            const int overlap = std::min (count, pendingCount);
            int j = 0;
            for (; j < overlap; ++j)
            {
                readLayers (j);
                filterFrame (pendingFrom + j);
            }
            for (; j < count; ++j)
                readLayers (j);
            for (int k = overlap; k < pendingCount; ++k)
                filterFrame (pendingFrom + k);
            pendingCount = 0;
        }

        // 2. the layers mixed in order and the legato fade; the filter's pole and resonance
        mixChunk (layerOut, amps, filterEnvelope, ffs, done, count);
        if (filterHere)
        {
            pendingFrom = done;
            pendingCount = count;
        }

        done += count;
        if (ended)
        {
            endedInBlock = true;
            break;
        }
    }

    for (int k = 0; k < pendingCount; ++k)
        filterFrame (pendingFrom + k);
    if (filterHere)
        veltora::SaturatingFilter4::storePair (pair, filter);

    spanCount = done;
    // a note that ended leaves silence that holds the filter still, for a filter run over the whole block
    for (int j = done; j < n; ++j)
        filterFrames[j] = { 0.0f, 0.0f, 1.0f, 0.0f };
}

void MarluneSynthVoice::locateEnvelopeLane (void* voice, int lane, float x) noexcept
{
    auto& v = *static_cast<MarluneSynthVoice*> (voice);
    v.runnerOfLane (lane).locate (x, v.envelopeLanes.segment[lane]);
}

/*  The four envelopes of one chunk in two passes. A runner's position never depends on the values
    it reads (a release rebuilds its segment from the level taken when it was released, before the
    block), so first each runner's positions are advanced over the chunk, each a short chain of adds;
    the gain's end, when it comes, shortens the chunk as it did sample by sample. Then the four curves
    are read at those positions, a sample's four lanes at once (two samples' on the AVX2 path), each
    sample independent of the one before but for the segment kept per lane. The gain is read also at
    the sample that ends it, the other runners stand still there, and the filter's runner moves only
    while the filter plays; every runner's last value is the one the per-sample steps would have left. */
__attribute__ ((always_inline)) inline MarluneSynthVoice::EnvelopeChunk MarluneSynthVoice::renderEnvelopes (
    int todo, float* amps, float* filterEnvelope, bool wide) noexcept
{
    alignas (16) float positions[4 * (chunkLength + 4)], values[4 * (chunkLength + 4)];
    EnvelopeRunner* const runners[4] { &gainRunner, &pitchRunner, &depthRunner, &filterRunner };
    const int advanced = EnvelopeRunner::advanceTogether (runners, filterEnabled ? 0xf : 0x7, positions, todo);
    const bool ended = gainRunner.isEnded();
    const int count = ended ? advanced - 1 : advanced;

    if (wide)
    {
        envelopeLanes.evaluateRunWide (positions, values, advanced, &MarluneSynthVoice::locateEnvelopeLane, this);
    }
    else
    {
        const auto refill = [this] (int lane, float x) { locateEnvelopeLane (this, lane, x); };
        for (int j = 0; j < advanced; ++j)
            envelopeLanes.evaluate (Float4::load (positions + 4 * j), 0xf, refill).store (values + 4 * j);
    }
    std::fill (values + 4 * advanced, values + 4 * ((advanced + 3) & ~3), 0.0f);

    // the lanes turned into the chunk's arrays, four samples at a time (the arrays hold whole fours)
    for (int j = 0; j < count; j += 4)
    {
        __m128 v[4] { _mm_load_ps (values + 4 * j), _mm_load_ps (values + 4 * j + 4), _mm_load_ps (values + 4 * j + 8),
                      _mm_load_ps (values + 4 * j + 12) };
        _MM_TRANSPOSE4_PS (v[0], v[1], v[2], v[3]);
        _mm_store_ps (amps + j, v[0]);
        _mm_store_ps (controls.pitchEnvelope + j, v[1]);
        _mm_store_ps (controls.depthEnvelope + j, v[2]);
        _mm_store_ps (filterEnvelope + j, v[3]);
    }

    if (advanced > 0)
        gainRunner.lastValue = values[4 * (advanced - 1)];
    if (count > 0)
    {
        pitchRunner.lastValue = values[4 * (count - 1) + 1];
        depthRunner.lastValue = values[4 * (count - 1) + 2];
        if (filterEnabled)
            filterRunner.lastValue = values[4 * (count - 1) + 3];
    }
    return { count, ended };
}

/*  The mix of one chunk, four samples at a time: the layer outputs of four samples are turned so that
    each vector holds one layer of the four samples, and every lane then takes the operations of the
    one-sample formula in its order (the layers summed in order from 0), so each frame is the same to
    the bit. The chunk's arrays hold chunkLength samples; the lanes past `count` read zeros, and what
    they write lies beyond the chunk's frames (inside the span's arrays: chunks start at multiples of
    four), to be overwritten or never read. The pole's exponential runs on four samples at once (each
    lane the bits of the one-sample form), and is reused while its argument stands still in all four
    (a held note without pitch modulation, the filter's settings at rest). */
__attribute__ ((always_inline)) inline void MarluneSynthVoice::mixChunk (float* layerOut, float* amps, float* filterEnvelope, float* ffs, int at, int count) noexcept
{
    static_assert (chunkLength % 4 == 0 && maxStepBlock % 4 == 0);
    const int padded = (count + 3) & ~3;
    alignas (16) float ramps[chunkLength], resonances[chunkLength];
    for (int j = count; j < padded; ++j)
    {
        std::fill (layerOut + 4 * j, layerOut + 4 * j + 4, 0.0f);
        amps[j] = filterEnvelope[j] = ffs[j] = controls.pitch[j] = ramps[j] = resonances[j] = 0.0f;
    }
    if (block.polyLegatoMode)
        nextValues (legatoRamp, ramps, count);
    if (filterEnabled)
        nextValues (filterResonance, resonances, count);

    Float4 gainLeft[4], gainRight[4];
    for (int i = 0; i < layerCount; ++i)
    {
        gainLeft[i] = Float4 (layers[i].gainLeft);
        gainRight[i] = Float4 (layers[i].gainRight);
    }
    // clamped as std::clamp clamps, a NaN included
    const auto clampTo = [] (Float4 x, float lowest, float highest) noexcept
    {
        return Float4 (_mm_min_ps (_mm_set1_ps (highest), _mm_max_ps (_mm_set1_ps (lowest), x.v)));
    };
    const Float4 frequencyFactor (filter.frequencyFactor);

    for (int j = 0; j < padded; j += 4)
    {
        __m128 y[4] { _mm_load_ps (layerOut + 4 * j), _mm_load_ps (layerOut + 4 * j + 4), _mm_load_ps (layerOut + 4 * j + 8),
                      _mm_load_ps (layerOut + 4 * j + 12) };
        _MM_TRANSPOSE4_PS (y[0], y[1], y[2], y[3]);
        Float4 l, r;
        for (int i = 0; i < layerCount; ++i)
        {
            l += Float4 (y[i]) * gainLeft[i];
            r += Float4 (y[i]) * gainRight[i];
        }
        if (block.polyLegatoMode)
        {
            const Float4 ramp = Float4::load (ramps + j);
            l *= ramp;
            r *= ramp;
        }

        Float4 pole, resonance;
        if (filterEnabled)
        {
            const Float4 f0 = Float4::load (controls.pitch + j);
            const Float4 open = clampTo (Float4::load (filterEnvelope + j), 0.0f, 1.0f) * Float4::load (ffs + j);
            const Float4 open2 = open * open;
            const Float4 cutoff = clampTo (f0 + (20000.0f - f0) * open2 * open2, 60.0f, 20000.0f);
            const Float4 poleArgument = cutoff * frequencyFactor;
            if (_mm_movemask_ps (_mm_cmpeq_ps (poleArgument.v, _mm_set1_ps (lastPoleArgument))) == 0xf)
            {
                pole = Float4 (lastPole);
            }
            else
            {
                pole = portableExp4 (poleArgument.v);
                lastPoleArgument = poleArgument.lane0();
                lastPole = pole.lane0();
            }
            resonance = clampTo (0.7f * Float4::load (resonances + j) + 0.1f, 0.1f, 1.0f);
        }

        __m128 frame[4] { l.v, r.v, pole.v, resonance.v };
        _MM_TRANSPOSE4_PS (frame[0], frame[1], frame[2], frame[3]);
        for (int k = 0; k < 4; ++k)
            _mm_store_ps (&filterFrames[at + j + k].left, frame[k]);
        (Float4::load (amps + j) * 0.25f).storeUnaligned (spanGains + at + j);
    }
}

void MarluneSynthVoice::filterAlone() noexcept
{
    for (int j = 0; j < spanCount; ++j)
    {
        auto& frame = filterFrames[j];
        filter.tickStereoAtPole (frame.left, frame.right, frame.pole, frame.resonance);
    }
}

void MarluneSynthVoice::addSpan (juce::AudioBuffer<float>& buffer, int start) noexcept
{
    float* left = buffer.getWritePointer (0) + start;
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) + start : nullptr;
    const float compensation = block.compensation;

    for (int j = 0; j < spanCount; ++j)
    {
        float l = filterFrames[j].left, r = filterFrames[j].right;
        if (filterEnabled)
        {
            l *= compensation;
            r *= compensation;
        }

        const float gain = spanGains[j];
        left[j] += l * gain;
        if (right != nullptr)
            right[j] += r * gain;
    }
}

void MarluneSynthVoice::endBlock() noexcept
{
    if (endedInBlock)
    {
        silence();
        clearCurrentNote();
    }

    blockOpen = false;
    layerReader.end();
    storeHumanizeLanes();
    publishShownState();
}
