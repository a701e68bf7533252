#include "engine/synth/MarluneSynth.h"

#include "engine/synth/MarluneSynthVoice.h"
#include "engine/synth/SynthesiserVoiceExt.h"

#include <algorithm>

using veltora::VoiceLayer;

namespace
{
    // The envelopes a new synthesiser starts with: start point (y, bend), inner points, end point y.
    // The start point sits at x 0 and the end point at x 4.
    struct DefaultPoint { float x, y, curveX, curveY; };
    struct DefaultCurve
    {
        float startY, startCurveX, startCurveY;
        DefaultPoint inner[4];
        float endY;
    };

    constexpr DefaultCurve pitchCurve { -1.0f, 0.5f, -0.25f,
                                        { { 1.0f, 0.1f, 0.5f, 0.0f }, { 2.0f, 0.0f, 0.5f, 0.0f },
                                          { 2.5f, 0.0f, 0.5f, 0.0f }, { 3.0f, 0.0f, 0.5f, 0.0f } }, -1.0f };
    constexpr DefaultCurve gainCurve { 0.0f, 0.5f, 0.0f,
                                       { { 1.0f, 1.0f, 0.5f, 0.9f }, { 2.0f, 0.8f, 0.5f, 0.8f },
                                         { 2.5f, 0.8f, 0.5f, 0.8f }, { 3.0f, 0.8f, 0.5f, 0.0f } }, 0.0f };
    constexpr DefaultCurve flatCurve { 1.0f, 0.5f, 1.0f,
                                       { { 1.0f, 1.0f, 0.5f, 1.0f }, { 2.0f, 1.0f, 0.5f, 1.0f },
                                         { 2.5f, 1.0f, 0.5f, 1.0f }, { 3.0f, 1.0f, 0.5f, 1.0f } }, 1.0f };

    // Smoother ramp lengths at 44100 Hz: gain strength, LFO targets, pitch bend, depth strength,
    // filter frequency, filter resonance.
    constexpr int rampLengthsAt44100[MarluneSynth::numRamps] { 800, 1000, 800, 1200, 100, 100 };

    void applyDefaultCurve (BreakpointEnvelope& envelope, const DefaultCurve& curve)
    {
        envelope.setupAsAdlr();
        envelope.startPoint.y = curve.startY;
        envelope.startPoint.curveX = curve.startCurveX;
        envelope.startPoint.curveY = curve.startCurveY;
        for (const auto& p : curve.inner)
            envelope.addPoint (p.x, p.y, p.curveX, p.curveY);
        envelope.endPoint.y = curve.endY;
        envelope.publishSnapshot();
    }

    SynthesiserVoiceExt* asExt (juce::SynthesiserVoice* v) noexcept
    {
        return dynamic_cast<SynthesiserVoiceExt*> (v);
    }
}

MarluneSynth::MarluneSynth()
{
    for (auto& c : sourceCurves)
        c.store (1.0f);

    // Every layer, the fourth included, holds defined values from the start; only layer 0 sounds.
    const VoiceLayer layers[numLayers] { { 1.0f, 0.0f, 1.0f }, { 0.0f, 1.0f, 1.0f },
                                         { 1.0f, 1.0f, 1.0f }, { 1.0f, 1.0f, 1.0f } };
    setVoiceLayers (layers, 1);

    applyDefaultCurve (pitchEnvelope, pitchCurve);
    applyDefaultCurve (gainEnvelope, gainCurve);
    applyDefaultCurve (filterEnvelope, flatCurve);
    applyDefaultCurve (depthEnvelope, flatCurve);

    lfoModulationMatrix.clear();
    modulationMatrix.clear();
}

MarluneSynth::~MarluneSynth() = default;

//==================================================================================================
void MarluneSynth::setVoiceLayers (const VoiceLayer layers[numLayers], int mask)
{
    for (int k = 0; k < numLayers; ++k)
    {
        layerGainLeft[k].store (layers[k].gainLeft);
        layerGainRight[k].store (layers[k].gainRight);
        layerRatio[k].store (layers[k].pitchRatio);
    }
    layerEnableMask.store (mask & 0xf);
    updateActiveLayers();
}

void MarluneSynth::setVoiceLayer (int index, const VoiceLayer& layer)
{
    index &= 3;
    layerGainLeft[index].store (layer.gainLeft);
    layerGainRight[index].store (layer.gainRight);
    layerRatio[index].store (layer.pitchRatio);
    updateActiveLayers();
}

void MarluneSynth::updateActiveLayers()
{
    const float makeup = makeupGain.load();
    const int mask = layerEnableMask.load();
    auto& set = activeSets[writerSet];
    int count = 0;

    for (int k = 0; k < numLayers; ++k)
    {
        if ((mask & (1 << k)) == 0)
            continue;
        set.layers[count] = { layerGainLeft[k].load() * makeup, layerGainRight[k].load() * makeup, layerRatio[k].load() };
        ++count;
    }
    set.count = count;
    activeLayerCount.store (count);
    writerSet = sharedSet.exchange (writerSet | freshSet, std::memory_order_acq_rel) & 3;
}

VoiceLayer MarluneSynth::getVoiceLayer (int index) const noexcept
{
    index &= 3;
    return { layerGainLeft[index].load (std::memory_order_relaxed), layerGainRight[index].load (std::memory_order_relaxed),
             layerRatio[index].load (std::memory_order_relaxed) };
}

int MarluneSynth::getActiveLayers (VoiceLayer out[numLayers]) const noexcept
{
    if ((sharedSet.load (std::memory_order_acquire) & freshSet) != 0)
        readerSet = sharedSet.exchange (readerSet, std::memory_order_acq_rel) & 3;

    const auto& set = activeSets[readerSet];
    const int count = std::clamp (set.count, 0, numLayers);
    std::copy (set.layers, set.layers + count, out);
    return count;
}

//==================================================================================================
void MarluneSynth::setKeyRange (int low, int high) noexcept
{
    low = std::clamp (low, 0, 126);
    high = std::clamp (high, low + 1, 127);
    keyRangeLow.store (low);
    keyRangeHigh.store (high);
}

float MarluneSynth::getKeyPosition (int note) const noexcept
{
    const int low = getKeyRangeLow();
    // the two ends are written one after the other; never divide by a span of zero or less
    const int span = std::max (1, getKeyRangeHigh() - low);
    return std::clamp ((float) (note - low) / (float) span, 0.0f, 1.0f);
}

void MarluneSynth::publishEnvelopeSnapshots()
{
    // audio thread: an envelope whose editor holds its lock keeps its previous snapshot
    pitchEnvelope.tryPublishSnapshot();
    gainEnvelope.tryPublishSnapshot();
    filterEnvelope.tryPublishSnapshot();
    depthEnvelope.tryPublishSnapshot();
}

void MarluneSynth::updateRampLengths()
{
    const double rate = getSampleRate();
    for (int i = 0; i < numRamps; ++i)
        rampLengths[i] = (int) (rate * rampLengthsAt44100[i] / 44100.0);
}

//==================================================================================================
void MarluneSynth::setVoiceMode (int newMode)
{
    newMode = std::clamp (newMode, 0, 2);
    const juce::ScopedLock sl (lock);
    if (newMode == voiceMode.load())
        return;

    clearNoteStack();
    allNotesOff (0, true); // released under the old mode's rules
    voiceMode.store (newMode);
}

void MarluneSynth::stopAllVoices()
{
    // The audio thread renders the voices under this lock, so stop them under it too.
    const juce::ScopedLock sl (lock);
    for (auto* voice : voices)
        voice->stopNote (0.0f, false);
}

//==================================================================================================
/*  Voices in groups for the filter.

    A voice's saturating filter is a recurrence that waits on itself sample after sample, so alone it
    leaves most of the processor idle; four voices' filters in the lanes of one vector cost about what
    one costs. The voices therefore render in three passes over the block: each voice up to its filter
    (in voice order: the sample-and-hold's random draws come from one shared source, so that order keeps
    every voice's numbers what they were), then the filters of the voices that use one, up to eight at
    a time as two groups of four lanes (a last single voice alone), then each voice's gain and output
    (in voice order, so every output sample is summed in the same order as before). Each lane runs the
    very operations of the single filter, so the sound is the same to the bit (on the AVX2 path, which
    fuses multiply-adds, the same within float rounding). A block longer than the voices' step buffers
    is left to the framework, which renders one voice after the other; so is a block with fewer than two
    voices to filter, where a group has nothing to gain. */
void MarluneSynth::renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (! filtersInGroups || numSamples > MarluneSynthVoice::maxStepBlock || ! findOwnVoices()
        || countFilteredVoices() < 2)
    {
        juce::Synthesiser::renderVoices (buffer, startSample, numSamples);
        return;
    }

    for (int i = 0; i < numOwnVoices; ++i)
        ownVoices[i]->renderUpToFilter (numSamples);

    constexpr int groupSize = veltora::SaturatingFilter4::maxVoices;
    veltora::SaturatingFilter* filters[groupSize];
    veltora::SaturatingFilter4::Frame* frames[groupSize];
    MarluneSynthVoice* lastVoice = nullptr;
    int lanes = 0;
    const auto filterGroup = [&]
    {
        if (lanes == 1)
            lastVoice->filterAlone();
        else if (lanes > 1)
            groupFilter.process (filters, frames, lanes, numSamples);
        lanes = 0;
    };

    for (int i = 0; i < numOwnVoices; ++i)
    {
        auto* voice = ownVoices[i];
        if (voice->getFramesToFilter() == 0)
            continue;
        filters[lanes] = &voice->getFilter();
        frames[lanes] = voice->getFilterFrames();
        lastVoice = voice;
        if (++lanes == groupSize)
            filterGroup();
    }
    filterGroup();

    for (int i = 0; i < numOwnVoices; ++i)
        ownVoices[i]->finishBlock (buffer, startSample);
}

int MarluneSynth::countFilteredVoices() const noexcept
{
    int count = 0;
    for (int i = 0; i < numOwnVoices; ++i)
        count += ownVoices[i]->isVoiceActive() && ownVoices[i]->usesFilter() ? 1 : 0;
    return count;
}

bool MarluneSynth::findOwnVoices() noexcept
{
    const int count = voices.size();
    if (count > numVoiceSlots)
        return false;

    bool same = count == numOwnVoices;
    for (int i = 0; same && i < count; ++i)
        same = voices.getUnchecked (i) == knownVoices[i];
    if (same)
        return true;

    // the voice list changed (voices are added once, before playing): look at each voice again
    numOwnVoices = -1;
    for (int i = 0; i < count; ++i)
    {
        knownVoices[i] = voices.getUnchecked (i);
        ownVoices[i] = dynamic_cast<MarluneSynthVoice*> (knownVoices[i]);
        if (ownVoices[i] == nullptr)
            return false;
    }
    numOwnVoices = count;
    return true;
}

//==================================================================================================
void MarluneSynth::handleMidiEvent (const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    if (message.getRawDataSize() > 0 && raw[0] < 0xF0)
    {
        // Every channel message is played as a channel-1 message.
        juce::MidiMessage copy (message);
        copy.setChannel (1);
        juce::Synthesiser::handleMidiEvent (copy);
        return;
    }
    juce::Synthesiser::handleMidiEvent (message);
}

void MarluneSynth::handleController (int midiChannel, int controllerNumber, int controllerValue)
{
    // The learn is claimed in one step: a learn the editor cancels before this point never
    // rebinds the slot, one cancelled after it has already been answered.
    if (learnA.exchange (false))
    {
        ccSlotA.store (controllerNumber);
        learnedA.store (true);
    }
    if (learnB.exchange (false))
    {
        ccSlotB.store (controllerNumber);
        learnedB.store (true);
    }

    if (controllerNumber == ccSlotA.load())
        ccValueA.store (controllerValue);
    if (controllerNumber == ccSlotB.load())
        ccValueB.store (controllerValue);

    juce::Synthesiser::handleController (midiChannel, controllerNumber, controllerValue);
}

//==================================================================================================
void MarluneSynth::clearNoteStack() noexcept
{
    numHeldNotes = 0;
    heldNoteCount = 0;
}

void MarluneSynth::pushHeldNote (int note) noexcept
{
    if (numHeldNotes == maxHeldNotes)
    {
        // a fixed stack keeps the audio thread free of allocation: forget the oldest key
        std::copy (heldNotes + 1, heldNotes + maxHeldNotes, heldNotes);
        --numHeldNotes;
    }
    heldNotes[numHeldNotes++] = note;
}

bool MarluneSynth::removeHeldNote (int note) noexcept
{
    bool removed = false;
    for (int i = numHeldNotes; --i >= 0;)
    {
        if (heldNotes[i] != note)
            continue;
        std::copy (heldNotes + i + 1, heldNotes + numHeldNotes, heldNotes + i);
        --numHeldNotes;
        removed = true;
    }
    return removed;
}

juce::SynthesiserVoice* MarluneSynth::findLegatoVoice() const
{
    for (auto* voice : voices)
    {
        auto* ext = asExt (voice);
        if (ext != nullptr && voice->isVoiceActive() && ! ext->isInRelease())
            return voice;
    }
    return nullptr;
}

void MarluneSynth::releaseAllMono (float velocity)
{
    clearNoteStack();
    for (auto* voice : voices)
        if (voice->isVoiceActive())
            voice->stopNote (velocity, true);
}

void MarluneSynth::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    if (getVoiceMode() != monoLegato)
    {
        juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);
        return;
    }

    const juce::ScopedLock sl (lock);
    pushHeldNote (midiNoteNumber);
    ++heldNoteCount;

    for (auto* sound : sounds)
    {
        if (! (sound->appliesToNote (midiNoteNumber) && sound->appliesToChannel (midiChannel)))
            continue;

        if (auto* voice = findLegatoVoice())
        {
            asExt (voice)->legatoTransition (midiNoteNumber, velocity);
            lastLegatoVelocity = velocity;
        }
        else
        {
            // never steals: with every voice busy in its release, no note starts
            startVoice (findFreeVoice (sound, midiChannel, midiNoteNumber, false), sound, midiChannel,
                        midiNoteNumber, velocity);
        }
    }
}

void MarluneSynth::noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    if (getVoiceMode() != monoLegato)
    {
        juce::Synthesiser::noteOff (midiChannel, midiNoteNumber, velocity, allowTailOff);
        return;
    }

    const juce::ScopedLock sl (lock);
    if (--heldNoteCount <= 0)
    {
        releaseAllMono (velocity);
        return;
    }

    if (! removeHeldNote (midiNoteNumber) || numHeldNotes == 0)
    {
        releaseAllMono (1.0f);
        return;
    }

    const int newest = heldNotes[numHeldNotes - 1];
    if (auto* voice = findLegatoVoice())
        asExt (voice)->legatoTransition (newest, lastLegatoVelocity);
    else
        releaseAllMono (1.0f);
}

void MarluneSynth::allNotesOff (int midiChannel, bool allowTailOff)
{
    if (getVoiceMode() != monoLegato)
    {
        juce::Synthesiser::allNotesOff (midiChannel, allowTailOff);
        return;
    }

    const juce::ScopedLock sl (lock);
    releaseAllMono (1.0f);
}
