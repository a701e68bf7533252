/*
 * Pins down the processor's saved state as a flat little-endian block. In order it holds
 * parameters, reserved floats, makeup gain, two 4×4 matrices, four size-prefixed envelope blobs, a
 * model reference, voice layers and a run of smaller settings. A host state adds eight trailing
 * bytes of preset hashes when a preset is current. The helpers locate fields by these offsets and
 * write hostile values into them, and settingsOf splits a block into the settings the reader
 * applies in turn. The tests show that save, load and save give the same bytes, and that hostile
 * or cut-short host states are repaired or applied only as far as whole settings go. They also
 * show that a patch is taken whole or refused, and that model references stay inside their
 * folders.
 */
#include "engine/processor/MarluneAudioProcessor.h"
#include "engine/storage/BinaryData.h"
#include "tests/engine/processor/HeldNotePeak.h"
#include "tests/support/StateBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#if JUCE_LINUX || JUCE_MAC
 #include <sys/stat.h>
#endif

namespace
{
    // A processor whose product folder is a temporary folder of its own.
    struct StateFixture : public ::testing::Test
    {
        // Only a unique path: SetUp makes it a folder, and TearDown deletes it.
        juce::TemporaryFile tempRoot;
        juce::File root;

        void SetUp() override
        {
            root = tempRoot.getFile();
            root.createDirectory();
        }
        void TearDown() override { root.deleteRecursively(); }

        // Each call builds a fresh processor on the same root, so processors within one test share
        // the user presets on disk.
        std::unique_ptr<MarluneAudioProcessor> makeProcessor() const
        {
            return std::make_unique<MarluneAudioProcessor> (root);
        }

        juce::File product() const { return root.getChildFile ("Dunmarrow/Veltora"); }
    };

    // forPatch true leaves out the trailing preset hashes that a host state carries when a preset
    // is current.
    juce::MemoryBlock save (MarluneAudioProcessor& p, bool forPatch = false)
    {
        juce::MemoryBlock block;
        p.saveState (block, forPatch);
        return block;
    }

    /** Byte offset of envelope e's size field (pitch, gain, filter, depth); 4 gives the field after
        the four blobs (the model location type). */
    size_t envelopeOffset (const juce::MemoryBlock& block, int e)
    {
        // 560 is where the first envelope starts: 320 bytes of parameters, 108 of reserved floats,
        // 4 of makeup gain and two 64-byte matrices.
        size_t pos = 560;
        for (int k = 0; k < e; ++k)
        {
            // Each blob is a 4-byte little-endian size followed by that many bytes, so the next
            // field starts 4 + size further on.
            const auto size = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + pos);
            pos += 4 + size;
        }
        return pos;
    }

    // The model reference follows: a 4-byte location type, then its path ending in a zero byte.
    size_t offsetAfterEnvelopes (const juce::MemoryBlock& block) { return envelopeOffset (block, 4); }

    juce::MemoryBlock bytes (const juce::MemoryBlock& block, size_t from, size_t to)
    {
        return { static_cast<const char*> (block.getData()) + from, to - from };
    }

    // Writes the float's bit pattern little-endian, as the block stores it, whatever the byte
    // order of the machine.
    void putFloat (juce::MemoryBlock& block, size_t offset, float value)
    {
        juce::uint32 bits;
        std::memcpy (&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            static_cast<juce::uint8*> (block.getData())[offset + (size_t) i] = (juce::uint8) (bits >> (8 * i));
    }

    void putInt (juce::MemoryBlock& block, size_t offset, juce::int32 value)
    {
        // Little-endian, with negatives written in two's complement through the unsigned cast.
        for (int i = 0; i < 4; ++i)
            static_cast<juce::uint8*> (block.getData())[offset + (size_t) i] = (juce::uint8) ((juce::uint32) value >> (8 * i));
    }

    /** One setting of a whole state block, as the reader applies it: the bytes from begin to end. */
    struct Setting
    {
        std::string name;
        size_t begin, end;
    };

    /** The settings of a complete state block, in order (the reserved floats, never read, left out).
        Settings of more than one number (a matrix, the layers, the key range, the model reference)
        are applied together. */
    std::vector<Setting> settingsOf (const juce::MemoryBlock& block)
    {
        const auto* d = static_cast<const char*> (block.getData());
        std::vector<Setting> settings;
        size_t pos = 0;
        // Each setting starts where the previous one ended.
        const auto add = [&] (std::string name, size_t size)
        {
            settings.push_back ({ std::move (name), pos, pos + size });
            pos += size;
        };
        // numParameters times 4 must come to 320 for makeup gain to land at 428, where the other
        // tests write it.
        for (int i = 0; i < veltora::ParameterTable::numParameters; ++i)
            add ("parameter " + std::to_string (i), 4);
        // 27 reserved floats are stepped over without making a setting.
        pos += 27 * 4;
        add ("makeup gain", 4);
        add ("matrix", 64);
        add ("LFO matrix", 64);
        for (const char* envelope : { "pitch envelope", "gain envelope", "filter envelope", "depth envelope" })
            add (envelope, 4 + (size_t) juce::ByteOrder::littleEndianInt (d + pos));
        // The 4 bytes of location type, then the path up to and including its zero byte.
        add ("model reference", 4 + std::strlen (d + pos + 4) + 1);
        // Four layers of three floats each: gain left, gain right and pitch ratio, as the offsets
        // in the hostile tests use them.
        add ("layers", 48);
        add ("layer mask", 4);
        add ("controller A", 4);
        add ("controller B", 4);
        // Low key and high key, one 4-byte int each.
        add ("key range", 8);
        for (int c = 0; c < 4; ++c)
            add ("source curve " + std::to_string (c), 4);
        add ("voice mode", 4);
        // The three on/off settings are one byte each, and the 4-byte reverb character sits
        // between the first two.
        add ("reverb off", 1);
        add ("reverb character", 4);
        add ("delay off", 1);
        add ("delay low-pass", 1);
        add ("equaliser off", 1);
        return settings;
    }

    juce::MemoryBlock compiledInState()
    {
        int size = 0;
        // The state compiled into the plug-in, or an empty block when the resource is missing, so
        // the size checks fail rather than crash.
        const char* state = BinaryData::getNamedResource ("Init_vepatch", size);
        return state != nullptr ? juce::MemoryBlock (state, (size_t) size) : juce::MemoryBlock();
    }

    /** The first n bytes in a block of exactly that size, so a read past them is caught by the
        sanitizers. */
    juce::HeapBlock<char> prefixOf (const juce::MemoryBlock& block, size_t n)
    {
        juce::HeapBlock<char> prefix (n + 1);
        std::memcpy (prefix.get(), block.getData(), n);
        return prefix;
    }

    /** Moves every saved field of a processor away from its default. */
    void changeEverything (MarluneAudioProcessor& p)
    {
        // Values spread over 0..1: parameter 0 gets 0.37, and parameter 6 gets 0.37 + 0.678 =
        // 1.048, wrapped to 0.048.
        for (int i = 0; i < veltora::ParameterTable::numParameters; ++i)
            p.getParameterObject (i)->setValueNotifyingHost (std::fmod (0.37f + 0.113f * (float) i, 1.0f));

        auto& synth = p.getSynth();
        synth.makeupGain.store (1.75f);
        for (int s = 0; s < 4; ++s)
            for (int t = 0; t < 4; ++t)
            {
                // Each entry gets its own signed amount, from s - t and s + t, so entries cannot
                // be mistaken for one another.
                synth.getModulationMatrix().set (s, t, 0.1f * (float) (s - t));
                synth.getLfoModulationMatrix().set (s, t, -0.05f * (float) (s + t));
            }
        // The added points lengthen the pitch and depth blobs, so the offsets of everything after
        // them differ from a default block.
        synth.getPitchEnvelope().addPoint (0.5f, 0.7f, 0.3f, 0.6f);
        synth.getDepthEnvelope().addPoint (2.25f, 0.2f, 0.5f, 0.5f);
        synth.getPitchEnvelope().sortPoints();
        synth.getDepthEnvelope().sortPoints();

        const veltora::VoiceLayer layers[4] = { { 0.9f, 0.1f, 1.0f }, { 0.3f, 0.7f, 2.0f }, { 0.5f, 0.5f, 0.5f }, { 0.2f, 0.4f, 3.0f } };
        // Mask 0xb sets bits 0, 1 and 3.
        synth.setVoiceLayers (layers, 0xb);
        synth.ccSlotA.store (11);
        synth.ccSlotB.store (74);
        // 36..84 spans more than one key, so the reader keeps it.
        synth.setKeyRange (36, 84);
        for (int c = 0; c < 4; ++c)
            synth.sourceCurves[c].store (0.5f + 0.25f * (float) c);
        synth.setVoiceMode (MarluneSynth::polyLegato);

        p.setReverbOff (true);
        p.setReverbCharacter (4);
        p.setDelayOff (true);
        p.setDelayFilterLowPass (false);
        p.setEqOff (true);
    }
}

TEST_F (StateFixture, SaveLoadSaveGivesIdenticalBytes)
{
    auto a = makeProcessor();
    changeEverything (*a);
    const auto first = save (*a);

    auto b = makeProcessor();
    // false loads the block as a host state rather than a patch.
    ASSERT_TRUE (b->loadState (first.getData(), (int) first.getSize(), false));
    const auto second = save (*b);
    ASSERT_EQ (first.getSize(), second.getSize());
    // On a mismatch the message prints, from each block, the float in the 4-byte word that holds
    // byte i (i & ~3 rounds i down to a multiple of 4), and the first envelope's size.
    for (size_t i = 0; i < first.getSize(); ++i)
        ASSERT_EQ (first[i], second[i]) << "first difference at byte " << i << ", model reference at " << offsetAfterEnvelopes (first)
                                         << " values " << *(const float*) ((const char*) first.getData() + (i & ~(size_t) 3))
                                         << " vs " << *(const float*) ((const char*) second.getData() + (i & ~(size_t) 3))
                                         << " sizes " << *(const int*) ((const char*) first.getData() + 560);

    // Spot checks on settings stored after the envelopes, which only line up if every blob size
    // was read right.
    EXPECT_EQ (b->getSynth().getKeyRangeLow(), 36);
    EXPECT_EQ (b->getSynth().getKeyRangeHigh(), 84);
    EXPECT_EQ (b->getSynth().sourceCurves[3].load(), 1.25f);
    EXPECT_EQ (b->getSynth().getVoiceLayer (3).pitchRatio, 3.0f);
    EXPECT_EQ (b->getSynth().getLayerEnableMask(), 0xb);
    EXPECT_EQ (b->getSynth().getVoiceMode(), (int) MarluneSynth::polyLegato);
    EXPECT_TRUE (b->isReverbOff());
    EXPECT_EQ (b->getReverbCharacter(), 4);
    EXPECT_TRUE (b->isDelayOff());
    EXPECT_FALSE (b->isDelayFilterLowPass());
    EXPECT_TRUE (b->isEqOff());

    // the same through the host interface
    juce::MemoryBlock host;
    // a's host state, loaded into c, must save back as the very same bytes.
    a->getStateInformation (host);
    auto c = makeProcessor();
    c->setStateInformation (host.getData(), (int) host.getSize());
    EXPECT_EQ (save (*c), host);
}

TEST_F (StateFixture, DefaultStateIsTheCompiledInOneAndLoadsCleanly)
{
    int size = 0;
    const char* state = BinaryData::getNamedResource ("Init_vepatch", size);
    ASSERT_NE (state, nullptr);
    // The cut tests below assert this size too.
    EXPECT_EQ (size, 1113);

    auto p = makeProcessor();
    // The compiled-in state names the default factory model, and that model is found.
    EXPECT_FALSE (p->isModelMissing());
    EXPECT_EQ (p->getModelPath(), juce::String (MarluneAudioProcessor::defaultModelName));
    EXPECT_EQ (p->getModelLocationType(), (int) MarluneAudioProcessor::factoryModel);
    EXPECT_TRUE (p->isReverbOff());
    EXPECT_TRUE (p->isDelayOff());
    EXPECT_TRUE (p->isEqOff());
    // The default makeup gain is at least 1, the floor the hostile test also applies.
    EXPECT_GE (p->getSynth().makeupGain.load(), 1.0f);

    // re-saved, the default state keeps its size (no preset is current, so no hashes)
    EXPECT_EQ (save (*p).getSize(), 1105u);
}

TEST_F (StateFixture, ABlockOfOnlyParametersSetsThemAndNothingElse)
{
    auto source = makeProcessor();
    changeEverything (*source);
    auto block = save (*source);
    // Cut to the 320 parameter bytes.
    block.setSize (320);

    auto p = makeProcessor();
    const auto before = save (*p);
    // A block that stops after the parameters loads them but reports failure.
    EXPECT_FALSE (p->loadState (block.getData(), 320, false));
    const auto after = save (*p);
    // The first 320 bytes now match the block, and everything after matches the instance's own
    // earlier save.
    EXPECT_EQ (juce::MemoryBlock (after.getData(), 320), block);
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (after.getData()) + 320, after.getSize() - 320),
               juce::MemoryBlock (static_cast<const char*> (before.getData()) + 320, before.getSize() - 320));
}

TEST_F (StateFixture, HostileFieldsAreRepaired)
{
    auto source = makeProcessor();
    // A patch-form block from a default instance, so only the fields written below differ from the
    // defaults.
    auto block = save (*source, true);
    const float nan = std::numeric_limits<float>::quiet_NaN();

    putFloat (block, 0, nan);      // parameter 0: default
    putFloat (block, 4, 7.0f);     // parameter 1: clamped to 1
    putFloat (block, 8, -1.0f);    // parameter 2: default
    putFloat (block, 428, -1.0f);  // makeup gain below 1
    putFloat (block, 432, std::numeric_limits<float>::infinity()); // matrix entry

    const size_t model = offsetAfterEnvelopes (block);
    // The layers follow the model reference: 4 bytes of type, the path's UTF-8 bytes and its zero
    // byte.
    const size_t layers = model + 4 + (size_t) source->getModelPath().getNumBytesAsUTF8() + 1;
    putFloat (block, layers + 0, nan);      // layer 0 gainLeft
    putFloat (block, layers + 4, nan);      // layer 0 gainRight
    putFloat (block, layers + 8, nan);      // layer 0 pitch ratio
    putFloat (block, layers + 20, 40.0f);   // layer 1 pitch ratio: clamped to 5
    // From here: mask at +0, controller A +4, B +8, key range +12 and +16, four source curves from
    // +20, voice mode +36, reverb off +40 and reverb character +41.
    const size_t after = layers + 48;
    // Controller numbers outside 0..127 are clamped, so 500 reads back as 127 and -3 as 0.
    putInt (block, after + 4, 500);         // ccSlotA
    putInt (block, after + 8, -3);          // ccSlotB
    putInt (block, after + 12, -20);        // key range low: 0
    putInt (block, after + 16, 1000);       // key range high: 127
    putFloat (block, after + 20, nan);      // source curve 0
    putInt (block, after + 36, 9);          // voice mode: 2
    putInt (block, after + 41, 17);         // reverb character outside 0..5

    auto p = makeProcessor();
    ASSERT_TRUE (p->loadState (block.getData(), (int) block.getSize(), true));
    // For parameters, NaN and negative values fall back to the default, while 7 is clamped to 1.
    EXPECT_EQ (p->getParameterObject (0)->getValue(), p->getParameterObject (0)->getDefaultValue());
    EXPECT_EQ (p->getParameterObject (1)->getValue(), 1.0f);
    EXPECT_EQ (p->getParameterObject (2)->getValue(), p->getParameterObject (2)->getDefaultValue());
    auto& synth = p->getSynth();
    EXPECT_EQ (synth.makeupGain.load(), 1.0f);
    // Offset 432 is matrix entry (0, 0), and its infinity reads back as 0.
    EXPECT_EQ (synth.getModulationMatrix().get (0, 0), 0.0f);
    // NaN layer gains become 0.5 and a NaN pitch ratio 1, while 40 is clamped to 5.
    EXPECT_EQ (synth.getVoiceLayer (0).gainLeft, 0.5f);
    EXPECT_EQ (synth.getVoiceLayer (0).gainRight, 0.5f);
    EXPECT_EQ (synth.getVoiceLayer (0).pitchRatio, 1.0f);
    EXPECT_EQ (synth.getVoiceLayer (1).pitchRatio, 5.0f);
    EXPECT_EQ (synth.ccSlotA.load(), 127);
    EXPECT_EQ (synth.ccSlotB.load(), 0);
    EXPECT_EQ (synth.getKeyRangeLow(), 0);
    EXPECT_EQ (synth.getKeyRangeHigh(), 127);
    // A NaN source curve reads back as 1, and reverb character 17 as 0.
    EXPECT_EQ (synth.sourceCurves[0].load(), 1.0f);
    EXPECT_EQ (synth.getVoiceMode(), 2);
    EXPECT_EQ (p->getReverbCharacter(), 0);
}

TEST_F (StateFixture, KeyRangeNeedsMoreThanOneKeyOfSpan)
{
    struct Case { int low, high, expectedLow, expectedHigh; };
    // Spans of two keys or more are taken, so 60..62 is. 60..61 spans one key and 70..50 is
    // reversed, so both keep the 40..74 set just before the load.
    const Case cases[] = { { 36, 84, 36, 84 }, { 60, 61, 40, 74 }, { 60, 62, 60, 62 }, { 70, 50, 40, 74 } };
    for (const auto& c : cases)
    {
        auto source = makeProcessor();
        auto block = save (*source, true);
        // Past the model reference and the 48 layer bytes lies the run of small settings, the same
        // arithmetic as in the hostile test.
        const size_t after = offsetAfterEnvelopes (block) + 4 + (size_t) source->getModelPath().getNumBytesAsUTF8() + 1 + 48;
        putInt (block, after + 12, c.low);
        putInt (block, after + 16, c.high);

        auto p = makeProcessor();
        p->getSynth().setKeyRange (40, 74);
        p->loadState (block.getData(), (int) block.getSize(), true);
        EXPECT_EQ (p->getSynth().getKeyRangeLow(), c.expectedLow) << c.low << ".." << c.high;
        EXPECT_EQ (p->getSynth().getKeyRangeHigh(), c.expectedHigh) << c.low << ".." << c.high;
    }
}

TEST_F (StateFixture, ADamagedEnvelopeSizeEndsTheReadingAndLeavesEveryLaterField)
{
    auto source = makeProcessor();
    changeEverything (*source);
    const auto good = save (*source, true);

    // negative, beyond the scratch buffer, beyond the data
    struct Case { int envelope; juce::int32 size; };
    const Case cases[] = { { 0, -1 }, { 0, -100000 }, { 1, 32769 }, { 2, 1 << 30 }, { 3, (juce::int32) good.getSize() } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.envelope) + ": " + juce::String (c.size));
        auto block = good;
        // The size field of the damaged envelope in this block; the fields before it come from the
        // block.
        const size_t damaged = envelopeOffset (block, c.envelope);
        putInt (block, damaged, c.size);

        auto p = makeProcessor();
        const auto before = save (*p);
        // Reading stops at the damaged size, and the load reports failure.
        EXPECT_FALSE (p->loadState (block.getData(), (int) block.getSize(), true));

        // the block's fields up to the damaged size, the instance's own from there on
        auto expected = bytes (block, 0, damaged);
        // The instance's own bytes from the same envelope on, found at the instance's own offsets,
        // since its blobs are not the size of the block's.
        expected.append (static_cast<const char*> (before.getData()) + envelopeOffset (before, c.envelope),
                         before.getSize() - envelopeOffset (before, c.envelope));
        EXPECT_EQ (save (*p), expected);
        // The model reference lies after the envelopes, so the one the instance already had is
        // still found.
        EXPECT_FALSE (p->isModelMissing());
    }

    // size 0: the envelope stays as it was and the fields after it still line up
    const auto firstSize = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (good.getData()) + 560);
    // Rebuilt with the first envelope's size set to 0 and its blob left out, with everything after
    // it shifted up.
    juce::MemoryBlock zeroBlob (good.getData(), 560);
    zeroBlob.append ("\0\0\0\0", 4);
    zeroBlob.append (static_cast<const char*> (good.getData()) + 564 + firstSize, good.getSize() - 564 - firstSize);
    auto p = makeProcessor();
    int before = 0, after = 0;
    p->getSynth().getPitchEnvelope().saveToBlob (before);
    ASSERT_TRUE (p->loadState (zeroBlob.getData(), (int) zeroBlob.getSize(), true));
    p->getSynth().getPitchEnvelope().saveToBlob (after);
    // A zero-size blob leaves the pitch envelope unchanged.
    EXPECT_EQ (before, after);
    // 36 comes from the block, so the settings after the empty blob were read at the right
    // offsets.
    EXPECT_EQ (p->getSynth().getKeyRangeLow(), 36);
}

TEST_F (StateFixture, ValuesBeyondWhatTheEditorsCanSetAreBroughtIntoTheirRange)
{
    auto source = makeProcessor();
    changeEverything (*source);
    auto block = save (*source, true);
    constexpr float huge = 3.0e38f;

    // Past the size field. The cases put the start point's value at +4, and point 0's y, curveX
    // and curveY at +20, +24 and +28.
    const size_t pitch = envelopeOffset (block, 0) + 4;   // start point, then inner point 0 (0.5, 0.7, 0.3, 0.6)
    const size_t gain = envelopeOffset (block, 1) + 4;
    const size_t layers = offsetAfterEnvelopes (block) + 4 + (size_t) source->getModelPath().getNumBytesAsUTF8() + 1;
    // Past the 48 layer bytes and the 20 bytes of mask, controllers and key range, at the first
    // source curve.
    const size_t curves = layers + 48 + 20;

    using P = MarluneAudioProcessor;
    struct Case { const char* what; size_t offset; float stored; std::function<float (P&)> read; float expected; };
    // The expected values show the ranges: pitch values -1..1; gain values, bends and layer gains
    // 0..1; source curves 0.5..2. 432 + 4 reads back as get (0, 1), and 496 + 8 as LFO get (0, 2).
    const Case cases[] = {
        { "makeup gain",           428,             huge,  [] (P& p) { return p.getSynth().makeupGain.load(); },                        7.943282f },
        { "matrix amount",         432 + 4,         huge,  [] (P& p) { return p.getSynth().getModulationMatrix().get (0, 1); },         1.0f },
        { "LFO matrix amount",     496 + 8,         -huge, [] (P& p) { return p.getSynth().getLfoModulationMatrix().get (0, 2); },     -1.0f },
        { "pitch start value",     pitch + 4,       -huge, [] (P& p) { return p.getSynth().getPitchEnvelope().startPoint.y; },         -1.0f },
        { "pitch point value",     pitch + 20,      huge,  [] (P& p) { return p.getSynth().getPitchEnvelope().points[0]->y; },          1.0f },
        { "pitch point bend x",    pitch + 24,      -huge, [] (P& p) { return p.getSynth().getPitchEnvelope().points[0]->curveX; },     0.0f },
        { "pitch point bend y",    pitch + 28,      huge,  [] (P& p) { return p.getSynth().getPitchEnvelope().points[0]->curveY; },     1.0f },
        { "gain start value",      gain + 4,        -huge, [] (P& p) { return p.getSynth().getGainEnvelope().startPoint.y; },           0.0f },
        { "gain point value",      gain + 20,       huge,  [] (P& p) { return p.getSynth().getGainEnvelope().points[0]->y; },           1.0f },
        { "layer gain",            layers,          2.0f,  [] (P& p) { return p.getSynth().getVoiceLayer (0).gainLeft; },               1.0f },
        { "layer gain, negative",  layers + 16,     -huge, [] (P& p) { return p.getSynth().getVoiceLayer (1).gainRight; },              0.0f },
        { "source curve, huge",    curves,          huge,  [] (P& p) { return p.getSynth().sourceCurves[0].load(); },                   2.0f },
        { "source curve, zero",    curves + 4,      0.0f,  [] (P& p) { return p.getSynth().sourceCurves[1].load(); },                   0.5f },
        { "source curve, negative", curves + 8,     -huge, [] (P& p) { return p.getSynth().sourceCurves[2].load(); },                   0.5f },
    };
    for (const auto& c : cases)
        putFloat (block, c.offset, c.stored);

    auto p = makeProcessor();
    ASSERT_TRUE (p->loadState (block.getData(), (int) block.getSize(), true));
    for (const auto& c : cases)
        EXPECT_EQ (c.read (*p), c.expected) << c.what;

    // every value at the edge of its range at once still plays finite, audible notes (the output's
    // last guard would silence a block that was not finite)
    p->getParameterObject (veltora::ParameterTable::filterEnabled)->setValueNotifyingHost (0.0f);
    p->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    float peak = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            for (int note : { 40, 60, 84, 100 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
        p->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // Every sample of every block must be finite, and the loudest one above 0.01.
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "block " << b;
                peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
            }
    }
    EXPECT_GT (peak, 0.01f);
}

TEST_F (StateFixture, ALoadLeavesNoTraceOfTheSoundBeforeInTheFilters)
{
    // the high-pass and the equaliser hold the last samples of a note; a state load starts them clean
    auto p = makeProcessor();
    // The equaliser is on, so its memory is part of what the load must clear.
    p->setEqOff (false);
    p->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    for (int b = 0; b < 20; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 127), 0);
        p->processBlock (buffer, midi);
    }
    // The note is still sounding when the state is taken.
    ASSERT_GT (buffer.getMagnitude (0, 512), 0.01f);

    const auto state = save (*p);
    p->loadState (state.getData(), (int) state.getSize(), false);
    juce::MidiBuffer none;
    p->processBlock (buffer, none);
    // Exact zero: neither a voice nor a filter's memory may add anything to the first block after
    // the load.
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
}

TEST_F (StateFixture, RandomParameterValuesSurviveSaveLoadSaveBitForBit)
{
    auto a = makeProcessor();
    auto b = makeProcessor();
    // A fixed seed, so every run tries the same 50 sets of values.
    juce::Random random (69);
    for (int round = 0; round < 50; ++round)
    {
        for (int i = 0; i < veltora::ParameterTable::numParameters; ++i)
            a->getParameterObject (i)->setValueNotifyingHost (random.nextFloat());
        const auto first = save (*a);
        ASSERT_TRUE (b->loadState (first.getData(), (int) first.getSize(), false));
        const auto second = save (*b);
        // Only the 320 parameter bytes are compared.
        ASSERT_EQ (bytes (first, 0, 320), bytes (second, 0, 320)) << "round " << round;
    }
}

TEST_F (StateFixture, EveryPrefixOfAValidBlockLoadsWithoutHarm)
{
    auto source = makeProcessor();
    changeEverything (*source);
    const auto block = save (*source);
    auto p = makeProcessor();
    // Every length up to 700, then every seventh one.
    for (size_t n = 0; n <= block.getSize(); n += (n < 700 ? 1 : 7))
    {
        // a copy of exactly n bytes, so a read past it is caught by the sanitizers
        juce::HeapBlock<char> prefix (n + 1);
        std::memcpy (prefix.get(), block.getData(), n);
        // The result is ignored; only a crash or a sanitizer report fails the test here.
        p->loadState (prefix.get(), (int) n, false);
    }
    // After all the partial loads, a whole load still restores the block exactly.
    EXPECT_TRUE (p->loadState (block.getData(), (int) block.getSize(), false));
    EXPECT_EQ (save (*p), block);
}

// A host's state may end anywhere (a project saved by a broken host, a file cut short): every
// setting it holds whole is applied, every other one, even one cut in the middle of a number, keeps
// the value it had; nothing reads as zero.
TEST_F (StateFixture, AStateCutAnywhereKeepsEverySettingItDoesNotHoldWhole)
{
    const auto init = compiledInState();
    ASSERT_EQ (init.getSize(), 1113u);
    // The cut points are the ends of the compiled-in state's settings.
    const auto cutPoints = settingsOf (init);

    auto p = makeProcessor();
    changeEverything (*p);
    const auto before = save (*p, true);
    ASSERT_TRUE (p->loadState (init.getData(), (int) init.getSize(), false));
    const auto whole = save (*p, true);
    // Each save is split on its own, because envelope sizes differ and shift the offsets with
    // them.
    const auto beforeSettings = settingsOf (before), wholeSettings = settingsOf (whole);
    ASSERT_EQ (beforeSettings.size(), cutPoints.size());

    for (size_t n = 0; n <= init.getSize(); ++n)
    {
        SCOPED_TRACE (testing::Message() << "cut at " << n);
        // Back to the changed settings before each cut.
        ASSERT_TRUE (p->loadState (before.getData(), (int) before.getSize(), true));
        const auto prefix = prefixOf (init, n);
        // The load succeeds only once the prefix reaches the end of the last setting.
        EXPECT_EQ (p->loadState (prefix.get(), (int) n, false), n >= cutPoints.back().end);

        const auto after = save (*p, true);
        const auto afterSettings = settingsOf (after);
        for (size_t k = 0; k < cutPoints.size(); ++k)
        {
            // A setting counts as held only when its last byte lies within the prefix.
            const bool held = cutPoints[k].end <= n;
            const auto& source = held ? whole : before;
            const auto& at = held ? wholeSettings[k] : beforeSettings[k];
            ASSERT_EQ (bytes (after, afterSettings[k].begin, afterSettings[k].end), bytes (source, at.begin, at.end))
                << cutPoints[k].name << (held ? " should come from the state" : " should keep its value");
        }
    }
}

TEST_F (StateFixture, AStateCutShortNeverSilencesTheInstrument)
{
    // cut at the first envelope, at the model reference, inside its type and inside its path: the
    // layers and their mask after the cut used to read as zeros
    const auto init = compiledInState();
    for (size_t cut : { 560, 992, 994, 1001 })
    {
        SCOPED_TRACE (cut);
        auto p = makeProcessor();
        // Peak of note 60 held at velocity 100 for 12 blocks, taken before the cut load.
        const float sounding = heldNotePeak (*p, 60, 100, 12);
        ASSERT_GT (sounding, 0.01f);
        const auto prefix = prefixOf (init, cut);
        EXPECT_FALSE (p->loadState (prefix.get(), (int) cut, false));
        // Within 5% of the level before, so whatever the cut left unread keeps sounding as it did.
        EXPECT_NEAR (heldNotePeak (*p, 60, 100, 12), sounding, sounding * 0.05f);
    }
}

// A patch is a whole sound or damaged: one cut short (its header fixed up to match) or with a
// damaged envelope size is refused and nothing changes, where a host's state would be applied in part.
TEST_F (StateFixture, APatchThatIsNotWholeIsRefusedAndChangesNothing)
{
    auto source = makeProcessor();
    changeEverything (*source);
    const auto patch = save (*source, true);

    auto p = makeProcessor();
    const auto before = save (*p, true);
    // Every length shorter than the whole patch is refused.
    for (size_t n = 0; n < patch.getSize(); ++n)
    {
        const auto prefix = prefixOf (patch, n);
        ASSERT_FALSE (p->loadCompleteState (prefix.get(), (int) n, true)) << "cut at " << n;
        // The instance is also left byte for byte as it was.
        ASSERT_EQ (save (*p, true), before) << "cut at " << n;
    }

    // -1 is negative, 32769 too large, and the patch's own size goes past the data; each is
    // written into each of the four envelopes in turn.
    const juce::int32 damagedSizes[] = { -1, 32769, (juce::int32) patch.getSize() };
    for (int e = 0; e < 4; ++e)
        for (auto size : damagedSizes)
        {
            auto damaged = patch;
            putInt (damaged, envelopeOffset (damaged, e), size);
            EXPECT_FALSE (p->loadCompleteState (damaged.getData(), (int) damaged.getSize(), true)) << e << ": " << size;
            EXPECT_EQ (save (*p, true), before);
        }

    // whatever follows the last setting of a patch is not read
    auto longer = patch;
    longer.append ("\x01\x02\x03", 3);
    // Three extra bytes after the last setting are accepted, and the saved state still equals the
    // original patch.
    EXPECT_TRUE (p->loadCompleteState (longer.getData(), (int) longer.getSize(), true));
    EXPECT_EQ (save (*p, true), patch);
}

TEST_F (StateFixture, MissingModelKeepsTheOldOneAndIsReported)
{
    auto source = makeProcessor();
    juce::MemoryBlock block;
    {
        // The patch with its model reference swapped for a user-model reference to a file that
        // does not exist.
        auto head = save (*source, true);
        const size_t model = offsetAfterEnvelopes (head);
        block.append (head.getData(), model);
        const juce::int32 type = MarluneAudioProcessor::userModel;
        block.append (&type, 4);
        // 18 characters plus the zero byte.
        block.append ("Lost/Choir.vemodel", 19);
        // Skips the original reference: its type, its path bytes and its zero byte.
        const size_t rest = model + 4 + (size_t) source->getModelPath().getNumBytesAsUTF8() + 1;
        block.append (static_cast<const char*> (head.getData()) + rest, head.getSize() - rest);
    }

    auto p = makeProcessor();
    const auto waves = p->getAudioModel().ownedWaves.size();
    const auto playing = std::make_tuple (p->getModelPath(), p->getModelLocationType(), p->modelHasFile);
    p->loadState (block.getData(), (int) block.getSize(), true);
    EXPECT_TRUE (p->isModelMissing());
    // User references resolve under User Models in the product folder.
    EXPECT_EQ (p->getMissingModelPath(), product().getChildFile ("User Models/Lost/Choir.vemodel").getFullPathName());
    EXPECT_EQ (p->getMissingModelName(), juce::String ("Choir.vemodel"));
    // No waves are freed or added, so the old model stays loaded.
    EXPECT_EQ (p->getAudioModel().ownedWaves.size(), waves);
    // the model that plays on keeps its own name; the state goes on naming the one it could not find
    EXPECT_EQ (std::make_tuple (p->getModelPath(), p->getModelLocationType(), p->modelHasFile), playing);
    juce::MemoryBlock again;
    p->getStateInformation (again);
    EXPECT_EQ (stateblock::modelReference (again), (stateblock::ModelReference { MarluneAudioProcessor::userModel, "Lost/Choir.vemodel" }));
}

TEST_F (StateFixture, ModelReferencesMayNotLeaveTheirFolders)
{
    auto p = makeProcessor();
    // Paths whose .. parts climb out of the user models folder resolve to an empty File.
    EXPECT_EQ (p->resolveModelPath ("../../etc/passwd", MarluneAudioProcessor::userModel), juce::File());
    EXPECT_EQ (p->resolveModelPath ("a/../../b.vemodel", MarluneAudioProcessor::userModel), juce::File());
    EXPECT_EQ (p->resolveModelPath ("x.vemodel", MarluneAudioProcessor::factoryModel), juce::File()); // not installed
    // A plain relative path resolves below User Models.
    EXPECT_EQ (p->resolveModelPath ("Pads/x.vemodel", MarluneAudioProcessor::userModel),
               product().getChildFile ("User Models/Pads/x.vemodel"));

    // an absolute reference must be a regular .vemodel file
    const auto notAModel = root.getChildFile ("notes.txt");
    notAModel.replaceWithText ("hello");
    // A text file and a folder are both refused as absolute models.
    EXPECT_FALSE (p->loadModelFile (notAModel, MarluneAudioProcessor::absoluteModel));
    EXPECT_FALSE (p->loadModelFile (root, MarluneAudioProcessor::absoluteModel));
   #if JUCE_LINUX || JUCE_MAC
    // a pipe named like a model would block the read for ever
    const auto pipe = root.getChildFile ("pipe.vemodel");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (p->loadModelFile (pipe, MarluneAudioProcessor::absoluteModel));
   #endif
    // None of the refused loads replaced the default model.
    EXPECT_EQ (p->getModelPath(), juce::String (MarluneAudioProcessor::defaultModelName));
}

TEST_F (StateFixture, TrailingHashesReselectTheLibraryPreset)
{
    // a user preset in the library, current when the host state is saved
    auto a = makeProcessor();
    // The patch form of a default instance, saved as a user preset, which the save makes current.
    auto patch = save (*a, true);
    const int user = a->getPresetLibrary().getCategories().size() - 1;
    ASSERT_TRUE (a->getPresetLibrary().savePreset (patch, "Warm Pad", user));
    const auto hostState = save (*a);
    // Eight bytes more than the patch form: the trailing hashes.
    EXPECT_EQ (hostState.getSize(), save (*a, true).getSize() + 8);

    auto b = makeProcessor();
    EXPECT_FALSE (b->getPresetLibrary().getCurrentPreset().valid);
    // b shares a's root, so its library lists Warm Pad and the hashes find it.
    b->loadState (hostState.getData(), (int) hostState.getSize(), false);
    EXPECT_TRUE (b->getPresetLibrary().getCurrentPreset().valid);
    EXPECT_EQ (b->getPresetLibrary().getCurrentPreset().name, "Warm Pad");

    // the preset deleted since: the state loads but no preset is current
    ASSERT_TRUE (b->getPresetLibrary().deletePreset (user, 0));
    auto c = makeProcessor();
    ASSERT_TRUE (c->getPresetLibrary().selectPresetByName ("User Presets", "nothing") == false);
    c->loadState (hostState.getData(), (int) hostState.getSize(), false);
    EXPECT_FALSE (c->getPresetLibrary().getCurrentPreset().valid);

    // a patch-file load ignores trailing hashes
    auto d = makeProcessor();
    // true treats the block as a patch, so the trailing hashes are not read and nothing is
    // selected.
    d->loadState (hostState.getData(), (int) hostState.getSize(), true);
    EXPECT_FALSE (d->getPresetLibrary().getCurrentPreset().valid);
}
