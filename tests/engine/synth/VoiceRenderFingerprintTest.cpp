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
        { 0.000644992748, 0.000488978011, -0.00168572264 },
        { 0.0436275003, 0.0839099052, -0.0125738455 },
        { 1.4046637, 1.29850163, 0.223678399 },
        { 5.28279115, 3.56103101, -0.079961798 },
        { 4.57086052, 5.33227556, -0.111939286 },
        { 4.19008053, 5.08825409, 0.772413735 },
        { 5.34008809, 5.76197916, 0.464726274 },
        { 4.11189224, 5.53838643, -1.51701007 },
        { 6.3980747, 5.48127835, -0.586497603 },
        { 6.74850889, 7.05092832, -0.392007219 },
        { 5.63670759, 5.44143956, -1.70505212 },
        { 4.37418728, 4.49488679, -0.0248723384 },
        { 7.07310183, 8.60456483, -0.225147947 },
        { 6.23155506, 6.25012708, 0.311255495 },
        { 7.5708264, 8.75463056, 1.02671345 },
        { 9.44302098, 6.56287942, -0.0432741838 },
        { 6.23926454, 6.5616744, -0.109210271 },
        { 4.77056844, 4.35547786, -0.436219734 },
        { 5.36798322, 4.9514575, 0.352211054 },
        { 5.4112719, 5.66373942, -0.524667428 },
        { 5.15134062, 5.36777937, -0.139699182 },
        { 4.68874169, 3.78771103, 0.269180533 },
        { 4.32721002, 2.88041358, 0.0212160056 },
        { 4.17143649, 5.7351521, 0.0707524724 },
        { 4.0038607, 3.5316229, -0.179511112 },
        { 4.09909245, 5.61750173, 0.30713117 },
        { 3.92067999, 3.46692194, 0.590447911 },
        { 3.27312002, 2.62012525, -0.242833233 },
        { 4.37377092, 4.2171197, -1.33064195 },
        { 4.11980767, 3.59987062, 0.31444277 },
        { 5.1707889, 3.98584813, 0.580173131 },
        { 3.50795768, 3.72514246, -0.0235846331 },
        { 3.508012, 4.29404719, 0.74763914 },
        { 2.75356999, 2.35378585, 0.431508858 },
        { 1.36691085, 1.65855702, -0.125722083 },
        { 2.21214406, 1.75852834, 0.287571269 },
        { 1.98556428, 2.86722415, -0.141229724 },
        { 1.22174835, 1.39176076, -0.29433736 },
        { 1.23276088, 1.53155603, -0.0330813053 },
        { 1.12977921, 1.86564236, 0.0432540951 },
        { 1.08295694, 1.43489696, -0.489810787 },
        { 0.702877733, 0.857571723, -0.119468483 },
        { 0.869205279, 0.921132156, -0.350795563 },
        { 0.597984663, 0.522364678, 0.475295032 },
        { 0.488156356, 0.526239068, -0.3773672 },
        { 0.412693659, 0.490585596, -0.0272311838 },
        { 0.265444953, 0.277377609, -0.0524817549 },
        { 0.213625272, 0.218716836, 0.0865530578 },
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
