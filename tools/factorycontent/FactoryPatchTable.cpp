/*
 * Defines the neutral base and the table of factory patches, each patch a list of Change values.
 * Small helpers build the settings that several patches share, such as mirrored layer pairs,
 * vibrato, gain envelopes, a glide for single-voice leads, and filter and gain curves. join
 * concatenates them in the given order. The patch writer applies the base first and then a patch's
 * changes in list order, so a patch's entries come after the base's entries for the same
 * parameter. Both tables are function-local statics, built on the first call and then returned by
 * reference.
 */
#include "FactoryPatchTable.h"

#include <cmath>

namespace veltora::factory
{
namespace
{
    using S = MarluneSynth::Source;
    // Sources used as modulation inputs in the patches below.
    constexpr auto ctrlA = S::controllerA;     // the mod wheel
    constexpr auto velocity = S::velocitySource;
    constexpr auto keyPosition = S::keyPositionSource;

    // Category strings that the writer uses as folder names. Patches are numbered in table order
    // within each category.
    constexpr auto voices = "01_Natural Voices";
    constexpr auto pads = "02_Pads";
    constexpr auto leads = "03_Leads";
    constexpr auto keys = "04_Keys";
    constexpr auto textures = "05_Textures";

    // Layer sets used by several patches: two oscillators a little apart on each side (their own
    // drift makes the width), a sub octave under them, an octave or a fifth over them.
    Change spread (float side = 0.8f, float across = 0.55f)
    {
        return layers ({ { side, across, 1.0f }, { across, side, 1.0f } });
    }

    // A vibrato of `cents` at `hz` that fades in over `fadeSeconds`, and the mod wheel adding more.
    std::vector<Change> vibrato (float cents, float hz, float fadeSeconds, float wheel = 0.1f)
    {
        // Turns cents into a frequency ratio minus one. For example, 10 cents gives 2^(10/1200) −
        // 1 ≈ 0.00579, so lfoPitchAmount is set to about 1.00579.
        const float swing = std::pow (2.0f, cents / 1200.0f) - 1.0f;
        // The fade-in uses the LFO's attack, and the wheel (controller A) adds `wheel` to the
        // vibrato amount on top of the fixed depth.
        return { set (P::lfoPitchAmount, 1.0f + swing), set (P::lfoPitchFrequency, hz),
                 set (P::lfoPitchAttack, fadeSeconds), modulateLfo (ctrlA, vibratoAmount, wheel) };
    }

    std::vector<Change> envelope (float attack, float decay, float release)
    {
        // Sets the attack, decay and release of the gain envelope, in the same units as
        // neutralBase's gainRelease of 0.35f.
        return { set (P::gainAttack, attack), set (P::gainDecay, decay), set (P::gainRelease, release) };
    }

    // One voice that glides from note to note; it sounds alone, so its layers get 12 dB more.
    std::vector<Change> monoLead (float glideSeconds)
    {
        // The same glide time applies to pitch, velocity and keymap, so all three move together
        // from one note to the next.
        return { voiceMode (MarluneSynth::monoLegato), makeup (12.0f), set (P::legatoPitchGlide, glideSeconds),
                 set (P::legatoVelocityGlide, glideSeconds), set (P::legatoKeymapGlide, glideSeconds) };
    }

    // The filter opening from `from` of its range to fully open over the attack, then settling at `held`.
    Change filterSwell (float from, float held)
    {
        // Five points at positions 0 to 4: the first at `from`, the second fully open with a curve
        // value of -0.4, and the last three at `held`. For example, Trumpet's filterSwell(0.4f,
        // 0.9f) starts at 0.4 and settles at 0.9.
        return curve (filterEnvelope, { { 0.0f, from }, { 1.0f, 1.0f, -0.4f }, { 2.0f, held }, { 3.0f, held },
                                        { 4.0f, held } });
    }

    // An organ's gate: full level at once, held while the key is, gone at once after.
    Change organGate()
    {
        // The level is 1.0 at points 1 to 3 and 0 at points 0 and 4; the point at 3 carries a
        // curve value of -1.0 toward the drop.
        return curve (gainEnvelope, { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 2.0f, 1.0f }, { 3.0f, 1.0f, -1.0f },
                                      { 4.0f, 0.0f } });
    }

    // Keeps the parts in the order given, which matters because the writer applies the changes one
    // after another.
    std::vector<Change> join (std::initializer_list<std::vector<Change>> parts)
    {
        std::vector<Change> all;
        for (const auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());
        return all;
    }
}

// Built once on first use and kept for the rest of the program, so callers may hold the returned
// reference.
const std::vector<Change>& neutralBase()
{
    static const std::vector<Change> base {
        layers ({ { 1.0f, 1.0f, 1.0f } }),
        set (P::pitchStrength, 0.0f),
        set (P::gainRelease, 0.35f),
        set (P::gainStrength, 0.4f),
        modulate (velocity, gainTarget, 0.8f),
        reverb (normalRoom, 0.12f, 1.6f, 0.7f),
    };
    return base;
}

const std::vector<FactoryPatch>& factoryPatches()
{
    // The first entry must stay "Init" with no changes, because the first patch is the default
    // patch, which is the base alone on its model. In list order, Brass Lead's makeup (16.0f)
    // comes after the makeup (12.0f) from monoLead. The organs' modulate (velocity, gainTarget,
    // 0.0f) comes after the base's 0.8f on the same target. Several models serve more than one
    // patch; for example, Strings.vemodel is used by four.
    static const std::vector<FactoryPatch> table {
        // ---- natural voices: each instrument close to how it was recorded -------------------------
        { voices, "Init", "Choir Aah.vemodel", {} },
        { voices, "Chamber Strings", "Strings.vemodel", join ({
            { spread (0.8f, 0.55f), set (P::humanize, 0.3f), reverb (darkRoom, 0.2f, 2.2f, 0.9f) },
            envelope (0.25f, 0.3f, 0.6f), vibrato (10.0f, 5.5f, 0.8f) }) },
        { voices, "Solo Cello", "Cello.vemodel", join ({
            { spread (0.8f, 0.55f), set (P::filterFrequency, 6000.0f), modulate (velocity, filterFrequencyTarget, 0.3f),
              reverb (normalRoom, 0.15f, 1.8f, 0.7f) },
            envelope (0.12f, 0.3f, 0.5f), vibrato (14.0f, 5.2f, 0.6f) }) },
        { voices, "Concert Flute", "Flute.vemodel", join ({
            { spread (0.8f, 0.6f), reverb (brightRoom, 0.18f, 2.0f, 0.8f) },
            envelope (0.08f, 0.2f, 0.3f), vibrato (10.0f, 5.0f, 0.5f) }) },
        { voices, "Oboe", "Oboe.vemodel", join ({
            { spread (0.75f, 0.6f), set (P::filterFrequency, 8000.0f), reverb (normalRoom, 0.14f, 1.5f, 0.7f) },
            envelope (0.05f, 0.2f, 0.25f), vibrato (9.0f, 5.4f, 0.4f) }) },
        { voices, "Clarinet", "Clarinet.vemodel", join ({
            { spread (0.75f, 0.6f), set (P::filterFrequency, 5000.0f), reverb (darkRoom, 0.15f, 1.6f, 0.7f) },
            envelope (0.06f, 0.2f, 0.25f) }) },
        { voices, "Trumpet", "Trumpet.vemodel", join ({
            { spread (0.75f, 0.6f), set (P::pitchStrength, 0.06f), set (P::pitchAttack, 0.06f),
              set (P::filterFrequency, 9000.0f), set (P::filterEnvAttack, 0.1f), filterSwell (0.4f, 0.9f),
              modulate (velocity, filterFrequencyTarget, 0.4f), reverb (brightRoom, 0.15f, 1.7f, 0.8f) },
            envelope (0.04f, 0.25f, 0.25f) }) },
        { voices, "French Horn", "French Horn.vemodel", join ({
            { spread (0.8f, 0.55f), set (P::filterFrequency, 4000.0f), reverb (darkRoom, 0.22f, 2.4f, 0.9f) },
            envelope (0.12f, 0.3f, 0.5f) }) },
        { voices, "Alto Sax", "Alto Sax.vemodel", join ({
            { spread (0.75f, 0.6f), reverb (normalRoom, 0.15f, 1.6f, 0.7f) },
            envelope (0.04f, 0.25f, 0.3f), vibrato (8.0f, 5.6f, 0.7f, 0.15f) }) },
        { voices, "Choir", "Choir Aah.vemodel", join ({
            { spread (0.8f, 0.55f), set (P::humanize, 0.4f), reverb (darkRoom, 0.3f, 3.0f, 1.0f) },
            envelope (0.3f, 0.4f, 0.9f) }) },

        // ---- pads: slow, wide, moving --------------------------------------------------------------
        { pads, "Soft Pad", "Bowed Pad.vemodel", join ({
            { spread (0.75f, 0.6f), set (P::humanize, 0.25f), set (P::filterFrequency, 5000.0f),
              set (P::lfoDepthAmount, 0.1f), set (P::lfoDepthFrequency, 0.2f),
              reverb (darkRoom, 0.3f, 3.5f, 0.6f), delay (quarter, 0.1f, 0.4f, 0.3f) },
            envelope (0.9f, 0.5f, 1.5f) }) },
        { pads, "Warm Strings", "Strings.vemodel", join ({
            { layers ({ { 0.75f, 0.5f, 1.0f }, { 0.5f, 0.75f, 1.0f }, { 0.35f, 0.35f, 0.5f } }), set (P::humanize, 0.35f),
              set (P::filterFrequency, 3500.0f), reverb (darkRoom, 0.3f, 3.0f, 1.0f) },
            envelope (0.7f, 0.5f, 1.2f) }) },
        { pads, "Ooh Pad", "Voice Ooh.vemodel", join ({
            { spread (0.8f, 0.55f), set (P::humanize, 0.4f), set (P::lfoDepthAmount, 0.3f),
              set (P::lfoDepthFrequency, 0.15f), reverb (darkRoom, 0.35f, 3.2f, 1.0f) },
            envelope (0.8f, 0.5f, 1.4f) }) },
        { pads, "Horn Swell", "French Horn.vemodel", join ({
            { spread (0.8f, 0.55f), set (P::filterFrequency, 7000.0f), set (P::filterEnvAttack, 1.5f),
              filterSwell (0.15f, 0.8f), reverb (normalRoom, 0.3f, 3.0f, 0.9f) },
            envelope (1.2f, 0.6f, 1.2f) }) },
        { pads, "Glass Pad", "Flute.vemodel", join ({
            { layers ({ { 0.7f, 0.35f, 1.0f }, { 0.35f, 0.7f, 1.0f }, { 0.25f, 0.25f, 2.0f } }), set (P::humanize, 0.3f),
              reverb (brightRoom, 0.35f, 4.0f, 1.0f), delay (dottedQuarter, 0.15f, 0.45f, 1.0f) },
            envelope (0.6f, 0.5f, 1.6f) }) },
        { pads, "Dark Swell", "Cello.vemodel", join ({
            { spread (0.8f, 0.55f), set (P::filterFrequency, 1500.0f), set (P::filterResonance, 0.2f),
              set (P::filterEnvAttack, 1.8f), filterSwell (0.5f, 1.0f), reverb (darkRoom, 0.3f, 3.5f, 0.9f) },
            envelope (1.4f, 0.6f, 1.8f) }) },

        // ---- leads: one voice that glides, with vibrato under the wheel ----------------------------
        { leads, "Legato Flute", "Flute.vemodel", join ({
            { spread (0.75f, 0.55f), reverb (brightRoom, 0.15f, 1.8f, 0.8f), delay (dottedEighth, 0.18f, 0.35f, 0.7f) },
            monoLead (0.08f), envelope (0.05f, 0.2f, 0.3f), vibrato (12.0f, 5.2f, 0.4f, 0.15f) }) },
        { leads, "Brass Lead", "Trumpet.vemodel", join ({
            { spread (0.75f, 0.55f), set (P::filterDrive, 0.15f), set (P::filterFrequency, 7000.0f),
              set (P::filterEnvAttack, 0.15f), filterSwell (0.3f, 0.85f), reverb (normalRoom, 0.12f, 1.5f, 0.7f),
              delay (eighth, 0.12f, 0.3f, 0.8f) },
            monoLead (0.05f), { makeup (16.0f) }, envelope (0.03f, 0.25f, 0.25f), vibrato (8.0f, 5.5f, 0.6f, 0.12f) }) },
        { leads, "Reed Lead", "Oboe.vemodel", join ({
            { spread (0.75f, 0.55f), set (P::filterDrive, 0.25f), reverb (normalRoom, 0.15f, 1.6f, 0.7f) },
            monoLead (0.07f), envelope (0.04f, 0.2f, 0.3f), vibrato (10.0f, 5.6f, 0.35f, 0.12f) }) },
        { leads, "Sax Lead", "Alto Sax.vemodel", join ({
            { spread (0.75f, 0.55f), reverb (normalRoom, 0.14f, 1.6f, 0.7f), delay (quarter, 0.14f, 0.35f, 0.6f) },
            monoLead (0.06f), envelope (0.03f, 0.25f, 0.3f), vibrato (10.0f, 5.8f, 0.5f, 0.15f) }) },
        { leads, "Fifth Lead", "Clarinet.vemodel", join ({
            { layers ({ { 0.75f, 0.45f, 1.0f }, { 0.45f, 0.75f, 1.5f } }), set (P::filterDrive, 0.3f),
              set (P::filterFrequency, 6000.0f), reverb (normalRoom, 0.15f, 1.8f, 0.8f),
              delay (dottedEighth, 0.15f, 0.35f, 0.8f) },
            envelope (0.03f, 0.3f, 0.35f), vibrato (6.0f, 5.5f, 0.5f) }) },

        // ---- keys: struck and gated shapes made from sustained sources -----------------------------
        { keys, "Bowed Keys", "Strings.vemodel", join ({
            { spread (0.8f, 0.45f), sustainLevel (0.35f), modulate (velocity, filterFrequencyTarget, 0.4f),
              set (P::filterFrequency, 5000.0f), reverb (normalRoom, 0.18f, 1.8f, 0.8f) },
            envelope (0.005f, 0.8f, 0.4f) }) },
        { keys, "Reed Organ", "Clarinet.vemodel", join ({
            { layers ({ { 0.6f, 0.3f, 1.0f }, { 0.3f, 0.6f, 2.0f }, { 0.25f, 0.25f, 0.5f } }), organGate(),
              set (P::humanize, 0.05f), modulate (velocity, gainTarget, 0.0f), reverb (normalRoom, 0.15f, 1.6f, 0.8f) },
            envelope (0.005f, 0.1f, 0.06f) }) },
        { keys, "Flute Organ", "Flute.vemodel", join ({
            { layers ({ { 0.6f, 0.35f, 1.0f }, { 0.35f, 0.6f, 2.0f }, { 0.2f, 0.2f, 3.0f } }), organGate(),
              set (P::humanize, 0.05f), modulate (velocity, gainTarget, 0.0f), reverb (normalRoom, 0.18f, 2.0f, 0.8f),
              set (P::lfoDepthAmount, 0.1f), set (P::lfoDepthFrequency, 6.0f) },
            envelope (0.005f, 0.1f, 0.08f) }) },
        { keys, "Soft Keys", "French Horn.vemodel", join ({
            { spread (0.8f, 0.45f), sustainLevel (0.25f), set (P::filterFrequency, 8000.0f),
              curve (filterEnvelope, { { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 2.0f, 0.45f, -0.5f }, { 3.0f, 0.45f },
                                       { 4.0f, 0.45f } }),
              set (P::filterEnvDecay, 1.0f), modulate (velocity, filterFrequencyTarget, 0.4f),
              reverb (normalRoom, 0.18f, 1.8f, 0.8f) },
            envelope (0.005f, 1.2f, 0.5f) }) },
        { keys, "Vox Keys", "Choir Aah.vemodel", join ({
            { spread (0.8f, 0.55f), sustainLevel (0.4f), reverb (darkRoom, 0.22f, 2.2f, 0.9f) },
            envelope (0.01f, 0.9f, 0.5f) }) },

        // ---- textures: the waves themselves moving ---------------------------------------------------
        { textures, "Breathing Choir", "Choir Aah.vemodel", join ({
            { spread (0.8f, 0.55f), set (P::humanize, 0.6f), set (P::snhEnabled, 1.0f), set (P::snhFrequency, 1.5f),
              set (P::snhAmount, 0.3f), set (P::snhSmoothing, 0.9f), set (P::lfoDepthAmount, 0.25f),
              set (P::lfoDepthFrequency, 0.3f), reverb (darkRoom, 0.35f, 4.0f, 1.0f) },
            envelope (0.6f, 0.5f, 1.5f) }) },
        { textures, "Shimmer", "Bowed Pad.vemodel", join ({
            { layers ({ { 0.6f, 0.3f, 1.0f }, { 0.3f, 0.6f, 2.0f }, { 0.2f, 0.2f, 4.0f } }), set (P::humanize, 0.5f),
              reverb (brightRoom, 0.4f, 5.0f, 1.0f), delay (dottedQuarter, 0.2f, 0.55f, 1.0f) },
            envelope (0.8f, 0.5f, 2.0f) }) },
        { textures, "Wave Scan", "Oboe.vemodel", join ({
            { spread (0.8f, 0.45f), set (P::depthStrength, 1.0f), set (P::depthLoop, 2.5f),
              curve (depthEnvelope, { { 0.0f, 0.05f }, { 1.0f, 0.3f }, { 2.0f, 0.5f }, { 2.5f, 0.95f }, { 3.0f, 0.5f },
                                      { 4.0f, 0.3f } }),
              set (P::depthAttack, 0.5f), set (P::depthDecay, 0.8f), reverb (normalRoom, 0.25f, 2.8f, 1.0f),
              delay (quarter, 0.12f, 0.4f, 0.9f) },
            envelope (0.2f, 0.4f, 0.8f) }) },
        { textures, "Drift", "Cello.vemodel", join ({
            { spread (0.8f, 0.55f), set (P::humanize, 1.0f), set (P::snhEnabled, 1.0f), set (P::snhFrequency, 0.8f),
              set (P::snhAmount, 0.4f), set (P::snhSmoothing, 1.0f), set (P::filterFrequency, 4000.0f),
              reverb (darkRoom, 0.3f, 3.5f, 1.0f) },
            envelope (0.9f, 0.5f, 2.0f) }) },
        { textures, "Low Drone", "Strings.vemodel", join ({
            { layers ({ { 0.6f, 0.45f, 0.5f }, { 0.45f, 0.6f, 1.0f } }), set (P::humanize, 0.5f),
              set (P::filterFrequency, 1200.0f), set (P::filterResonance, 0.3f), set (P::lfoDepthAmount, 0.3f),
              set (P::lfoDepthFrequency, 0.1f), modulate (keyPosition, filterFrequencyTarget, 0.3f),
              reverb (darkRoom, 0.3f, 4.5f, 1.0f) },
            envelope (1.5f, 0.6f, 2.5f) }) },
    };
    // A static table, so the Change objects are built once, however many times the writer walks
    // the list.
    return table;
}
}
