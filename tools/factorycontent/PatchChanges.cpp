/*
 * Turns the patch table's musician-facing values into deferred edits. Each factory function
 * captures its arguments by value and returns a Change that later applies them to a given
 * processor. Parameter values are converted by the parameter table from their own unit to
 * normalised form and are set with host notification. Layers, modulation, makeup gain, voice mode
 * and key range go straight to the synth. curve rebuilds one envelope's breakpoints under that
 * envelope's lock and then republishes it, and sustainLevel is a fixed gain curve built on curve.
 */
#include "PatchChanges.h"

#include <vector>

namespace veltora::factory
{
namespace
{
    // Converts value from the parameter's own unit to 0..1 through the table, then sets it the way
    // a host change would, so listeners are told.
    void setNormalised (MarluneAudioProcessor& p, int parameter, float value)
    {
        p.getParameterObject (parameter)->setValueNotifyingHost (
            veltora::ParameterTable::normalisedFromValue (parameter, value));
    }

    // depthEnvelope breaks out of the switch to the final return, so every enum value returns a
    // reference and no path ends without one.
    BreakpointEnvelope& envelopeOf (MarluneSynth& synth, Envelope which)
    {
        switch (which)
        {
            case pitchEnvelope:  return synth.getPitchEnvelope();
            case gainEnvelope:   return synth.getGainEnvelope();
            case filterEnvelope: return synth.getFilterEnvelope();
            case depthEnvelope:  break;
        }
        return synth.getDepthEnvelope();
    }

    /** The bend control value of the segment from y0 to y1: the midpoint for a straight line. */
    float bendValue (float y0, float y1, float bend, float lowest)
    {
        const float mid = 0.5f * (y0 + y1);
        // Shifts the midpoint by half the rise, scaled by bend, then clamps it to [lowest, 1]. For
        // example, y0 0, y1 1 and bend -0.6 give 0.5 - 0.3 = 0.2, which bows the segment down;
        // bend 0 leaves the midpoint, which gives a straight line.
        return juce::jlimit (lowest, 1.0f, mid + bend * 0.5f * std::abs (y1 - y0));
    }
}

Change set (P parameter, float value)
{
    return [=] (MarluneAudioProcessor& p) { setNormalised (p, parameter, value); };
}

Change layers (std::initializer_list<veltora::VoiceLayer> sounding)
{
    // The initializer_list's elements last only for this call, so they are copied into a vector
    // the closure can own.
    const std::vector<veltora::VoiceLayer> wanted (sounding);
    return [wanted] (MarluneAudioProcessor& p) {
        veltora::VoiceLayer all[MarluneSynth::numLayers];
        int mask = 0;
        for (int k = 0; k < MarluneSynth::numLayers; ++k)
        {
            // Wanted layers fill the first slots and set their mask bits; the remaining slots get
            // a default layer and stay off. Two layers give mask 0b11, which is 3; any entries
            // past numLayers are dropped.
            all[k] = k < (int) wanted.size() ? wanted[(size_t) k] : veltora::VoiceLayer { 0.5f, 0.5f, 1.0f };
            if (k < (int) wanted.size())
                mask |= 1 << k;
        }
        p.getSynth().setVoiceLayers (all, mask);
    };
}

Change modulate (MarluneSynth::Source source, Target target, float amount)
{
    return [=] (MarluneAudioProcessor& p) { p.getSynth().getModulationMatrix().set (source, target, amount); };
}

Change modulateLfo (MarluneSynth::Source source, LfoTarget target, float amount)
{
    return [=] (MarluneAudioProcessor& p) { p.getSynth().getLfoModulationMatrix().set (source, target, amount); };
}

Change makeup (float decibels)
{
    return [=] (MarluneAudioProcessor& p) {
        // Stored as a linear gain; the active layers are updated only after the new value is in
        // place.
        p.getSynth().makeupGain.store (juce::Decibels::decibelsToGain (decibels));
        p.getSynth().updateActiveLayers();
    };
}

Change voiceMode (MarluneSynth::VoiceMode mode)
{
    return [=] (MarluneAudioProcessor& p) { p.getSynth().setVoiceMode (mode); };
}

Change keyRange (int low, int high)
{
    return [=] (MarluneAudioProcessor& p) { p.getSynth().setKeyRange (low, high); };
}

Change reverb (ReverbCharacter character, float send, float decaySeconds, float width)
{
    return [=] (MarluneAudioProcessor& p) {
        p.setReverbOff (false);
        p.setReverbCharacter (character);
        // Send and width are in 0..1 and decay is in seconds, each converted through the table.
        setNormalised (p, P::reverbSend, send);
        setNormalised (p, P::reverbDecay, decaySeconds);
        setNormalised (p, P::reverbWidth, width);
    };
}

Change noReverb()
{
    return [] (MarluneAudioProcessor& p) { p.setReverbOff (true); };
}

Change delay (DelayNote note, float send, float feedback, float width, float seconds)
{
    return [=] (MarluneAudioProcessor& p) {
        p.setDelayOff (false);
        // The note value goes in as the choice index of delaySync, with freeTime as 0; delayTime
        // is set in seconds either way.
        setNormalised (p, P::delaySync, (float) note);
        setNormalised (p, P::delayTime, seconds);
        setNormalised (p, P::delaySend, send);
        setNormalised (p, P::delayFeedback, feedback);
        setNormalised (p, P::delayWidth, width);
    };
}

Change delayFilter (bool lowPass, float hz)
{
    return [=] (MarluneAudioProcessor& p) {
        p.setDelayFilterLowPass (lowPass);
        setNormalised (p, P::delayFilterFrequency, hz);
    };
}

Change equaliser (float lowShelfDb, float peak1Db, float peak2Db, float highShelfDb)
{
    return [=] (MarluneAudioProcessor& p) {
        p.setEqOff (false);
        setNormalised (p, P::eqLowShelfGain, lowShelfDb);
        setNormalised (p, P::eqPeak1Gain, peak1Db);
        setNormalised (p, P::eqPeak2Gain, peak2Db);
        setNormalised (p, P::eqHighShelfGain, highShelfDb);
    };
}

Change curve (Envelope which, std::initializer_list<CurvePoint> points)
{
    const std::vector<CurvePoint> all (points);
    // This contract is checked in debug builds only: at least two points, the first at x 0 and the
    // last at x 4.
    jassert (all.size() >= 2 && all.front().x == 0.0f && all.back().x == 4.0f);
    return [=] (MarluneAudioProcessor& p) {
        auto& e = envelopeOf (p.getSynth(), which);
        // The pitch curve may go down to -1; the other curves are clamped at 0.
        const float lowest = which == pitchEnvelope ? -1.0f : 0.0f;
        const juce::ScopedLock sl (e.getLock());
        // Removes the points one at a time from the last, leaving only the fixed start and end
        // points.
        while (! e.points.isEmpty())
            e.removePoint (e.points.getLast());

        // each point's bend shapes the segment that starts there, so it waits for the next point
        EnvelopePoint* previous = &e.startPoint;
        e.startPoint.y = all.front().y;
        for (size_t i = 1; i < all.size(); ++i)
        {
            const auto& from = all[i - 1];
            const auto& to = all[i];
            previous->curveX = 0.5f;
            previous->curveY = bendValue (from.y, to.y, from.bend, lowest);
            // Only interior points are added; the last one sets endPoint instead. sustainLevel's
            // five points give the start point, three added points at x 1, 2 and 3, and the end
            // point.
            if (i + 1 < all.size())
            {
                // Added with a flat control (0.5, its own y), which the next iteration replaces
                // with the bend of the segment that starts here.
                previous = e.addPoint (to.x, to.y, 0.5f, to.y);
                jassert (previous != nullptr);
            }
        }
        e.endPoint.y = all.back().y;
        // The end point starts no segment, so its control is set flat at its own y.
        e.endPoint.curveX = 0.5f;
        e.endPoint.curveY = all.back().y;
        // The stage index is rebuilt from the new points before the snapshot is published, all
        // while the lock is held.
        e.rebuildStageIndex();
        e.publishSnapshot();
    };
}

Change sustainLevel (float level)
{
    // Attack to 1 bent by -0.6, decay to level, held from x 2 to 3, then release to 0 bent by -1.
    // For example, level 0.7 puts both the x 2 and x 3 points at y 0.7.
    return curve (gainEnvelope, { { 0.0f, 0.0f }, { 1.0f, 1.0f, -0.6f }, { 2.0f, level }, { 3.0f, level, -1.0f },
                                  { 4.0f, 0.0f } });
}
}
