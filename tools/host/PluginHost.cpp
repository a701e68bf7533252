/*
 * Loads VST3 plug-ins through a format manager that holds only JUCE's VST3 format, and offers
 * static helpers that act on an instance through the host interface. The helpers pick the
 * plug-in's own parameters, name parameters, save and restore state, and pack or unpack the
 * component bytes inside JUCE's hosted state.
 */
#include "PluginHost.h"

namespace veltora::host
{

PluginHost::PluginHost()
{
    formats.addFormat (new juce::VST3PluginFormat());
}

juce::File PluginHost::resolveModulePath (const juce::File& bundle)
{
   #if JUCE_WINDOWS
    // JUCE's Windows VST3 hosting opens the module file, not the bundle folder around it
    if (bundle.isDirectory())
    {
        // For example, Foo.vst3 is resolved to Foo.vst3/Contents/x86_64-win/Foo.vst3 when that
        // file exists; otherwise the bundle path is used unchanged.
        const auto module = bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName());
        if (module.existsAsFile())
            return module;
    }
   #endif
    return bundle;
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::load (const juce::String& bundlePath, double sampleRate,
                                                             int blockSize, juce::String& error)
{
    // Relative paths are taken from the current directory.
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (bundlePath);
    if (! bundle.exists())
    {
        error = "no plug-in at " + bundle.getFullPathName();
        return nullptr;
    }

    // Index 0 is the VST3 format added in the constructor, the only format registered.
    auto* format = formats.getFormat (0);
    const auto path = resolveModulePath (bundle).getFullPathName();
    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, path);
    if (types.isEmpty())
    {
        error = "not a loadable VST3 plug-in: " + path;
        return nullptr;
    }

    juce::String creationError;
    // Only the first type found in the bundle is created; any others are ignored.
    auto plugin = formats.createPluginInstance (*types[0], sampleRate, blockSize, creationError);
    if (plugin == nullptr)
        error = "cannot create " + types[0]->name + ": " + creationError;
    return plugin;
}

juce::Array<juce::AudioProcessorParameter*> PluginHost::findProductParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    const auto* bypass = plugin.getBypassParameter();

    for (auto* p : plugin.getParameters())
    {
        if (p == bypass)
            continue;
        // The wrapper's MIDI controller entries are recognised by being both not automatable and
        // named with the "MIDI CC " prefix.
        if (! p->isAutomatable() && p->getName (64).startsWith ("MIDI CC "))
            continue;
        result.add (p);
    }
    return result;
}

juce::String PluginHost::getHostIdentifier (juce::AudioProcessorParameter& parameter)
{
    // Hosted parameters report their VST3 id; any other parameter falls back to its index.
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();
    return juce::String (parameter.getParameterIndex());
}

juce::MemoryBlock PluginHost::saveState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

void PluginHost::restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    // The size is passed as an int.
    plugin.setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock PluginHost::getComponentBytes (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock bytes;
    // A block that is not JUCE's binary XML, or that has no IComponent child, yields an empty
    // result.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            bytes.fromBase64Encoding (component->getAllSubText());
    return bytes;
}

juce::MemoryBlock PluginHost::makeHostState (const juce::MemoryBlock& componentBytes)
{
    // The element names match the ones getComponentBytes reads, so passing bytes through
    // makeHostState and back returns the same bytes.
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (componentBytes.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

} // namespace veltora::host
