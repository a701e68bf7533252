/*
 * Checks the synth voice end to end through the Rig helper, which builds a synthesiser over a
 * model of sine cycles and renders stereo blocks. Each test sets normalised host values or layer
 * settings, sends MIDI in a first render call so the note's start settles, and then measures a
 * later block. Pitch is judged by interpolated rising zero crossings, compared in cents with the
 * equal-tempered note. Levels are judged by peak or RMS ratios, often against a second reference
 * rig. The static helpers pitchBendRatio and stageTime are also checked directly with worked
 * cases.
 */
#include "SynthTestSupport.h"

#include <gtest/gtest.h>

using namespace synthtest;
using veltora::VoiceLayer;

namespace
{
constexpr double rate = 48000.0;

// Equal temperament with note 69 at 440 Hz; for example, note 57 gives 220 Hz and note 81 gives
// 880 Hz.
double noteHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

double rms (const juce::AudioBuffer<float>& b, int channel, int from, int n)
{
    return b.getRMSLevel (channel, from, n);
}
} // namespace

TEST (MarluneSynthVoice, RenderedPitchFollowsNoteAndLayerRatio)
{
    struct Case { int note; float ratio; };
    // The first four notes span three octaves at ratio 1. The last two check the layer ratio: note
    // 60 at x2 should sound at note 72's pitch, and note 72 at x0.5 at note 60's.
    const Case cases[] { { 45, 1.0f }, { 57, 1.0f }, { 69, 1.0f }, { 81, 1.0f }, { 60, 2.0f }, { 72, 0.5f } };

    for (const auto& c : cases)
    {
        Rig rig (1, rate, { 10, 31, 50 });
        // Only the first layer is filled, and mask 1 below enables it alone. The channel check
        // shows that {1, 0, ...} sends it to the left.
        const VoiceLayer layers[4] { { 1, 0, c.ratio }, {}, {}, {} };
        rig.synth.setVoiceLayers (layers, 1);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, c.note, 0.8f), 0);
        rig.render (4800, midi); // let the attack and the start-up pass
        // 24000 samples is half a second at 48 kHz, so even note 45 (110 Hz) gives about 55
        // crossings to average.
        const auto out = rig.render (24000);
        const double measured = zeroCrossingFrequency (out.getReadPointer (0), 24000, rate);
        // A 3-cent tolerance is about 0.17 % of the frequency.
        EXPECT_NEAR (cents (measured, noteHz (c.note) * c.ratio), 0.0, 3.0) << c.note << " x" << c.ratio;
        EXPECT_EQ (out.getMagnitude (1, 0, 24000), 0.0f); // layer 0 sounds on the left only
    }
}

TEST (MarluneSynthVoice, PitchBendRatio)
{
    struct Case { float semitones; int wheel; double expected; };
    // The range is given in semitones and passed as a fraction of an octave. Wheel 8192 is the
    // centre, and 16383 is only 8191 steps above it. The 2.4 case expects the same result as 2,
    // and a zero range gives no bend at any wheel value.
    const Case cases[] {
        { 2.0f, 8192, 1.0 },
        { 2.0f, 16383, std::pow (2.0, 2.0 * (8191.0 / 8192.0) / 12.0) }, // just below a whole tone
        { 2.0f, 0, std::pow (2.0, -2.0 / 12.0) },
        { 2.4f, 0, std::pow (2.0, -2.0 / 12.0) },                         // whole semitones only
        { 12.0f, 0, 0.5 },
        { 0.0f, 16383, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (MarluneSynthVoice::pitchBendRatio (c.wheel, c.semitones / 12.0f), c.expected, 1e-6)
            << c.semitones << " " << c.wheel;

    // a wheel held before the note bends it from its first sample
    Rig rig (1, rate);
    // The host stores the range as a fraction of an octave, so 2/12 means two semitones.
    rig.host.values[P::pitchBendRange] = 2.0f / 12.0f;
    // Wheel 0 is a full bend down, so note 69 should then sound at note 67's pitch, about 392 Hz.
    rig.send (juce::MidiMessage::pitchWheel (1, 0));
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, 0.8f), 0);
    rig.render (4800, midi);
    const auto out = rig.render (24000);
    EXPECT_NEAR (cents (zeroCrossingFrequency (out.getReadPointer (0), 24000, rate), noteHz (67)), 0.0, 3.0);
}

TEST (MarluneSynthVoice, StageTimeAndVelocity)
{
    struct Case { float v, g, velocity; double seconds; };
    // The third argument maps velocity 0..1 onto +1..-1, so velocity 0.5 becomes 0. Sensitivity
    // 0.5 cancels velocity in the same way. The results stay between 0.005 s and 1.505 s, with
    // 0.755 s as their midpoint.
    const Case cases[] {
        { 0.5f, 0.0f, 0.5f, 0.755 }, // velocity 0.5: sensitivity has no effect
        { 0.5f, 1.0f, 0.5f, 0.755 },
        { 0.5f, 0.5f, 1.0f, 0.755 }, // sensitivity 0.5: velocity has no effect
        { 0.5f, 1.0f, 1.0f, 0.005 }, // loud notes faster
        { 0.5f, 1.0f, 0.0f, 1.505 }, // soft notes slower
        { 0.5f, 0.0f, 1.0f, 1.505 }, // and the reverse
        { 0.0f, 1.0f, 0.0f, 0.005 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (MarluneSynthVoice::stageTime (c.v, c.g, 1.0f - 2.0f * c.velocity), c.seconds, 1e-5)
            << c.v << " " << c.g << " " << c.velocity;

    // the rendered attack ends after its time (within the rounding of a float position summed
    // sample by sample)
    for (const auto& c : { cases[0], cases[3], cases[5] })
    {
        Rig rig (1, rate);
        rig.host.values[P::gainAttack] = c.v;
        rig.host.values[P::gainVelAttack] = c.g;
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, c.velocity), 0);
        rig.render (1, midi);
        int samples = 1;
        // Renders one sample per block until the attack's position reaches 1. The cap of 200000
        // samples (about 4.2 s) keeps a stalled envelope from looping forever.
        while (rig.voice (0).getGainEnvelopePosition() < 1.0f && samples < 200000)
        {
            rig.render (1);
            ++samples;
        }
        // For example, the fast case expects 0.005 × 48000 = 240 samples, within 2 %.
        EXPECT_NEAR (samples / (c.seconds * rate), 1.0, 0.02) << c.seconds;
    }
}

TEST (MarluneSynthVoice, VelocityThroughTheMatrixScalesTheLevel)
{
    struct Case { float velocity; float amount; };
    const Case cases[] { { 0.2f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, -1.0f }, { 0.6f, 0.5f } };
    for (const auto& c : cases)
    {
        Rig rig (1, rate);
        rig.host.values[P::gainStrength] = 0.5f;
        // Routes the velocity source to destination 0 with the case's amount. The reference rig
        // below has no such routing.
        rig.synth.getModulationMatrix().set (MarluneSynth::velocitySource, 0, c.amount);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, c.velocity), 0);
        rig.render (9600, midi);
        const float level = rig.render (4800).getMagnitude (0, 0, 4800);

        Rig reference (1, rate);
        reference.host.values[P::gainStrength] = 0.5f;
        reference.render (9600, midi);
        const float referenceLevel = reference.render (4800).getMagnitude (0, 0, 4800);

        // Expected level relative to the base 0.5. For example, velocity 0.2 with amount 1 gives s
        // = 0.20008, a target of 0.60004 and a ratio of about 1.2. Velocity 1 with amount -1 gives
        // a target of 0.
        const float s = 0.9999f * c.velocity + 0.0001f;
        const float m = s * c.amount;
        const float target = 0.5f + m * 0.5f;
        EXPECT_NEAR (level / referenceLevel, target / 0.5f, 0.01f) << c.velocity << " " << c.amount;
    }
}

TEST (MarluneSynthVoice, ReleaseStartsFromTheLevelReached)
{
    Rig rig (1, rate);
    rig.host.values[P::gainAttack] = 0.6f;  // about 1.1 s
    rig.host.values[P::gainRelease] = 0.6f;
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 69, 0.5f), 0);
    // 12000 samples is 0.25 s, well inside the attack, so the note-off arrives mid-rise.
    const auto attack = rig.render (12000, on);
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 69, 0.5f), 0);
    const auto released = rig.render (1200, off);

    // A position of at least 3 after the note-off shows the envelope has left its attack stage.
    EXPECT_GE (rig.voice (0).getGainEnvelopePosition(), 3.0f);
    // Compares the last 25 ms before the note-off with the first 25 ms after it. A jump to a
    // higher or lower level would break the 10 % bound.
    const float before = attack.getMagnitude (0, 12000 - 1200, 1200);
    const float after = released.getMagnitude (0, 0, 1200);
    EXPECT_NEAR (after / before, 1.0f, 0.1f);

    rig.render ((int) (rate * 1.2)); // the tail ends and the voice frees itself
    EXPECT_FALSE (rig.voice (0).isVoiceActive());
    // A freed voice reports -1 as its frequency.
    EXPECT_EQ (rig.voice (0).getCurrentFrequency(), -1.0f);
}

TEST (MarluneSynthVoice, FilterFollowsFrequencyAndItsEnvelopeOnlyRunsWhenOn)
{
    // layer 0 (left) plays the note, layer 1 (right) three octaves above it; the cutoff starts at
    // the note's own frequency, so a closed filter removes most of the right channel
    struct Case { bool on; float frequency; double minRatio, maxRatio; };
    // The note is 220 Hz and the right layer sounds at x8, which is 1760 Hz. With the filter off,
    // both channels match. A closed cutoff (frequency 0) must cut the right channel below a tenth
    // of the left.
    const Case cases[] {
        { false, 0.0f, 0.95, 1.05 },
        { true, 1.0f, 0.8, 1.25 },
        { true, 0.0f, 0.0, 0.1 },
    };
    for (const auto& c : cases)
    {
        Rig rig (1, rate, { 5, 31, 60 });
        rig.host.values[P::filterEnabled] = c.on ? 1.0f : 0.0f;
        rig.host.values[P::filterFrequency] = c.frequency;
        const VoiceLayer layers[4] { { 1, 0, 1 }, { 0, 1, 8 }, {}, {} };
        // Mask 3 enables layers 0 and 1.
        rig.synth.setVoiceLayers (layers, 3);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
        rig.render (4800, midi);
        const auto out = rig.render (9600);
        const double ratio = rms (out, 1, 0, 9600) / rms (out, 0, 0, 9600);
        EXPECT_GE (ratio, c.minRatio) << c.on << " " << c.frequency;
        EXPECT_LE (ratio, c.maxRatio) << c.on << " " << c.frequency;
        // The filter envelope's position advances only while the filter is enabled.
        if (c.on)
            EXPECT_GT (rig.voice (0).getFilterEnvelopePosition(), 0.0f);
        else
            EXPECT_EQ (rig.voice (0).getFilterEnvelopePosition(), 0.0f);
    }
}

TEST (MarluneSynthVoice, SilentOrEmptyModelCases)
{
    // mask 0: nothing sounds, the envelopes still run
    {
        Rig rig (1, rate);
        const VoiceLayer layers[4] {};
        rig.synth.setVoiceLayers (layers, 0);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, 0.8f), 0);
        const auto out = rig.render (2000, midi);
        EXPECT_EQ (out.getMagnitude (0, 2000), 0.0f);
        EXPECT_GT (rig.voice (0).getGainEnvelopePosition(), 0.0f);
    }
    // an empty model: the voice renders nothing and its envelopes stand still
    {
        // No buckets are listed, so the model holds no waves.
        Rig rig (1, rate, {});
        EXPECT_EQ (rig.voice (0).getZoneCurveValue(), 0.0f);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, 0.8f), 0);
        const auto out = rig.render (2000, midi);
        EXPECT_EQ (out.getMagnitude (0, 2000), 0.0f);
        EXPECT_EQ (rig.voice (0).getGainEnvelopePosition(), 0.0f);
        EXPECT_EQ (rig.voice (0).getZoneCurveValue(), 0.0f);
        // The voice stays active even though it is silent and its envelopes do not move.
        EXPECT_TRUE (rig.voice (0).isVoiceActive());
    }
}

TEST (MarluneSynthVoice, ZoneCurveValue)
{
    Rig rig (1, rate);
    // started but not yet rendered: no frequency, no depth, no curve value
    rig.voice (0).startNote (69, 0.8f, nullptr, 8192);
    EXPECT_EQ (rig.voice (0).getCurrentFrequency(), -1.0f);
    EXPECT_EQ (rig.voice (0).getZoneCurveValue(), 0.0f);

    rig.render (256);
    const float depth = rig.voice (0).getCurrentDepth();
    ASSERT_GT (rig.voice (0).getCurrentFrequency(), 0.0f);
    // the one zone plays bucket 31's straight curve from 0 to 0.99999
    EXPECT_NEAR (rig.voice (0).getZoneCurveValue(), 0.99999f * depth, 1e-4f);

    // Stopping without a tail clears the curve value at once.
    rig.voice (0).stopNote (0.0f, false);
    EXPECT_EQ (rig.voice (0).getZoneCurveValue(), 0.0f);
}
