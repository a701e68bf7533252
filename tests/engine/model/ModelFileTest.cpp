/*
 * Tests how AudioModel writes itself to a binary file and reads one back, checking the byte layout
 * directly. The file holds one section per bucket, 64 in all. Each section is an int32 curve size,
 * the curve's bytes (44 unedited, 16 more per inner point), and a 16-byte bucket header with the
 * wave count first and the frequency next. Each wave follows as a 40-byte header and 16-bit
 * samples. The helpers save a model to bytes, read them back either with their length or through a
 * stream that hides it, write into a stream with limited room, and overwrite single fields.
 */
#include "engine/model/AudioModel.h"
#include "engine/storage/BinaryData.h"
#include "tests/engine/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
    using Bytes = std::vector<char>;

    // Fails the calling test if writeToStream reports a refused write, and returns everything
    // written as bytes.
    Bytes save (AudioModel& model)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE (model.writeToStream (out));
        auto* d = static_cast<const char*> (out.getData());
        return Bytes (d, d + out.getDataSize());
    }

    /** Hides its length, as a network or pipe stream would. */
    class UnsizedStream : public juce::InputStream
    {
    public:
        UnsizedStream (const Bytes& b) : in (b.data(), b.size(), false) {}
        // Reports an unknown length and hands out at most 7 bytes per read, so reading must work
        // without a length and through short reads.
        juce::int64 getTotalLength() override { return -1; }
        bool isExhausted() override { return in.isExhausted(); }
        int read (void* dest, int n) override { return in.read (dest, juce::jmin (n, 7)); } // partial reads too
        juce::int64 getPosition() override { return in.getPosition(); }
        bool setPosition (juce::int64 p) override { return in.setPosition (p); }
        juce::MemoryInputStream in;
    };

    /** Accepts `room` bytes, then refuses every write. */
    class FullDisk : public juce::OutputStream
    {
    public:
        explicit FullDisk (size_t r) : room (r) {}
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return (juce::int64) used; }
        bool write (const void*, size_t n) override
        {
            // A write that does not fit fails whole and uses none of the remaining room.
            if (used + n > room)
                return false;
            used += n;
            return true;
        }
        size_t room, used = 0;
    };

    // sized reads the bytes from memory with their length given; otherwise they go through an
    // UnsizedStream.
    bool readBytes (AudioModel& model, const Bytes& b, bool sized)
    {
        if (sized)
            return model.readFromMemory (b.data(), b.size());
        UnsizedStream in (b);
        return model.readFromStream (in);
    }

    // Copies the value's bytes, in the machine's byte order, over the bytes at offset.
    template <typename T>
    void poke (Bytes& b, size_t offset, T value) { std::memcpy (b.data() + offset, &value, sizeof (T)); }

    /** Bucket 31 holds one wave of 3 samples; bucket 2 has a curve with one inner point. */
    Bytes smallModelFile()
    {
        AudioModel m;
        modeltest::fillBucket (m, 31, 1, 3);
        m.curves[2]->addPoint (0.3f, 0.7f, 0.5f, 0.5f);
        return save (m);
    }

    // offsets inside smallModelFile(): buckets 0..30 before it, bucket 2 with one inner point
    constexpr size_t bucket31 = 31 * 64 + 16;
    // Buckets 0 to 30 take 64 bytes each and bucket 2's inner point adds 16, so bucket 31 starts
    // at 31 × 64 + 16 = 2000. Past its curve size (4), its unedited curve (44) and its 16-byte
    // header lies its wave: cycle length at +0, frequency at +4, sample count at +16 and gain at
    // +24.
    constexpr size_t waves31 = bucket31 + 4 + 44 + 16;
}

TEST (ModelFile, EmptyModelIs64PlainSections)
{
    AudioModel empty;
    const auto bytes = save (empty);
    // 64 sections of 64 bytes: 4 for the curve size, 44 for the curve and 16 for the bucket
    // header.
    ASSERT_EQ (bytes.size(), 4096u);
    for (int i = 0; i < 64; ++i)
    {
        const char* section = bytes.data() + 64 * i;
        int32_t size, waves;
        float hz;
        std::memcpy (&size, section, 4);
        std::memcpy (&waves, section + 48, 4);
        std::memcpy (&hz, section + 52, 4);
        EXPECT_EQ (size, 44);
        EXPECT_EQ (waves, 0);
        EXPECT_EQ (hz, AudioModel::bucketFrequency (i));
    }

    // Reading the empty file into a model that already has waves and a zone must clear the zone,
    // the bucket and the waves the model owned.
    AudioModel model;
    modeltest::fillBucket (model, 12, 3);
    model.updateZones();
    ASSERT_TRUE (model.readFromMemory (bytes.data(), bytes.size()));
    EXPECT_EQ (model.zoneCount, 0);
    EXPECT_EQ (model.ownedWaves.size(), 0);
    EXPECT_EQ (model.buckets[12].numWaves, 0);
}

TEST (ModelFile, RoundTripKeepsEveryField)
{
    AudioModel a;
    modeltest::fillBucket (a, 5, 2);
    modeltest::fillBucket (a, 6, 1);
    modeltest::fillBucket (a, 40, 3, 8, 1.5f);
    a.buckets[5].linkedToNext = 1;
    a.buckets[40].reserved = 77;
    auto& w = *a.buckets[40].waves[1];
    w.cycleLength = 7.5f;
    w.reservedValue = 0.25f;
    w.reservedBytes[3] = 9;
    w.sourceIndex = 123456;
    for (float x : { 0.2f, 0.4f, 0.6f })
        a.curves[40]->addPoint (x, x * x, 0.3f, 0.1f);

    const auto bytes = save (a);
    // bucket 40's section starts after 40 sections; bucket 5 and 6 carry waves of 8 samples
    const size_t section40 = 40 * 64 + 3 * (40 + 16);
    // 3 × (40 + 16) counts the three 8-sample waves before bucket 40, each with 40 header and 16
    // sample bytes; its size field reads 44 + 3 × 16 = 92 for three inner points.
    int32_t s40;
    std::memcpy (&s40, bytes.data() + section40, 4);
    EXPECT_EQ (s40, 92);

    for (bool sized : { true, false })
    {
        AudioModel b;
        ASSERT_TRUE (readBytes (b, bytes, sized));
        // Saving what was read reproduces every byte, reserved fields included, by either way of
        // reading.
        EXPECT_EQ (save (b), bytes);

        // The link from bucket 5 to 6 makes one zone of 2 + 1 waves owned by bucket 6, and bucket
        // 40 makes the other; the model owns all 6 waves it read.
        ASSERT_EQ (b.zoneCount, 2);
        EXPECT_EQ (b.zones[0].numWaves, 3);
        EXPECT_EQ (b.zones[0].bucketIndex, 6);
        EXPECT_EQ (b.buckets[5].linkedToNext, 1);
        EXPECT_EQ (b.buckets[40].reserved, 77);
        EXPECT_EQ (b.ownedWaves.size(), 6);
        const auto& v = *b.buckets[40].waves[1];
        EXPECT_EQ (v.cycleLength, 7.5f);
        EXPECT_EQ (v.reservedValue, 0.25f);
        EXPECT_EQ (v.reservedBytes[3], 9);
        EXPECT_EQ (v.sourceIndex, 123456);
        EXPECT_EQ (v.gain, 1.5f);
        // 8 samples of 16 bits are 16 bytes.
        EXPECT_EQ (std::memcmp (v.samples, w.samples, 16), 0);
        EXPECT_EQ (b.curves[40]->points.size(), 3);
        EXPECT_FLOAT_EQ (b.curves[40]->evaluate (0.4f), 0.16f);
    }
}

TEST (ModelFile, DefaultModelIsOneZoneOfSingleCycles)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource ("Init_vemodel", size);
    ASSERT_NE (data, nullptr);
    // 64 empty-curve sections of 64 bytes plus 1754 waves, each 40 header bytes and 101 × 2 sample
    // bytes: 4096 + 1754 × 242 = 428564.
    ASSERT_EQ (size, 428564);

    AudioModel model;
    ASSERT_TRUE (model.readFromMemory (data, (size_t) size));
    ASSERT_EQ (model.zoneCount, 1);
    const auto& zone = model.zones[0];
    EXPECT_EQ (zone.bucketIndex, 31);
    ASSERT_EQ (zone.numWaves, 1754);
    for (auto* z : model.zoneForKey)
        EXPECT_EQ (z, &zone);

    double firstLast = 0.0;
    for (int i = 0; i < zone.numWaves; ++i)
    {
        const auto& w = *zone.waves[i];
        ASSERT_EQ (w.numSamples, 101);
        ASSERT_EQ (w.cycleLength, 101.0f);
        ASSERT_EQ (w.sourceIndex, i);
        ASSERT_NEAR (w.gain, 1.93f, 0.06f);
        ASSERT_EQ (AudioModel::keyOfFrequency (w.frequency), 31);
        int peak = 0;
        for (int s = 0; s < 101; ++s)
            peak = std::max (peak, std::abs ((int) w.samples[s]));
        ASSERT_EQ (peak, 32767); // stored normalised to its own peak
    }
    // the timbre travels: the first and the last cycle differ clearly
    for (int s = 0; s < 101; ++s)
    {
        // The RMS of the difference between the first and the last cycle, each scaled to ±1, must
        // exceed 0.2.
        const double d = (zone.waves[0]->samples[s] - zone.waves[1753]->samples[s]) / 32767.0;
        firstLast += d * d;
    }
    EXPECT_GT (std::sqrt (firstLast / 101.0), 0.2);

    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (model.curves[i]->points.size(), 0);
    // Saving the loaded model gives back the resource byte for byte.
    EXPECT_EQ (save (model), Bytes (data, data + size));
}

TEST (ModelFile, HostileFilesFailAndLeaveTheModelAsItWas)
{
    const auto good = smallModelFile();
    const auto peek = [&good] (size_t offset) { int32_t v; std::memcpy (&v, good.data() + offset, 4); return v; };
    // Checks the offsets before damaging them: bucket 31's empty curve size, its one wave and that
    // wave's 3 samples. The file ends after the wave's 40 + 6 bytes and the 32 sections of buckets
    // 32 to 63.
    ASSERT_EQ (peek (bucket31), 44);
    ASSERT_EQ (peek (bucket31 + 48), 1);
    ASSERT_EQ (peek (waves31 + 16), 3);
    ASSERT_EQ (good.size(), waves31 + 40 + 6 + 32 * 64);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case { const char* what; std::function<void (Bytes&)> damage; };
    // Offsets below 48 fall in bucket 0's curve size and curve, and 43 is one below an unedited
    // curve's 44; the other cases use the field offsets of bucket 31 and its wave.
    std::vector<Case> cases = {
        { "curve size 43", [] (Bytes& b) { poke<int32_t> (b, 0, 43); } },
        { "curve size 1084", [] (Bytes& b) { poke<int32_t> (b, 0, 1084); } },
        { "curve size negative", [] (Bytes& b) { poke<int32_t> (b, 0, -1); } },
        { "curve size huge", [] (Bytes& b) { poke<int32_t> (b, 0, 0x7fffffff); } },
        { "curve value NaN", [=] (Bytes& b) { poke (b, 8, nan); } },
        { "curve of four stages", [] (Bytes& b) { poke (b, 36, 4.0f); } },
        { "wave count 10000", [] (Bytes& b) { poke<int32_t> (b, bucket31 + 48, 10000); } },
        { "wave count 9999", [] (Bytes& b) { poke<int32_t> (b, bucket31 + 48, 9999); } },
        { "wave count negative", [] (Bytes& b) { poke<int32_t> (b, bucket31 + 48, -1); } },
        { "sample count negative", [] (Bytes& b) { poke<int32_t> (b, waves31 + 16, -5); } },
        { "sample count beyond the data", [] (Bytes& b) { poke<int32_t> (b, waves31 + 16, 60000); } },
        { "sample count huge", [] (Bytes& b) { poke<int32_t> (b, waves31 + 16, 0x7fffffff); } },
        { "cycle length 0", [] (Bytes& b) { poke (b, waves31, 0.0f); } },
        { "cycle length beyond its samples", [] (Bytes& b) { poke (b, waves31, 3.5f); } },
        { "cycle length NaN", [=] (Bytes& b) { poke (b, waves31, nan); } },
        { "gain 0", [] (Bytes& b) { poke (b, waves31 + 24, 0.0f); } },
        { "gain negative", [] (Bytes& b) { poke (b, waves31 + 24, -1.0f); } },
        { "gain NaN", [=] (Bytes& b) { poke (b, waves31 + 24, nan); } },
        { "gain infinite", [=] (Bytes& b) { poke (b, waves31 + 24, inf); } },
        { "frequency 0", [] (Bytes& b) { poke (b, waves31 + 4, 0.0f); } },
        { "frequency NaN", [=] (Bytes& b) { poke (b, waves31 + 4, nan); } },
    };
    // Also every shorter prefix of the file, down to no bytes at all.
    for (size_t length = 0; length < good.size(); ++length)
        cases.push_back ({ "truncated", [length] (Bytes& b) { b.resize (length); } });

    AudioModel model;
    modeltest::fillBucket (model, 10, 2);
    model.curves[10]->addPoint (0.5f, 0.1f, 0.5f, 0.5f);
    model.curves[10]->publishSnapshot();
    model.updateZones();
    const auto before = save (model);
    // Kept to check that a refused read neither rebuilds the zones nor points the key table at
    // other zone objects.
    Marlune::Bucket* const zone = model.zoneForKey[20];

    for (bool sized : { true, false })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.what << (sized ? "" : ", unsized") << ", " << &c - cases.data());
            auto bytes = good;
            c.damage (bytes);
            // Each damaged file is read into the same model, since every refused read must leave
            // it byte for byte as it was.
            ASSERT_FALSE (readBytes (model, bytes, sized));
            ASSERT_EQ (save (model), before);
            ASSERT_EQ (model.zoneCount, 1);
            ASSERT_EQ (model.zoneForKey[20], zone);
        }

    // The model still accepts the undamaged file after all the refused ones.
    EXPECT_TRUE (readBytes (model, good, true));
}

TEST (ModelFile, GainsAreReadWithinWhatARecordingCanGive)
{
    // a crafted gain far below any a recording gives would play its wave far above full scale
    struct Case { float stored, read; };
    // Gains of 1e-38 and 0.1 are raised to lowestGain and 3e38 is lowered to highestGain, while
    // 0.41, 1.93 and 5e5 are kept as stored.
    const Case cases[] = {
        { 1.0e-38f, Wave::lowestGain }, { 0.1f, Wave::lowestGain }, { 0.41f, 0.41f },
        { 1.93f, 1.93f },               { 5.0e5f, 5.0e5f },         { 3.0e38f, Wave::highestGain },
    };
    for (const auto& c : cases)
    {
        auto bytes = smallModelFile();
        poke (bytes, waves31 + 24, c.stored);
        AudioModel model;
        ASSERT_TRUE (model.readFromMemory (bytes.data(), bytes.size())) << c.stored;
        EXPECT_EQ (model.buckets[31].waves[0]->gain, c.read) << c.stored;
    }
}

TEST (ModelFile, WavesAreReadUpToTheLongestCycleAModelCanHold)
{
    // (samples, cycle length): a wave without samples is silence; the analysis cuts cycles of up to
    // 8192 samples and smoothing stores one more; a crafted file of long waves is refused before
    // its phases could ever be aligned
    struct Case { int samples; float cycleLength; bool accepted; };
    // 8193 samples with a cycle of 8192 is the longest pair accepted. Half a sample more of cycle,
    // one more sample, or a cycle of 8193 even without samples is refused, while zero samples pass
    // with a cycle of 0 or 101.
    const Case cases[] = {
        { 0, 0.0f, true },        { 0, 101.0f, true },      { 8192, 8192.0f, true },
        { 8193, 8192.0f, true },  { 8193, 8192.5f, false }, { 0, 8193.0f, false },
        { 8194, 8192.0f, false }, { 65536, 65536.0f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.samples << " samples, cycle " << c.cycleLength);
        AudioModel crafted;
        for (int k = 0; k < 3; ++k)
        {
            auto* w = modeltest::makeWave (c.samples, 440.0f, 1.5f, k);
            w->cycleLength = c.cycleLength;
            crafted.ownedWaves.add (w);
            crafted.buckets[31].addWave (w);
        }
        const auto bytes = save (crafted);

        AudioModel model;
        modeltest::fillBucket (model, 10, 2);
        model.updateZones();
        const auto before = save (model);
        // Read twice, with and without a length: an accepted file must replace the model both
        // times, and a refused one must leave the earlier model's bytes.
        for (bool sized : { true, false })
        {
            ASSERT_EQ (readBytes (model, bytes, sized), c.accepted) << (sized ? "sized" : "unsized");
            EXPECT_EQ (save (model), c.accepted ? bytes : before);
        }
        if (c.accepted)
        {
            ASSERT_EQ (model.zoneCount, 1);
            EXPECT_EQ (model.zones[0].numWaves, 3);
            EXPECT_EQ (model.zones[0].waves[2]->numSamples, c.samples);
        }
    }
}

TEST (ModelFile, BucketFrequencyComesFromTheTable)
{
    auto bytes = smallModelFile();
    // The stored bucket frequency is ignored in favour of bucketFrequency (31), and the zone still
    // starts at key 31.
    poke (bytes, bucket31 + 52, 1000.0f);
    AudioModel model;
    ASSERT_TRUE (model.readFromMemory (bytes.data(), bytes.size()));
    EXPECT_EQ (model.buckets[31].frequency, AudioModel::bucketFrequency (31));
    EXPECT_EQ (model.zones[0].startKey, 31);
}

TEST (ModelFile, RefusedWritesAreReported)
{
    AudioModel model;
    modeltest::fillBucket (model, 31, 2);
    const size_t full = save (model).size();
    // Out of room at the first write, partway through, or one byte short of the end: each must
    // make writeToStream report failure, down to the last byte, while room for the full size
    // succeeds.
    for (size_t room : { (size_t) 0, (size_t) 2, (size_t) 100, full - 1 })
    {
        FullDisk out (room);
        EXPECT_FALSE (model.writeToStream (out)) << room;
    }
    FullDisk enough (full);
    EXPECT_TRUE (model.writeToStream (enough));
}
