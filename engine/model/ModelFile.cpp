/*
 * Writes an AudioModel as 64 bucket entries in order. Each entry is a length-prefixed curve blob,
 * a fixed header, then wave records, each followed by its int16 samples, all little-endian.
 * Reading stages every bucket into owned temporaries and checks each field before the model is
 * touched. Only after all 64 buckets are read and storage for ownedWaves is reserved are the old
 * waves freed and the staged ones moved in; then each curve is republished and the zones rebuilt.
 */
#include "engine/model/ModelFile.h"

#include "engine/model/AudioModel.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
    void putUnsigned (char* p, uint32_t v) noexcept
    {
        // Least significant byte first on any host: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            p[i] = (char) ((v >> (8 * i)) & 0xffu);
    }
    void putInt (char* p, int32_t v) noexcept { putUnsigned (p, (uint32_t) v); }
    void putFloat (char* p, float v) noexcept
    {
        uint32_t bits;
        // memcpy carries the bit pattern unchanged, NaN payloads included.
        std::memcpy (&bits, &v, 4);
        putUnsigned (p, bits);
    }
    int32_t getInt (const char* p) noexcept { return (int32_t) juce::ByteOrder::littleEndianInt (p); }
    float getFloat (const char* p) noexcept
    {
        const uint32_t bits = juce::ByteOrder::littleEndianInt (p);
        float v;
        std::memcpy (&v, &bits, 4);
        return v;
    }

    /** Reads exactly n bytes, repeating partial reads; false when the stream ends first. */
    bool readExactly (juce::InputStream& in, void* dest, int64_t n)
    {
        auto* d = static_cast<char*> (dest);
        while (n > 0)
        {
            // Chunks are at most 1 MiB because read takes an int count; a partial read just loops.
            const int chunk = (int) std::min<int64_t> (n, 1 << 20);
            const int got = in.read (d, chunk);
            // Zero or a negative count means the stream ended or failed.
            if (got <= 0)
                return false;
            d += got;
            n -= got;
        }
        return true;
    }

    /** Bytes the stream still holds, or -1 when it cannot tell. */
    int64_t bytesLeft (juce::InputStream& in)
    {
        const auto total = in.getTotalLength();
        // -1 means the length is unknown; callers then skip their size checks and rely on
        // readExactly.
        return total >= 0 ? total - in.getPosition() : -1;
    }

    bool writeSamples (juce::OutputStream& out, const Wave& w)
    {
        if (w.numSamples <= 0)
            return true;
        if (w.samples == nullptr)
            return false;

        // On a little-endian host the sample memory already has the file's layout; otherwise
        // writeShort writes each sample little-endian.
        if (! juce::ByteOrder::isBigEndian())
            return out.write (w.samples, sizeof (int16_t) * (size_t) w.numSamples);

        for (int i = 0; i < w.numSamples; ++i)
            if (! out.writeShort (w.samples[i]))
                return false;
        return true;
    }

    struct StagedBucket
    {
        char blob[BreakpointEnvelope::maxBlobSize];
        int blobSize = 0;
        uint8_t linkedToNext = 0;
        int32_t reserved = 0;
        std::vector<std::unique_ptr<Wave>> waves;
    };

    /** One wave entry: the 40-byte record, then its samples, each field checked before use. */
    std::unique_ptr<Wave> readWave (juce::InputStream& in)
    {
        char record[ModelFile::waveRecordSize];
        if (! readExactly (in, record, sizeof (record)))
            return {};

        const float cycleLength = getFloat (record + 0);
        const float frequency = getFloat (record + 4);
        const int32_t numSamples = getInt (record + 16);
        const float gain = getFloat (record + 24);

        // The count is bounded before any allocation or byte count depends on it.
        if (numSamples < 0 || numSamples > AudioModel::maxSamplesPerWave)
            return {};
        const auto left = bytesLeft (in);
        // When the length is known, a count the rest of the stream cannot hold is refused before
        // allocating.
        if (left >= 0 && left < 2 * (int64_t) numSamples)
            return {};
        // a wave without samples plays as silence, but its length still has to be one a cycle can
        // have (smoothing mixes it into its neighbours); any other wave's cycle lies within its samples
        const float shortest = numSamples > 0 ? 1.0f : 0.0f;
        // With 100 samples the cycle must lie in [1, 100]; with none it must lie in [0, 8192]. The
        // limit of 8193 samples still caps the cycle at 8192.
        const float longest = (float) std::min<int32_t> (numSamples > 0 ? numSamples : AudioModel::maxCycleLength,
                                                         AudioModel::maxCycleLength);
        if (! std::isfinite (cycleLength) || cycleLength < shortest || cycleLength > longest)
            return {};
        if (! std::isfinite (gain) || gain <= 0.0f || ! std::isfinite (frequency) || frequency <= 0.0f)
            return {};

        // An allocation failure gives an empty pointer, which counts as a bad entry.
        std::unique_ptr<Wave> w (new (std::nothrow) Wave());
        if (w == nullptr || ! w->allocateSamples (numSamples))
            return {};

        w->cycleLength = cycleLength;
        w->frequency = frequency;
        w->reservedValue = getFloat (record + 20);
        w->gain = juce::jlimit (Wave::lowestGain, Wave::highestGain, gain);
        w->sourceIndex = getInt (record + 28);
        std::memcpy (w->reservedBytes, record + 32, 8);

        if (! readExactly (in, w->samples, 2 * (int64_t) numSamples))
            return {};

        // File samples are little-endian, so each one is swapped on a big-endian host.
        if (juce::ByteOrder::isBigEndian())
            for (int i = 0; i < numSamples; ++i)
                w->samples[i] = (int16_t) juce::ByteOrder::swapIfBigEndian ((uint16_t) w->samples[i]);
        return w;
    }

    bool readBucket (juce::InputStream& in, StagedBucket& b)
    {
        char word[4];
        if (! readExactly (in, word, 4))
            return false;

        // The size is checked before it is used to fill the fixed maxBlobSize buffer.
        b.blobSize = getInt (word);
        if (b.blobSize < BreakpointEnvelope::minBlobSize || b.blobSize > BreakpointEnvelope::maxBlobSize)
            return false;
        if (! readExactly (in, b.blob, b.blobSize)
            || ! BreakpointEnvelope::isValidBlob (b.blob, b.blobSize, 1))
            return false;

        char header[ModelFile::headerSize];
        if (! readExactly (in, header, sizeof (header)))
            return false;

        // The header's frequency at offset 4 is never read; read() recomputes it from the bucket
        // index.
        const int32_t numWaves = getInt (header);
        if (numWaves < 0 || numWaves > Marlune::Bucket::maxWaves)
            return false;
        // every entry takes at least its record
        const auto left = bytesLeft (in);
        // Each wave takes at least its record, so an impossible count is refused before reserving.
        if (left >= 0 && left < (int64_t) numWaves * ModelFile::waveRecordSize)
            return false;

        // Any nonzero byte reads as linked.
        b.linkedToNext = header[8] != 0 ? 1 : 0;
        b.reserved = getInt (header + 12);

        b.waves.reserve ((size_t) numWaves);
        for (int j = 0; j < numWaves; ++j)
        {
            auto w = readWave (in);
            if (w == nullptr)
                return false;
            b.waves.push_back (std::move (w));
        }
        return true;
    }
}

//==================================================================================================
bool ModelFile::write (AudioModel& model, juce::OutputStream& out)
{
    bool ok = true;
    // The loop stops at the first failed write.
    for (int i = 0; i < AudioModel::numBuckets && ok; ++i)
    {
        char blob[BreakpointEnvelope::maxBlobSize];
        int size = 0;
        {
            auto& curve = *model.curves[i];
            const juce::ScopedLock sl (curve.lock);
            // Copied under the curve's lock, so an edit cannot change the data halfway; size is in
            // bytes, four per float.
            const float* data = curve.saveToBlob (size);
            for (int k = 0; k < size / 4; ++k)
                putFloat (blob + 4 * k, data[k]);
        }

        const auto& b = model.buckets[i];
        // Zeroed once and reused for the size word and then the header; bytes 9 to 11 stay zero.
        char header[4 + headerSize] {};
        putInt (header, size);
        ok = out.write (header, 4) && out.write (blob, (size_t) size);

        putInt (header, b.numWaves);
        putFloat (header + 4, b.frequency);
        header[8] = (char) (b.linkedToNext != 0 ? 1 : 0);
        putInt (header + 12, b.reserved);
        ok = ok && out.write (header, headerSize);

        for (int j = 0; j < b.numWaves && ok; ++j)
        {
            const Wave& w = *b.waves[j];
            // Zeroed, so record bytes 8 to 15, which nothing fills, are written as zero.
            char record[waveRecordSize] {};
            putFloat (record + 0, w.cycleLength);
            putFloat (record + 4, w.frequency);
            putInt (record + 16, w.numSamples);
            putFloat (record + 20, w.reservedValue);
            putFloat (record + 24, w.gain);
            putInt (record + 28, w.sourceIndex);
            std::memcpy (record + 32, w.reservedBytes, 8);
            ok = out.write (record, waveRecordSize) && writeSamples (out, w);
        }
    }
    return ok;
}

bool ModelFile::read (AudioModel& model, juce::InputStream& in)
{
    // Staged waves are unique_ptrs, so an early return frees them and leaves the model untouched.
    std::vector<StagedBucket> staged;
    try
    {
        staged.resize (AudioModel::numBuckets);
        for (auto& b : staged)
            if (! readBucket (in, b))
                return false;

        size_t total = 0;
        for (auto& b : staged)
            total += b.waves.size();
        // Reserved while a failure still leaves the model as it was, so the adds below need no
        // further growth.
        model.ownedWaves.ensureStorageAllocated ((int) total);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    // the file is good: nothing below can fail
    model.freeAllWaves();
    for (int i = 0; i < AudioModel::numBuckets; ++i)
    {
        auto& s = staged[(size_t) i];
        auto& b = model.buckets[i];

        b.numWaves = 0;
        for (auto& w : s.waves)
        {
            // A staged bucket holds at most maxWaves, which fits the block of capacity pointers.
            b.waves[b.numWaves++] = w.get();
            model.ownedWaves.add (w.release());
        }
        b.hasNewWaves = 0;
        // The pitch comes from the index, not from the file, and the new-waves flag is cleared.
        b.frequency = AudioModel::bucketFrequency (i);
        b.linkedToNext = s.linkedToNext;
        b.reserved = s.reserved;
        b.bucketIndex = i;

        auto& curve = *model.curves[i];
        const juce::ScopedLock sl (curve.lock);
        curve.loadFromBlob (s.blob, s.blobSize);
        curve.publishSnapshot();
    }

    // The zones still point at the freed waves until they are rebuilt here.
    model.updateZones();
    return true;
}
