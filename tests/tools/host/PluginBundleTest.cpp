/*
 * Tests the built VST3 bundle through the host helpers. Each fixture test loads a fresh instance
 * at 48 kHz with 512-sample blocks through PluginHost. It then checks the instance's description
 * and buses, its parameters against the parameter table, rendering of the built-in MIDI phrase
 * through OfflineRenderer, WAV output, state round trips and load failures. The last two tests
 * check MidiPhrase file reading and OfflineRenderer's settings checks without loading the plug-in.
 * Expected identifiers and defaults are computed from the table, so the table and the bundle must
 * agree row for row.
 */
#include "HostTestBundle.h"
#include "MidiPhrase.h"
#include "OfflineRenderer.h"
#include "PluginHost.h"

#include "engine/params/ParameterTable.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace veltora::host;
namespace table = veltora::ParameterTable;

namespace
{
// Each test gets its own fixture and so its own PluginHost; the instances load returns belong to
// the caller.
class PluginBundleTest : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = host.load (bundleUnderTest(), 48000.0, 512, error);
        // A failed load is reported with EXPECT, not ASSERT, so every caller must ASSERT on null
        // itself before using the instance.
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    // The id JUCE's VST3 wrapper gives a parameter: the hash of its identifier, kept positive.
    static juce::String expectedHostIdentifier (int index)
    {
        // Masking clears the top bit of the 32-bit hash, so a hash of 0x80000005 becomes 5 and is
        // compared as the string "5".
        const auto hash = (juce::uint32) juce::String (table::identifier (index)).hashCode() & 0x7fffffffu;
        return juce::String (hash);
    }

    static float expectedDefault (int index)
    {
        const auto& row = table::get (index);
        // Switches round their default to 0 or 1, and choices are expected at normalised 0
        // whatever the table's default is.
        switch (row.kind)
        {
            case veltora::ParameterKind::boolValue: return row.defaultValue >= 0.5f ? 1.0f : 0.0f;
            case veltora::ParameterKind::choice: return 0.0f;
            case veltora::ParameterKind::floatValue: break;
        }
        // Only float rows reach here, through the break above; their default goes through the
        // table's range mapping.
        return table::normalisedFromValue (index, row.defaultValue);
    }

    PluginHost host;
};
} // namespace

TEST_F (PluginBundleTest, IsAStereoInstrumentWithMidiInput)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "Veltora");
    EXPECT_EQ (description.manufacturerName, "Dunmarrow");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_TRUE (description.isInstrument);

    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getBus (false, 0)->getLastEnabledLayout(), juce::AudioChannelSet::stereo());
}

TEST_F (PluginBundleTest, ShowsTheEightyTableParametersToTheHost)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto parameters = PluginHost::findProductParameters (*plugin);
    ASSERT_EQ (parameters.size(), table::numParameters);

    // Host parameter i is held to table row i, so findProductParameters must return them in table
    // order.
    for (int i = 0; i < table::numParameters; ++i)
    {
        auto& p = *parameters[i];
        EXPECT_EQ (p.getName (128), table::get (i).name) << i;
        EXPECT_EQ (PluginHost::getHostIdentifier (p), expectedHostIdentifier (i)) << table::get (i).name;
        EXPECT_NEAR (p.getDefaultValue(), expectedDefault (i), 1.0e-6f) << table::get (i).name;
        EXPECT_TRUE (p.isAutomatable()) << i;
    }
}

TEST_F (PluginBundleTest, RendersFiniteAudioAtEveryRateAndBlockSize)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto phrase = MidiPhrase::builtIn();

    // All twelve rate and block combinations reuse one instance, so each render must leave it fit
    // for the next.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int block : { 1, 64, 480, 4096 })
        {
            OfflineRenderer::Settings settings { rate, block, 0, 0.1 };
            OfflineRenderer::Result result;
            juce::String error;
            ASSERT_TRUE (OfflineRenderer::render (*plugin, phrase, settings, result, error)) << error;
            // The expected length is the phrase's end plus the 0.1 s tail, rounded up; for
            // example, a phrase ending at 0.4 s at 44100 Hz gives 0.5 · 44100 = 22050 samples.
            EXPECT_EQ (result.numSamples, (juce::int64) std::ceil ((phrase.getEndTime() + 0.1) * rate));
            EXPECT_EQ (result.nonFiniteSamples, 0) << rate << " Hz, block " << block;
        }
}

TEST_F (PluginBundleTest, BlocksBelowTheAnnouncedMaximumRenderFinite)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    for (const int block : { 480, 4000 })
    {
        // Both block sizes lie below the announced 16384, with a longer 0.5 s tail than the other
        // renders use.
        OfflineRenderer::Settings settings { 48000.0, block, 16384, 0.5 };
        OfflineRenderer::Result result;
        juce::String error;
        ASSERT_TRUE (OfflineRenderer::render (*plugin, MidiPhrase::builtIn(), settings, result, error)) << error;
        EXPECT_EQ (result.nonFiniteSamples, 0) << block;
    }
}

TEST_F (PluginBundleTest, WritesTheRenderAsAStereoWavFile)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto dir = juce::File::createTempFile ("render");
    ASSERT_TRUE (dir.createDirectory());

    OfflineRenderer::Settings settings { 44100.0, 256, 0, 0.25 };
    OfflineRenderer::Result result;
    juce::String error;
    const auto wavFile = dir.getChildFile ("phrase.wav");
    ASSERT_TRUE (OfflineRenderer::renderToWav (*plugin, MidiPhrase::builtIn(), settings, wavFile, result, error))
        << error;

    juce::WavAudioFormat wav;
    // The reader takes over the file stream, and the true flag has the stream deleted if the
    // format cannot be read.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (wavFile), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    // The file must hold exactly the samples the render reported, with no padding or truncation.
    EXPECT_EQ (reader->lengthInSamples, result.numSamples);

    // a folder that does not exist: a clear failure and no file
    const auto unreachable = dir.getChildFile ("missing/phrase.wav");
    // result and error are reused from the successful render; only the return value and the file's
    // absence are checked.
    EXPECT_FALSE (OfflineRenderer::renderToWav (*plugin, MidiPhrase::builtIn(), settings, unreachable, result, error));
    EXPECT_FALSE (unreachable.exists());
    dir.deleteRecursively();
}

TEST_F (PluginBundleTest, StateSurvivesARoundTripThroughAFreshInstance)
{
    auto first = load();
    auto second = load();
    ASSERT_TRUE (first != nullptr && second != nullptr);

    // The whole host state is compared byte for byte, including the framework's trailer.
    const auto saved = PluginHost::saveState (*first);
    PluginHost::restoreState (*second, saved);
    EXPECT_EQ (PluginHost::saveState (*second), saved);
}

TEST_F (PluginBundleTest, LoadFailuresAreReported)
{
    // The file exists and has the .vst3 suffix, so the host must fail on reading it as a module,
    // not on finding it.
    const auto notAPlugin = juce::File::createTempFile (".vst3");
    notAPlugin.replaceWithText ("not a module");

    // One path is missing and one is present but not a module; both must give null and a non-empty
    // error.
    for (const auto& path : { juce::String ("/nonexistent/Nothing.vst3"), notAPlugin.getFullPathName() })
    {
        juce::String error;
        EXPECT_EQ (host.load (path, 48000.0, 512, error), nullptr) << path;
        EXPECT_TRUE (error.isNotEmpty()) << path;
    }
    notAPlugin.deleteFile();
}

TEST (MidiPhrase, ReadsEveryTrackOfAMidiFileInSeconds)
{
    // 96 ticks per quarter at the default 120 bpm: 96 ticks are 0.5 s
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (96);
    for (const int note : { 60, 67 })
    {
        juce::MidiMessageSequence track;
        // The first note starts at tick 0 and the second at tick 96 (0.5 s); both end at tick 192,
        // which gives the 1.0 s end time checked below.
        track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), note == 60 ? 0.0 : 96.0);
        track.addEvent (juce::MidiMessage::noteOff (1, note), 192.0);
        midi.addTrack (track);
    }
    const auto file = juce::File::createTempFile (".mid");
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (midi.writeTo (out));
    }

    juce::MidiMessageSequence sequence;
    juce::String error;
    ASSERT_TRUE (MidiPhrase::readFile (file, sequence, error)) << error;
    int notesOn = 0;
    for (const auto* e : sequence)
        if (e->message.isNoteOn())
        {
            ++notesOn;
            EXPECT_DOUBLE_EQ (e->message.getTimeStamp(), e->message.getNoteNumber() == 60 ? 0.0 : 0.5);
        }
    EXPECT_EQ (notesOn, 2);
    EXPECT_DOUBLE_EQ (sequence.getEndTime(), 1.0);

    // A file with a MIDI header word followed by junk must be refused, and so must the same path
    // once deleted.
    file.replaceWithText ("MThd garbage");
    EXPECT_FALSE (MidiPhrase::readFile (file, sequence, error));
    file.deleteFile();
    EXPECT_FALSE (MidiPhrase::readFile (file, sequence, error));
}

TEST (OfflineRenderer, RefusesSettingsOutOfRange)
{
    // Each case breaks one field: a zero or NaN rate, a zero block, a negative announced size, a
    // negative tail, or a tail of 1e9 seconds.
    const OfflineRenderer::Settings cases[] = {
        { 0.0, 512, 0, 1.0 }, { std::nan (""), 512, 0, 1.0 }, { 48000.0, 0, 0, 1.0 },
        { 48000.0, 512, -1, 1.0 }, { 48000.0, 512, 0, -1.0 },
        { 48000.0, 512, 0, 1.0e9 },
    };
    for (const auto& s : cases)
    {
        juce::String error;
        // The message names only the rate and block, so a failing tail or announced-size case
        // shows as its rate and 512.
        EXPECT_FALSE (OfflineRenderer::checkSettings (s, error)) << s.sampleRate << " " << s.blockSize;
        EXPECT_TRUE (error.isNotEmpty());
    }
}
