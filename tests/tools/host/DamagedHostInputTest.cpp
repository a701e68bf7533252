// What a careless or damaged host hands the built plug-in through the VST3 client: a project whose
// state trailer lies about its size, and blocks longer than the maximum the host announced.

#include "HostTestBundle.h"
#include "MidiPhrase.h"
#include "OfflineRenderer.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace veltora::host;

namespace
{
    // The framework's trailer after the plug-in's own block: a zero, its private data, the size of
    // that data and this mark.
    constexpr const char* privateDataMark = "JUCEPrivateData";
    constexpr size_t markSize = 15;
    constexpr size_t trailerOverhead = 8 + 8 + markSize;

    /** The plug-in's own block in the component bytes the framework wrote. */
    juce::MemoryBlock pluginBlock (const juce::MemoryBlock& componentBytes)
    {
        if (componentBytes.getSize() < trailerOverhead)
            return {};
        juce::uint64 privateSize;
        std::memcpy (&privateSize, static_cast<const char*> (componentBytes.getData()) + componentBytes.getSize() - markSize - 8, 8);
        if (privateSize > componentBytes.getSize() - trailerOverhead)
            return {};
        return { componentBytes.getData(), componentBytes.getSize() - trailerOverhead - (size_t) privateSize };
    }

    juce::MemoryBlock withTrailer (const juce::MemoryBlock& block, juce::uint64 statedPrivateSize)
    {
        juce::MemoryOutputStream out;
        out.write (block.getData(), block.getSize());
        out.writeInt64 (0);
        out.writeInt64 ((juce::int64) statedPrivateSize);
        out.write (privateDataMark, markSize);
        return out.getMemoryBlock();
    }

    float firstParameter (const juce::MemoryBlock& block)
    {
        float value = -1.0f;
        if (block.getSize() >= 4)
            std::memcpy (&value, block.getData(), 4);
        return value;
    }

    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (PluginHost& host)
    {
        juce::String error;
        auto plugin = host.load (bundleUnderTest(), 48000.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    OfflineRenderer::Result render (juce::AudioPluginInstance& plugin, int blockSize, int announcedBlockSize)
    {
        OfflineRenderer::Result result;
        OfflineRenderer::Settings settings { 48000.0, blockSize, announcedBlockSize, 0.1 };
        juce::String error;
        EXPECT_TRUE (OfflineRenderer::render (plugin, MidiPhrase::builtIn(), settings, result, error)) << error;
        return result;
    }
} // namespace

TEST (DamagedHostState, AStatedPrivateDataSizeThatDoesNotFitTheBlobLeavesTheStateAsItWas)
{
    PluginHost host;
    auto plugin = loadPlugin (host);
    ASSERT_NE (plugin, nullptr);

    const auto before = PluginHost::saveState (*plugin);
    auto changed = pluginBlock (PluginHost::getComponentBytes (before));
    ASSERT_GE (changed.getSize(), 320u);
    const float newValue = firstParameter (changed) < 0.5f ? 0.75f : 0.25f;
    std::memcpy (changed.getData(), &newValue, 4);

    const auto blobSize = (juce::uint64) (changed.getSize() + trailerOverhead);
    const juce::uint64 statedSizes[] = { blobSize - trailerOverhead + 1, blobSize, blobSize + 1,
                                         1ull << 32, 1ull << 63, ~0ull, ~0ull - 22 };
    for (const auto stated : statedSizes)
    {
        PluginHost::restoreState (*plugin, PluginHost::makeHostState (withTrailer (changed, stated)));
        EXPECT_TRUE (PluginHost::saveState (*plugin) == before) << "stated private data size " << stated;
    }

    // a blob that is nothing but a trailer, without room for the zero before the size
    {
        juce::MemoryOutputStream out;
        out.writeInt64 (0);
        out.write (privateDataMark, markSize);
        PluginHost::restoreState (*plugin, PluginHost::makeHostState (out.getMemoryBlock()));
        EXPECT_TRUE (PluginHost::saveState (*plugin) == before);
    }

    // the same block with a sound trailer applies: the blobs above were refused for their size alone
    PluginHost::restoreState (*plugin, PluginHost::makeHostState (withTrailer (changed, 0)));
    EXPECT_NEAR (firstParameter (pluginBlock (PluginHost::getComponentBytes (PluginHost::saveState (*plugin)))),
                 newValue, 1.0e-6f);
}

// That such blocks play exactly as blocks of the announced size do is checked across processes
// (host.cli.long-blocks), as the voices' random source runs on from one rendering to the next.
TEST (LongHostBlocks, BlocksLongerThanAnnouncedPlayFinite)
{
    PluginHost host;
    auto plugin = loadPlugin (host);
    ASSERT_NE (plugin, nullptr);
    const auto reference = render (*plugin, 512, 0);
    ASSERT_GT (reference.peak, 0.0f);

    // a short last part, parts of one sample, and notes whose events fall into later parts of a block
    const std::pair<int, int> blockAndAnnounced[] = { { 4097, 100 }, { 2000, 1 }, { 1 << 16, 480 } };
    for (const auto& [block, announced] : blockAndAnnounced)
    {
        const auto r = render (*plugin, block, announced);
        EXPECT_EQ (r.numSamples, reference.numSamples);
        EXPECT_EQ (r.nonFiniteSamples, 0) << block << " announced as " << announced;
        EXPECT_GT (r.peak, 0.5f * reference.peak) << block << " announced as " << announced;
        EXPECT_LT (r.peak, 2.0f * reference.peak) << block << " announced as " << announced;
    }
}
