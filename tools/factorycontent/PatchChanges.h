#pragma once

#include "engine/processor/MarluneAudioProcessor.h"

#include <functional>
#include <initializer_list>

/** The vocabulary of the factory patch table: each function returns one change that a patch makes
    to the neutral base. Values are given as a musician reads them on the panels: parameters in their
    own unit (seconds, Hz, dB, or the row's own range), layers as left gain, right gain and pitch
    ratio, curves as points. */
namespace veltora::factory
{
    using Change = std::function<void (MarluneAudioProcessor&)>;
    using P = veltora::ParameterTable::Index;

    enum ReverbCharacter { normalRoom = 0, darkRoom, brightRoom, coldRoom, warmRoom, boomyRoom };
    enum DelayNote { freeTime = 0, half, dottedQuarter, quarter, dottedEighth, eighth, eighthTriplet, sixteenth };
    enum Target { gainTarget = 0, depthTarget, filterFrequencyTarget, filterResonanceTarget };
    enum LfoTarget { vibratoAmount = 0, vibratoRate, depthLfoAmount, depthLfoRate };
    enum Envelope { pitchEnvelope, gainEnvelope, filterEnvelope, depthEnvelope };

    /** A parameter in its own unit (a switch: 0 or 1; a choice: its index). */
    Change set (P parameter, float value);

    /** The layers that sound, in order, as { gain left, gain right, pitch ratio }; the rest are off. */
    Change layers (std::initializer_list<veltora::VoiceLayer> sounding);

    /** A matrix amount: a source (controller A, controller B, velocity, key position) moves a target. */
    Change modulate (MarluneSynth::Source source, Target target, float amount);
    Change modulateLfo (MarluneSynth::Source source, LfoTarget target, float amount);

    /** The layers' makeup gain in dB (0 to 18): a voice that sounds alone (mono legato) needs more. */
    Change makeup (float decibels);

    Change voiceMode (MarluneSynth::VoiceMode mode);
    Change keyRange (int low, int high);

    /** Reverb on with a character, its send (0..1), decay time in seconds and width (0..1). */
    Change reverb (ReverbCharacter character, float send, float decaySeconds, float width);
    Change noReverb();
    /** Delay on, synced to a note value (or free with `seconds`), with send, feedback and width (-1..1). */
    Change delay (DelayNote note, float send, float feedback, float width, float seconds = 0.25f);
    /** The delay's filter: low-pass (or high-pass) at a frequency in Hz. */
    Change delayFilter (bool lowPass, float hz);
    /** The equaliser on, with the gains (dB) of its four bands at their present frequencies. */
    Change equaliser (float lowShelfDb, float peak1Db, float peak2Db, float highShelfDb);

    /** One breakpoint of a four-stage curve: attack ends at x 1, decay at 2, the loop runs from 2 to 3
        while the key is held, the release ends at 4. `bend` 0 is a straight segment to the next
        point; positive bends it up, negative down (a fast start that slows, as a decay does). */
    struct CurvePoint
    {
        float x, y, bend = 0.0f;
    };
    /** Replaces a whole curve by its points, from the start (x 0) to the end (x 4). */
    Change curve (Envelope which, std::initializer_list<CurvePoint> points);
    /** The gain curve with its attack to full level, decay to `level`, held there, released to 0. */
    Change sustainLevel (float level);
}
