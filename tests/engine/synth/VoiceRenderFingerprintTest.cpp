#include "engine/processor/MarluneAudioProcessor.h"
#include "tests/engine/synth/SynthTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

// Guards the voice engine's sound while its inner loop is reworked for speed: a fixed phrase with every
// voice feature on is rendered and summed into per-block fingerprints recorded from the plain scalar
// loop. A changed envelope, zone read, drift, LFO or filter shifts the sums far beyond float rounding.
namespace
{
    using P = veltora::ParameterTable::Index;
    constexpr int block = 512;

    /** Per block: the energy of each channel and a sum weighted by a short ramp (sees phase shifts). */
    struct Fingerprint { double energyLeft, energyRight, weighted; };

    Fingerprint fingerprintOf (const juce::AudioBuffer<float>& b)
    {
        Fingerprint f { 0.0, 0.0, 0.0 };
        const float* l = b.getReadPointer (0);
        const float* r = b.getReadPointer (1);
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            f.energyLeft += (double) l[i] * l[i];
            f.energyRight += (double) r[i] * r[i];
            f.weighted += (double) l[i] * ((i % 7) - 3) + (double) r[i] * ((i % 5) - 2);
        }
        return f;
    }

    void expectFingerprints (const std::vector<Fingerprint>& got, const std::vector<Fingerprint>& expected,
                             const char* name)
    {
        bool same = got.size() == expected.size();
        EXPECT_EQ (got.size(), expected.size()) << name;
        for (size_t i = 0; i < std::min (got.size(), expected.size()); ++i)
        {
            const auto near = [] (double a, double b, double scale) { return std::abs (a - b) <= 2.0e-4 * scale + 1.0e-9; };
            const double scale = std::max (expected[i].energyLeft + expected[i].energyRight, 1.0e-6);
            const bool ok = near (got[i].energyLeft, expected[i].energyLeft, scale)
                         && near (got[i].energyRight, expected[i].energyRight, scale)
                         && near (got[i].weighted, expected[i].weighted, std::sqrt (scale * block));
            EXPECT_TRUE (ok) << name << " block " << i << ": " << got[i].energyLeft << " " << got[i].energyRight
                             << " " << got[i].weighted << " expected " << expected[i].energyLeft << " "
                             << expected[i].energyRight << " " << expected[i].weighted;
            same = same && ok;
        }
        if (! same)
            for (const auto& f : got)
                std::printf ("        { %.9g, %.9g, %.9g },\n", f.energyLeft, f.energyRight, f.weighted);
    }

    void shapeEnvelopes (MarluneSynth& synth)
    {
        auto& depth = synth.getDepthEnvelope();
        depth.addPoint (0.5f, 0.8f, 0.3f, 0.9f);
        depth.addPoint (1.5f, 0.3f, 0.7f, 0.1f);
        depth.addPoint (2.5f, 0.9f, 0.5f, 0.6f);
        depth.addPoint (3.5f, 0.2f, 0.2f, 0.4f);
        depth.publishSnapshot();
        auto& filter = synth.getFilterEnvelope();
        filter.addPoint (0.3f, 1.0f, 0.6f, 0.2f);
        filter.addPoint (2.2f, 0.2f, 0.4f, 0.8f);
        filter.addPoint (2.7f, 0.7f, 0.5f, 0.5f);
        filter.publishSnapshot();
        synth.getModulationMatrix().set (MarluneSynth::velocitySource, 1, 0.4f);
        synth.getModulationMatrix().set (MarluneSynth::keyPositionSource, 2, -0.3f);
        synth.getLfoModulationMatrix().set (MarluneSynth::controllerA, 0, 0.5f);
    }

    constexpr std::pair<int, float> everyFeature[] {
        { P::filterEnabled, 1.0f }, { P::filterDrive, 0.5f }, { P::filterResonance, 0.4f },
        { P::snhEnabled, 1.0f }, { P::snhAmount, 0.5f }, { P::snhFrequency, 0.7f }, { P::snhSmoothing, 0.3f },
        { P::snhTimeRandom, 0.5f },
        { P::lfoPitchAmount, 0.3f }, { P::lfoPitchFrequency, 0.5f }, { P::lfoPitchAttack, 0.05f },
        { P::lfoDepthAmount, 0.5f }, { P::lfoDepthFrequency, 0.5f }, { P::lfoDepthAttack, 0.02f },
        { P::gainLoopTime, 0.2f }, { P::gainRelease, 0.3f }, { P::humanize, 0.7f }, { P::waveNormalize, 0.4f },
        { P::pitchStrength, 0.6f }, { P::gainAttack, 0.1f }, { P::depthAttack, 0.15f }, { P::depthLoop, 0.2f },
        { P::filterEnvAttack, 0.1f }, { P::filterEnvLoop, 0.15f }, { P::pitchBendRange, 0.5f },
    };

    /** A phrase of notes starting and ending inside blocks, with bends and a controller sweep. */
    juce::MidiBuffer phraseBlock (int index)
    {
        juce::MidiBuffer m;
        if (index == 0)
            for (int i = 0; i < 12; ++i)
                m.addEvent (juce::MidiMessage::noteOn (1, 28 + i * 5, (juce::uint8) (30 + i * 8)), i * 37);
        if (index == 8)
            m.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 100);
        if (index == 12)
            for (int i = 0; i < 6; ++i)
                m.addEvent (juce::MidiMessage::noteOff (1, 28 + i * 10), 50 + i * 60);
        if (index == 14)
            m.addEvent (juce::MidiMessage::controllerEvent (1, 1, 100), 7);
        if (index == 20)
            m.addEvent (juce::MidiMessage::noteOn (1, 66, (juce::uint8) 90), 300);
        if (index == 30)
            m.addEvent (juce::MidiMessage::allNotesOff (1), 200);
        return m;
    }
}

TEST (VoiceRenderFingerprint, ProcessorPhraseWithEveryVoiceFeature)
{
    MarluneAudioProcessor processor;
    // the default state starts with the effects off; the phrase was recorded through all of them
    processor.setEqOff (false);
    processor.setDelayOff (false);
    processor.setReverbOff (false);
    for (const auto& [index, value] : everyFeature)
        processor.getParameterObject (index)->setValueNotifyingHost (value);
    const veltora::VoiceLayer layers[4] { { 1.0f, 0.2f, 1.0f }, { 0.2f, 1.0f, 2.0f }, { 0.5f, 0.5f, 0.5f },
                                          { 0.3f, 0.3f, 1.5f } };
    processor.getSynth().setVoiceLayers (layers, 0xf);
    shapeEnvelopes (processor.getSynth());
    processor.prepareToPlay (48000.0, block);

    std::vector<Fingerprint> got;
    juce::AudioBuffer<float> buffer (2, block);
    for (int b = 0; b < 48; ++b)
    {
        buffer.clear();
        auto midi = phraseBlock (b);
        processor.processBlock (buffer, midi);
        got.push_back (fingerprintOf (buffer));
    }

    const std::vector<Fingerprint> expected {
        { 0.000644992749, 0.000488977961, -0.00168571891 },
        { 0.0436269837, 0.0839107612, -0.0125730695 },
        { 1.404767, 1.2985305, 0.223657901 },
        { 5.28338608, 3.56114365, -0.0799267269 },
        { 4.57024126, 5.32992981, -0.111665401 },
        { 4.189992, 5.08930284, 0.772778309 },
        { 5.34319626, 5.76352297, 0.465177512 },
        { 4.1071849, 5.53642452, -1.51643212 },
        { 6.4002081, 5.48190789, -0.586061549 },
        { 6.74866481, 7.05072036, -0.391613563 },
        { 5.63695474, 5.44161833, -1.70484516 },
        { 4.37354771, 4.49497839, -0.0245960895 },
        { 7.07325362, 8.60383928, -0.224877515 },
        { 6.23144022, 6.25071332, 0.311247681 },
        { 7.5710514, 8.75575089, 1.02672939 },
        { 9.44263229, 6.56116041, -0.0434016902 },
        { 6.23921047, 6.56175532, -0.109345307 },
        { 4.77036314, 4.35528237, -0.436144253 },
        { 5.36845963, 4.95177638, 0.352241717 },
        { 5.41040812, 5.66371067, -0.524466975 },
        { 5.15145589, 5.3678688, -0.13940561 },
        { 4.68922901, 3.78746353, 0.269372085 },
        { 4.32687273, 2.88080714, 0.0214270675 },
        { 4.17149486, 5.73530406, 0.0708863963 },
        { 4.00482856, 3.53177812, -0.179077954 },
        { 4.09836179, 5.61732265, 0.307456469 },
        { 3.92020859, 3.46740757, 0.590620832 },
        { 3.27328079, 2.61978644, -0.242515311 },
        { 4.37443827, 4.21801278, -1.33019113 },
        { 4.11916198, 3.59917624, 0.314947458 },
        { 5.17040552, 3.98541557, 0.580496162 },
        { 3.50777868, 3.72434061, -0.0232451865 },
        { 3.50823692, 4.29484656, 0.748087925 },
        { 2.75333161, 2.35379861, 0.431568753 },
        { 1.36702407, 1.65840253, -0.125561609 },
        { 2.21218628, 1.75869026, 0.287692088 },
        { 1.98514188, 2.86679429, -0.141068912 },
        { 1.22182237, 1.39219455, -0.294102856 },
        { 1.23262964, 1.53155393, -0.0329790518 },
        { 1.12979399, 1.86550309, 0.0433333865 },
        { 1.08302278, 1.43493946, -0.489645098 },
        { 0.702970168, 0.857607237, -0.119404041 },
        { 0.869160464, 0.921025674, -0.350719362 },
        { 0.597791823, 0.522392826, 0.475473466 },
        { 0.488272278, 0.526324287, -0.377196041 },
        { 0.412714579, 0.490643457, -0.0271534441 },
        { 0.265366712, 0.277275396, -0.0524040429 },
        { 0.213638728, 0.218758821, 0.0866667179 },
    };
    expectFingerprints (got, expected, "processor");
}

TEST (VoiceRenderFingerprint, SingleVoiceAcrossZonesInPolyLegato)
{
    synthtest::Rig rig (2, 48000.0, { 10, 20, 31, 40 });
    for (const auto& [index, value] : everyFeature)
        rig.host.values[index] = value;
    const veltora::VoiceLayer layers[4] { { 1.0f, 0.4f, 1.0f }, { 0.3f, 1.0f, 1.5f }, { 0.6f, 0.6f, 0.75f },
                                          { 0.2f, 0.5f, 2.0f } };
    rig.synth.setVoiceLayers (layers, 0xf);
    shapeEnvelopes (rig.synth);
    rig.synth.setVoiceMode (MarluneSynth::polyLegato);

    std::vector<Fingerprint> got;
    for (int b = 0; b < 40; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), 13);
        if (b == 6)
            midi.addEvent (juce::MidiMessage::pitchWheel (1, 3000), 0);
        if (b == 16)
            midi.addEvent (juce::MidiMessage::noteOff (1, 45), 250);
        juce::AudioBuffer<float> buffer (2, block);
        buffer.clear();
        rig.synth.publishEnvelopeSnapshots();
        rig.synth.renderNextBlock (buffer, midi, 0, block);
        got.push_back (fingerprintOf (buffer));
    }

    const std::vector<Fingerprint> expected {
        { 0.00454435638, 0.00364674199, 0.000369907023 },
        { 0.125445622, 0.127905997, 0.0400038328 },
        { 0.553395992, 0.900460533, -0.163444125 },
        { 2.25489429, 2.35371413, -0.34094748 },
        { 2.55426667, 2.20066251, 0.447607434 },
        { 1.45489588, 2.22398779, 0.445747438 },
        { 1.82406108, 1.9879678, 0.332250222 },
        { 2.33403257, 2.03228064, -0.4176613 },
        { 2.05144094, 2.07637989, 0.407396602 },
        { 0.932070915, 1.78648549, 0.338506042 },
        { 1.52702344, 1.66955874, 0.128614051 },
        { 1.73242636, 1.62310888, 0.262530969 },
        { 1.68036145, 1.57328614, 0.159672963 },
        { 1.1650779, 1.57821715, 0.291141973 },
        { 1.56189216, 4.82619087, -0.224342481 },
        { 1.63798494, 1.69898672, 0.364464958 },
        { 1.73556273, 1.49239465, 0.352759193 },
        { 1.20792686, 1.27573405, -0.0797687999 },
        { 0.464684204, 1.08261944, 0.127847004 },
        { 1.02542518, 0.958431561, 0.162021332 },
        { 0.867919041, 0.788053671, 0.0283478791 },
        { 0.675521205, 0.665325246, -0.238486533 },
        { 0.181493588, 0.53880691, -0.168392692 },
        { 0.429706694, 0.40609066, -0.142008918 },
        { 0.40139686, 0.350608944, -0.179236857 },
        { 0.297064744, 0.298880281, 0.124153642 },
        { 0.120299813, 0.212450982, 0.124574966 },
        { 0.117368424, 0.154464309, -0.0375961684 },
        { 0.131097819, 0.134581071, 0.113310187 },
        { 0.108528622, 0.0891806788, 0.09842034 },
        { 0.0677286818, 0.0671841417, -0.0809793646 },
        { 0.0132575681, 0.0482999558, -0.0484283986 },
        { 0.0302768327, 0.0272139567, -0.00373583019 },
        { 0.0232543364, 0.0223482773, -0.0294919071 },
        { 0.0138717653, 0.013059867, 0.0117955513 },
        { 0.00776294602, 0.00691919763, 0.00500168116 },
        { 0.000755339515, 0.00428619583, -0.00291509879 },
        { 0.00180225125, 0.0015939547, -0.00129345067 },
        { 0.000716516615, 0.000742012601, 0.00710246869 },
        { 0.000247756524, 0.000177827007, 0.00572038012 },
    };
    expectFingerprints (got, expected, "voice");
}
