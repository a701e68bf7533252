// The host state through the built plug-in: a state in which every field is away from its default,
// with random parameter values, survives save, restore into a fresh instance and save again byte
// for byte.

#include "HostTestBundle.h"
#include "PluginHost.h"

#include "engine/params/ParameterTable.h"
#include "engine/processor/MarluneAudioProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace veltora::host;

namespace
{
    // The hosted VST3 state: JUCE's host wraps the component's bytes (our block, then the
    // framework's own trailer) as base64 in XML.
    juce::MemoryBlock componentBytes (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock bytes;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
                bytes.fromBase64Encoding (component->getAllSubText());
        return bytes;
    }

    juce::MemoryBlock hostStateFromBlock (const juce::MemoryBlock& block)
    {
        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (xml, state);
        return state;
    }

    /** Everything the state holds beside the parameters, moved away from its default in an engine
        instance; the model is a copy of the default one under an absolute path. */
    juce::MemoryBlock writeStateWithEveryFieldChanged (const juce::File& folder)
    {
        MarluneAudioProcessor p (folder);
        const auto model = folder.getChildFile ("Elsewhere.vemodel");
        {
            juce::FileOutputStream out (model);
            EXPECT_TRUE (out.openedOk() && p.getAudioModel().writeToStream (out));
        }
        EXPECT_TRUE (p.loadModelFile (model, MarluneAudioProcessor::absoluteModel));

        auto& synth = p.getSynth();
        synth.makeupGain.store (1.75f);
        for (int s = 0; s < 4; ++s)
            for (int t = 0; t < 4; ++t)
            {
                synth.getModulationMatrix().set (s, t, 0.1f * (float) (s - t));
                synth.getLfoModulationMatrix().set (s, t, -0.05f * (float) (s + t));
            }
        for (auto* envelope : { &synth.getPitchEnvelope(), &synth.getGainEnvelope(), &synth.getFilterEnvelope(), &synth.getDepthEnvelope() })
        {
            envelope->addPoint (0.5f, 0.7f, 0.3f, 0.6f);
            envelope->sortPoints();
        }
        const veltora::VoiceLayer layers[4] = { { 0.9f, 0.1f, 1.0f }, { 0.3f, 0.7f, 2.0f }, { 0.5f, 0.5f, 0.5f }, { 0.2f, 0.4f, 3.0f } };
        synth.setVoiceLayers (layers, 0xb);
        synth.ccSlotA.store (11);
        synth.ccSlotB.store (74);
        synth.setKeyRange (36, 84);
        for (int c = 0; c < 4; ++c)
            synth.sourceCurves[c].store (0.5f + 0.25f * (float) c);
        synth.setVoiceMode (MarluneSynth::polyLegato);
        p.setReverbOff (true);
        p.setReverbCharacter (4);
        p.setDelayOff (true);
        p.setDelayFilterLowPass (false);
        p.setEqOff (true);

        juce::MemoryBlock block;
        p.saveState (block, false);
        return block;
    }
}

TEST (HostStateRoundTrip, EveryFieldAndRandomParameterValuesSurviveAFreshInstance)
{
    juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto written = writeStateWithEveryFieldChanged (folder);

    PluginHost host;
    juce::String error;
    auto first = host.load (bundleUnderTest(), 48000.0, 512, error);
    auto second = host.load (bundleUnderTest(), 48000.0, 512, error);
    ASSERT_TRUE (first != nullptr && second != nullptr) << error;

    // the settings from the state file, then every parameter through the host
    PluginHost::restoreState (*first, hostStateFromBlock (written));
    const auto parameters = PluginHost::findProductParameters (*first);
    ASSERT_EQ (parameters.size(), veltora::ParameterTable::numParameters);
    // random values: any value the host sets must come back bit for bit (a float row once moved by
    // a float step through its range mapping)
    juce::Random random (1103);
    std::vector<float> set;
    for (auto* p : parameters)
    {
        set.push_back (random.nextFloat());
        p->setValueNotifyingHost (set.back());
    }

    const auto saved = PluginHost::saveState (*first);
    const auto block = componentBytes (saved);
    ASSERT_GE (block.getSize(), written.getSize());
    // the plug-in holds exactly what the state file set beyond the parameters
    EXPECT_EQ (0, std::memcmp (static_cast<const char*> (block.getData()) + 320,
                               static_cast<const char*> (written.getData()) + 320, written.getSize() - 320));
    for (int i = 0; i < parameters.size(); ++i)
    {
        // switches and choices keep their own steps; every float row holds what the host set
        if (veltora::ParameterTable::get (i).kind != veltora::ParameterKind::floatValue)
            continue;
        float stored;
        std::memcpy (&stored, static_cast<const char*> (block.getData()) + 4 * i, 4);
        EXPECT_EQ (stored, set[(size_t) i]) << veltora::ParameterTable::get (i).name;
    }

    PluginHost::restoreState (*second, saved);
    EXPECT_EQ (PluginHost::saveState (*second), saved);

    first.reset();
    second.reset();
    folder.deleteRecursively();
}
