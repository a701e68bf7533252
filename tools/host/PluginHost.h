#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace veltora::host
{

/** Loads a VST3 bundle the way a host does (JUCE's VST3 hosting) and talks to it through the host
    interface only: parameters, state, buses. Message thread only. */
class PluginHost
{
public:
    PluginHost();

    /** The first plug-in in the bundle, created for the given rate and block size; nullptr and a
        message in error when the bundle cannot be found, scanned or instantiated. */
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& bundlePath, double sampleRate,
                                                     int blockSize, juce::String& error);

    /** The plug-in's own parameters, in host order: the VST3 wrapper's MIDI-controller stand-ins
        ("MIDI CC c|n", not automatable) and its bypass parameter are left out. */
    static juce::Array<juce::AudioProcessorParameter*> findProductParameters (juce::AudioPluginInstance& plugin);

    /** The identifier the host knows a parameter by (the VST3 parameter id, in decimal). */
    static juce::String getHostIdentifier (juce::AudioProcessorParameter& parameter);

    static juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin);
    static void restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state);

    /** JUCE's VST3 hosting keeps a plug-in's state as XML holding the bytes the plug-in's component
        wrote (its own block, then the framework's trailer) in base64. The component's bytes of such a
        state (empty when it holds none), and the state that hands the given bytes to a component. */
    static juce::MemoryBlock getComponentBytes (const juce::MemoryBlock& hostState);
    static juce::MemoryBlock makeHostState (const juce::MemoryBlock& componentBytes);

    /** The path JUCE's hosting accepts for a bundle on this platform (on Windows the module inside it). */
    static juce::File resolveModulePath (const juce::File& bundle);

private:
    juce::AudioPluginFormatManager formats;
};

} // namespace veltora::host
