#include "engine/oscillator/LayerQuad.h"

#include "engine/oscillator/WavetableOscillator.h"
#include "engine/dsp/VectorPath.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using veltora::Float4;

namespace
{
    // a lane's samples when its wave has none: every read is 0, as WavetableOscillator reads it.
    // Lanes point one past the first zero, so the pair load below may start one sample early.
    const int16_t silentZeros[3] {};
    const int16_t* const silentSamples = silentZeros + 1;

    /** All bits set in the lanes of `bits`. */
    __m128 laneMask (int bits) noexcept
    {
        alignas (16) static const int32_t masks[16][4] = {
            { 0, 0, 0, 0 },   { -1, 0, 0, 0 },   { 0, -1, 0, 0 },   { -1, -1, 0, 0 },
            { 0, 0, -1, 0 },  { -1, 0, -1, 0 },  { 0, -1, -1, 0 },  { -1, -1, -1, 0 },
            { 0, 0, 0, -1 },  { -1, 0, 0, -1 },  { 0, -1, 0, -1 },  { -1, -1, 0, -1 },
            { 0, 0, -1, -1 }, { -1, 0, -1, -1 }, { 0, -1, -1, -1 }, { -1, -1, -1, -1 },
        };
        return _mm_load_ps (reinterpret_cast<const float*> (masks[bits & 15]));
    }

    __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }

    __m128 truncated (__m128 a) noexcept { return _mm_cvtepi32_ps (_mm_cvttps_epi32 (a)); }

    struct CycleLanes { __m128 at, fraction; };

    /** WavetableOscillator::indexInCycle on four lanes, in floats holding whole numbers (the sample
        before `at` is the pair load's, see WaveSide). */
    CycleLanes indexInCycle (__m128 length, __m128 last, __m128 phase) noexcept
    {
        const __m128 zero = _mm_setzero_ps();
        const __m128 p = _mm_min_ps (_mm_max_ps (_mm_mul_ps (length, phase), zero), length);
        const __m128 whole = truncated (p);
        const __m128 fraction = _mm_sub_ps (p, whole);
        return { _mm_min_ps (whole, last), fraction };
    }

    /** The two neighbouring samples of a 32-bit pair word, the earlier in the low half. */
    int32_t pairWord (int16_t before, int16_t current) noexcept
    {
        return (int32_t) ((uint32_t) (uint16_t) before | ((uint32_t) (uint16_t) current << 16));
    }

    /** Where each lane's pair load starts: the sample before `at`, or for a lane at its cycle's first
        sample the first sample itself (a readable address: that lane's load is replaced by its start
        pair, see WaveSide). */
    struct PairLoads
    {
        __m128i atStart;
        alignas (16) int32_t from[4];

        explicit PairLoads (__m128 at) noexcept
        {
            const __m128i whole = _mm_cvttps_epi32 (at);
            atStart = _mm_cmpeq_epi32 (whole, _mm_setzero_si128());
            _mm_store_si128 (reinterpret_cast<__m128i*> (from), _mm_sub_epi32 (_mm_sub_epi32 (whole, _mm_set1_epi32 (1)), atStart));
        }
    };
}

LayerQuad::LayerQuad() noexcept
{
    primaryCurves.forget();
    partnerCurves.forget();
    primaryWaves.forget();
    partnerWaves.forget();
}

//==================================================================================================
__attribute__ ((always_inline)) inline Float4 LayerQuad::evaluateCurves (SegmentLanes& curves, Float4 depths, int lanes) noexcept
{
    return curves.evaluate (depths, lanes, [&curves] (int lane, float x) { SegmentLanes::locateOnCurve (&curves, lane, x); });
}

//==================================================================================================
void LayerQuad::WaveSide::silence (int lane) noexcept
{
    samples[lane] = silentSamples;
    length[lane] = 1.0f;
    last[lane] = 0.0f;
    startPair[lane] = 0;
}

__attribute__ ((always_inline)) inline void LayerQuad::WaveSide::take (int lane, const Wave& w, float n) noexcept
{
    gain[lane] = WavetableOscillator::waveGain ((1.0f - n) * w.loadGain() + 4.0f * n);

    // the cycle as WavetableOscillator reads it: a length beyond the stored samples reads them all
    const int count = w.numSamples;
    if (w.samples == nullptr || count < 1)
    {
        silence (lane);
        return;
    }
    float cycle = w.cycleLength;
    if (! (cycle >= 1.0f && cycle <= (float) count))
        cycle = (float) count;
    // a wave of one sample reads only its start pair, so its loads may point at any two samples
    samples[lane] = count >= 2 ? w.samples : silentSamples;
    length[lane] = cycle;
    last[lane] = (float) (count - 1);
    startPair[lane] = pairWord (w.samples[(int) (cycle - 1.0f)], w.samples[0]);
}

__attribute__ ((always_inline)) inline void LayerQuad::WaveSide::copyLane (const WaveSide& from, int lane) noexcept
{
    samples[lane] = from.samples[lane];
    length[lane] = from.length[lane];
    last[lane] = from.last[lane];
    gain[lane] = from.gain[lane];
    startPair[lane] = from.startPair[lane];
}

//==================================================================================================
void LayerQuad::WaveLanes::forget() noexcept
{
    for (int i = 0; i < 4; ++i)
    {
        index[i] = -1;
        silence (i);
        waveA.gain[i] = waveB.gain[i] = WavetableOscillator::waveGain (1.0f);
        single[i] = 0;
    }
    stale = 0xf;
}

void LayerQuad::WaveLanes::silence (int lane) noexcept
{
    empty[lane] = -1;
    unlike &= ~(1 << lane);
    waveA.silence (lane);
    waveB.silence (lane);
}

void LayerQuad::WaveLanes::refill (int lane, const Marlune::Bucket* z, int waveIndex, bool sameZone, float n) noexcept
{
    const int count = z->numWaves;
    const Wave* a = count >= 1 && z->waves != nullptr && waveIndex >= 0 && waveIndex < count ? z->waves[waveIndex] : nullptr;
    const Wave* b = a == nullptr ? nullptr : waveIndex + 1 < count ? z->waves[waveIndex + 1] : a;
    const int was = index[lane];
    index[lane] = waveIndex;
    if (a == nullptr || b == nullptr)
    {
        silence (lane);
        return;
    }

    // a position moving on to the next wave pair of the same zone keeps the wave the two pairs share
    // (the usual refill: a sweep through a zone crosses one wave at a time)
    const bool kept = sameZone && empty[lane] == 0;
    if (kept && waveIndex == was + 1)
    {
        waveA.copyLane (waveB, lane);
        if (b == a)
            waveB.copyLane (waveA, lane);
        else
            waveB.take (lane, *b, n);
    }
    else if (kept && waveIndex == was - 1)
    {
        waveB.copyLane (waveA, lane);
        waveA.take (lane, *a, n);
    }
    else
    {
        waveA.take (lane, *a, n);
        waveB.take (lane, *b, n);
    }

    // the pairs a moving position reaches next: their waves' records are fetched ahead, so the next
    // refill does not wait on memory (with many voices the records fall out of the caches between refills)
    if (waveIndex >= 1)
        _mm_prefetch (reinterpret_cast<const char*> (z->waves[waveIndex - 1]), _MM_HINT_T0);
    if (waveIndex + 2 < count)
        _mm_prefetch (reinterpret_cast<const char*> (z->waves[waveIndex + 2]), _MM_HINT_T0);

    const int bit = 1 << lane;
    const bool sameCycle = waveA.length[lane] == waveB.length[lane] && waveA.last[lane] == waveB.last[lane];
    unlike = (unlike & ~bit) | (sameCycle ? 0 : bit);
    single[lane] = b == a ? -1 : 0;
    empty[lane] = 0;
}

/*  WavetableOscillator::readZone on four lanes: the wave pair of each lane's position (kept), both
    waves' read positions at the phase, four sample loads per lane, then the levels and the mix. */
__attribute__ ((always_inline)) inline Float4 LayerQuad::WaveLanes::read (const Marlune::Bucket* const* zones, Float4 countLess1, Float4 x, Float4 phase,
                                   float n, int lanes) noexcept
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 xc = _mm_and_ps (_mm_cmpgt_ps (x.v, zero), _mm_min_ps (x.v, _mm_set1_ps (WavetableOscillator::maxPosition)));
    const __m128 k = _mm_mul_ps (countLess1.v, xc);
    const __m128 waveIndex = _mm_min_ps (truncated (k), countLess1.v);
    const __m128 fr = _mm_sub_ps (k, waveIndex);

    // a lane keeps its wave pair while its zone (see markStale) and its wave index stay
    const __m128i wanted = _mm_cvttps_epi32 (waveIndex);
    const int kept = _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (wanted, _mm_load_si128 (reinterpret_cast<const __m128i*> (index)))));
    const int missing = lanes & (stale | ~kept);
    if (missing != 0)
    {
        alignas (16) int32_t indices[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (indices), wanted);
        for (int i = 0; i < 4; ++i)
            if ((missing >> i) & 1)
                refill (i, zones[i], indices[i], ((stale >> i) & 1) == 0, n);
        stale &= ~missing;
    }

    const CycleLanes a = indexInCycle (_mm_load_ps (waveA.length), _mm_load_ps (waveA.last), phase.v);
    // neighbouring waves usually share their cycle, and then their read position
    const CycleLanes b = unlike == 0 ? a : indexInCycle (_mm_load_ps (waveB.length), _mm_load_ps (waveB.last), phase.v);

    // each lane's sample at its position and the one before, from one 32-bit load (or its start pair)
    const auto pairs = [] (const WaveSide& side, const PairLoads& at, Float4& before, Float4& current) noexcept {
        int32_t word[4];
        for (int i = 0; i < 4; ++i)
            std::memcpy (&word[i], side.samples[i] + at.from[i], sizeof (int32_t));
        const __m128i loaded = _mm_unpacklo_epi64 (_mm_unpacklo_epi32 (_mm_cvtsi32_si128 (word[0]), _mm_cvtsi32_si128 (word[1])),
                                                   _mm_unpacklo_epi32 (_mm_cvtsi32_si128 (word[2]), _mm_cvtsi32_si128 (word[3])));
        const __m128i start = _mm_load_si128 (reinterpret_cast<const __m128i*> (side.startPair));
        const __m128i w = _mm_or_si128 (_mm_and_si128 (at.atStart, start), _mm_andnot_si128 (at.atStart, loaded));
        before = _mm_cvtepi32_ps (_mm_srai_epi32 (_mm_slli_epi32 (w, 16), 16));
        current = _mm_cvtepi32_ps (_mm_srai_epi32 (w, 16));
    };
    const PairLoads loadsA (a.at);
    const PairLoads loadsB = unlike == 0 ? loadsA : PairLoads (b.at);
    const Float4 fa (a.fraction), fb (b.fraction);
    Float4 beforeSamples, atSamples;
    pairs (waveA, loadsA, beforeSamples, atSamples);
    const Float4 readA = beforeSamples * (1.0f - fa) + atSamples * fa;
    pairs (waveB, loadsB, beforeSamples, atSamples);
    const Float4 readB = beforeSamples * (1.0f - fb) + atSamples * fb;

    const Float4 gA = Float4::load (waveA.gain), gB = Float4::load (waveB.gain);
    const __m128 isEmpty = _mm_load_ps (reinterpret_cast<const float*> (empty));
    const __m128 isSingle = _mm_load_ps (reinterpret_cast<const float*> (single));
    const int singles = lanes & _mm_movemask_ps (isSingle);

    // a zone's last wave (or a zone of one wave) is read alone; the usual lanes mix a pair
    if (singles == 0)
    {
        const Float4 f (fr);
        return _mm_andnot_ps (isEmpty, (readA * (1.0f - f) * gA + readB * f * gB).v);
    }
    if (singles == lanes)
        return _mm_andnot_ps (isEmpty, (readA * gA).v);

    const Float4 f (fr);
    const Float4 both = readA * (1.0f - f) * gA + readB * f * gB;
    const Float4 alone = readA * gA;
    return _mm_andnot_ps (isEmpty, select (isSingle, alone.v, both.v));
}

//==================================================================================================
void LayerQuad::begin (WavetableOscillator* newOscillators, int newLayerCount, const AudioModel* newModel,
                       float newNormalise) noexcept
{
    oscillators = newOscillators;
    layerCount = std::clamp (newLayerCount, 0, 4);
    model = newModel;
    normalise = newNormalise;
    for (int i = 0; i < 4; ++i)
    {
        phase[i] = i < layerCount ? oscillators[i].reader.phase : 0.0f;
        zoneOf[i] = partnerOf[i] = nullptr;
        keptKey[i] = -1;
    }
    keyHasZone = 0;
    sharedCurves = 0;
    primaryTakenSeen = primaryCurves.segmentsTaken() - 1;
    partnerTakenSeen = partnerCurves.segmentsTaken() - 1;
    primaryCurves.forget();
    partnerCurves.forget();
    primaryWaves.forget();
    partnerWaves.forget();
}

void LayerQuad::end() noexcept
{
    for (int i = 0; i < layerCount; ++i)
        oscillators[i].reader.phase = phase[i];
}

void LayerQuad::takeZone (int lane, const Marlune::Bucket* z) noexcept
{
    const Marlune::Bucket* partner = z->nextZone != nullptr ? z->nextZone : z;
    zoneOf[lane] = z;
    partnerOf[lane] = partner;
    hasPartner[lane] = partner != z ? -1 : 0;
    startKey[lane] = (float) z->startKey;
    keyStep[lane] = WavetableOscillator::keyStepOf (*z);
    countLess1[lane] = (float) (z->numWaves - 1);
    partnerCountLess1[lane] = (float) (partner->numWaves - 1);

    const auto curveOf = [this] (const Marlune::Bucket* b) {
        return model->curves[std::clamp ((int) b->bucketIndex, 0, AudioModel::numBuckets - 1)];
    };
    primaryCurves.envelope[lane] = curveOf (z);
    partnerCurves.envelope[lane] = curveOf (partner);
    primaryCurves.markStale (lane);
    partnerCurves.markStale (lane);
    primaryWaves.markStale (lane);
    partnerWaves.markStale (lane);
}

__attribute__ ((always_inline)) inline void LayerQuad::advancePhases (Float4 steps, int lanes) noexcept
{
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 old = _mm_load_ps (phase);
    __m128 p = _mm_add_ps (old, steps.v);
    p = _mm_sub_ps (p, _mm_and_ps (_mm_cmpge_ps (p, one), one));
    const int inRange = _mm_movemask_ps (_mm_and_ps (_mm_cmpge_ps (p, _mm_setzero_ps()), _mm_cmplt_ps (p, one)));
    _mm_store_ps (phase, select (laneMask (lanes), p, old));

    const int broken = lanes & ~inRange;
    if (broken != 0)
        for (int i = 0; i < 4; ++i)
            if ((broken >> i) & 1)
            {
                // far out of range (or not a number): fall back to the fractional part
                const float f = phase[i] - std::floor (phase[i]);
                phase[i] = f >= 0.0f && f < 1.0f ? f : 0.0f;
            }
}

//==================================================================================================
namespace
{
    /*  The eight-lane forms of the helpers above, for the AVX2 path only: the primary zone's four
        lanes in the low half, the partner's in the high half. */
    struct CycleLanes8 { __m256 at, fraction; };

    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m256 joined (__m128 low, __m128 high) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1);
    }

    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m256 loadJoined (const float* low, const float* high) noexcept
    {
        return joined (_mm_load_ps (low), _mm_load_ps (high));
    }

    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m256 loadJoined (const int32_t* low, const int32_t* high) noexcept
    {
        return loadJoined (reinterpret_cast<const float*> (low), reinterpret_cast<const float*> (high));
    }

    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m256 truncated8 (__m256 a) noexcept
    {
        return _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (a));
    }

    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline CycleLanes8 indexInCycle8 (__m256 length, __m256 last, __m256 phase) noexcept
    {
        const __m256 zero = _mm256_setzero_ps();
        const __m256 p = _mm256_min_ps (_mm256_max_ps (_mm256_mul_ps (length, phase), zero), length);
        const __m256 whole = truncated8 (p);
        const __m256 fraction = _mm256_sub_ps (p, whole);
        return { _mm256_min_ps (whole, last), fraction };
    }

    /** PairLoads on eight lanes. */
    struct PairLoads8
    {
        __m256i atStart;
        alignas (32) int32_t from[8];

        VELTORA_AVX2_TWIN __attribute__ ((always_inline)) explicit PairLoads8 (__m256 at) noexcept
        {
            const __m256i whole = _mm256_cvttps_epi32 (at);
            atStart = _mm256_cmpeq_epi32 (whole, _mm256_setzero_si256());
            _mm256_store_si256 (reinterpret_cast<__m256i*> (from), _mm256_sub_epi32 (_mm256_sub_epi32 (whole, _mm256_set1_epi32 (1)), atStart));
        }
    };

    /** Each lane's sample at its position and the one before it, from one 32-bit load or its start
        pair (see WaveSide); the low lanes read the waves of `low`, the high lanes those of `high`. */
    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline void samplePairs8 (const int16_t* const* low, const int16_t* const* high,
                                                                               const int32_t* lowStart, const int32_t* highStart,
                                                                               const PairLoads8& at, __m256& before, __m256& current) noexcept
    {
        int32_t word[8];
        for (int i = 0; i < 4; ++i)
        {
            std::memcpy (&word[i], low[i] + at.from[i], sizeof (int32_t));
            std::memcpy (&word[i + 4], high[i] + at.from[i + 4], sizeof (int32_t));
        }
        const __m256i loaded = _mm256_setr_epi32 (word[0], word[1], word[2], word[3], word[4], word[5], word[6], word[7]);
        const __m256i w = _mm256_blendv_epi8 (loaded, _mm256_castps_si256 (loadJoined (lowStart, highStart)), at.atStart);
        before = _mm256_cvtepi32_ps (_mm256_srai_epi32 (_mm256_slli_epi32 (w, 16), 16));
        current = _mm256_cvtepi32_ps (_mm256_srai_epi32 (w, 16));
    }
}

/*  The partner zone is read whenever a lane fades, so on the AVX2 path both zones' reads share one
    pass of eight lanes: the arithmetic of the two reads is done once, only the sample loads stay per
    lane. Each half keeps its own WaveLanes (refills, kept indices), so the baseline's four-lane read
    and this one keep the same state. */
VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline void LayerQuad::readBoth (
    WaveLanes& primary, WaveLanes& partner, const Marlune::Bucket* const* primaryZones,
    const Marlune::Bucket* const* partnerZones, Float4 primaryCountLess1, Float4 partnerCountLess1, Float4 primaryX,
    Float4 partnerX, Float4 phase, float n, int primaryLanes, int partnerLanes, Float4& primaryOut,
    Float4& partnerOut) noexcept
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps (1.0f);
    const __m256 x = joined (primaryX.v, partnerX.v);
    const __m256 countLess1 = joined (primaryCountLess1.v, partnerCountLess1.v);
    const __m256 xc = _mm256_and_ps (_mm256_cmp_ps (x, zero, _CMP_GT_OQ),
                                     _mm256_min_ps (x, _mm256_set1_ps (WavetableOscillator::maxPosition)));
    const __m256 k = _mm256_mul_ps (countLess1, xc);
    const __m256 waveIndex = _mm256_min_ps (truncated8 (k), countLess1);
    const __m256 fr = _mm256_sub_ps (k, waveIndex);

    const int lanes = primaryLanes | (partnerLanes << 4);
    const __m256i wanted = _mm256_cvttps_epi32 (waveIndex);
    const int kept = _mm256_movemask_ps (_mm256_castsi256_ps (
        _mm256_cmpeq_epi32 (wanted, _mm256_castps_si256 (loadJoined (primary.index, partner.index)))));
    const int missing = lanes & ((primary.stale | (partner.stale << 4)) | ~kept);
    if (missing != 0)
    {
        alignas (32) int32_t indices[8];
        _mm256_store_si256 (reinterpret_cast<__m256i*> (indices), wanted);
        for (int i = 0; i < 4; ++i)
        {
            if ((missing >> i) & 1)
                primary.refill (i, primaryZones[i], indices[i], ((primary.stale >> i) & 1) == 0, n);
            if ((missing >> (i + 4)) & 1)
                partner.refill (i, partnerZones[i], indices[i + 4], ((partner.stale >> i) & 1) == 0, n);
        }
        primary.stale &= ~missing;
        partner.stale &= ~(missing >> 4);
    }

    const __m256 phase8 = joined (phase.v, phase.v);
    const bool sameCycles = (primary.unlike | partner.unlike) == 0;
    const CycleLanes8 a = indexInCycle8 (loadJoined (primary.waveA.length, partner.waveA.length),
                                         loadJoined (primary.waveA.last, partner.waveA.last), phase8);
    const CycleLanes8 b = sameCycles
                        ? a
                        : indexInCycle8 (loadJoined (primary.waveB.length, partner.waveB.length),
                                         loadJoined (primary.waveB.last, partner.waveB.last), phase8);

    const PairLoads8 loadsA (a.at);
    const PairLoads8 loadsB = sameCycles ? loadsA : PairLoads8 (b.at);
    const __m256 fa = a.fraction, fb = b.fraction;
    __m256 beforeSamples, atSamples;
    samplePairs8 (primary.waveA.samples, partner.waveA.samples, primary.waveA.startPair, partner.waveA.startPair, loadsA,
                  beforeSamples, atSamples);
    const __m256 readA = _mm256_add_ps (_mm256_mul_ps (beforeSamples, _mm256_sub_ps (one, fa)), _mm256_mul_ps (atSamples, fa));
    samplePairs8 (primary.waveB.samples, partner.waveB.samples, primary.waveB.startPair, partner.waveB.startPair, loadsB,
                  beforeSamples, atSamples);
    const __m256 readB = _mm256_add_ps (_mm256_mul_ps (beforeSamples, _mm256_sub_ps (one, fb)), _mm256_mul_ps (atSamples, fb));

    // a zone's last wave (or a zone of one wave) is read alone; the usual lanes mix a pair
    const __m256 gA = loadJoined (primary.waveA.gain, partner.waveA.gain);
    const __m256 gB = loadJoined (primary.waveB.gain, partner.waveB.gain);
    const __m256 isEmpty = loadJoined (primary.empty, partner.empty);
    const __m256 isSingle = loadJoined (primary.single, partner.single);
    const __m256 alone = _mm256_mul_ps (readA, gA);
    const __m256 both = _mm256_add_ps (_mm256_mul_ps (_mm256_mul_ps (readA, _mm256_sub_ps (one, fr)), gA),
                                       _mm256_mul_ps (_mm256_mul_ps (readB, fr), gB));
    const int singles = lanes & _mm256_movemask_ps (isSingle);
    const __m256 out = _mm256_andnot_ps (isEmpty, singles == 0 ? both : _mm256_blendv_ps (both, alone, isSingle));
    primaryOut = _mm256_castps256_ps128 (out);
    partnerOut = _mm256_extractf128_ps (out, 1);
}

//==================================================================================================
Float4 LayerQuad::render (Float4 keys, Float4 depths, Float4 zoneFrequencies, Float4 phaseSteps) noexcept
{
    return renderWith (keys, depths, zoneFrequencies, phaseSteps, nullptr);
}

Float4 LayerQuad::renderAhead (Float4 keys, Float4 depths, Float4 zoneFrequencies, Float4 phaseSteps, Float4 positions,
                               Float4 partnerPositions) noexcept
{
    const Float4 ahead[2] { positions, partnerPositions };
    return renderWith (keys, depths, zoneFrequencies, phaseSteps, ahead);
}

__attribute__ ((always_inline)) inline Float4 LayerQuad::renderWith (Float4 keys, Float4 depths, Float4 zoneFrequencies,
                                                                     Float4 phaseSteps, const Float4* ahead) noexcept
{
    Lanes l;
    if (! prepareLanes (keys, depths, zoneFrequencies, l, ahead))
        return {};
    const Float4 result = primaryWaves.read (zoneOf, Float4::load (countLess1), l.positions, l.phase, normalise, l.alive);
    const Float4 partner = l.fading == 0 ? Float4()
                                         : partnerWaves.read (partnerOf, Float4::load (partnerCountLess1), l.partnerPositions,
                                                              l.phase, normalise, l.fading);
    return finishLanes (l, result, partner, phaseSteps);
}

VELTORA_AVX2_TWIN Float4 LayerQuad::renderWide (Float4 keys, Float4 depths, Float4 zoneFrequencies, Float4 phaseSteps) noexcept
{
    return renderWideWith (keys, depths, zoneFrequencies, phaseSteps, nullptr);
}

VELTORA_AVX2_TWIN Float4 LayerQuad::renderWideAhead (Float4 keys, Float4 depths, Float4 zoneFrequencies, Float4 phaseSteps,
                                                     Float4 positions, Float4 partnerPositions) noexcept
{
    const Float4 ahead[2] { positions, partnerPositions };
    return renderWideWith (keys, depths, zoneFrequencies, phaseSteps, ahead);
}

VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline Float4 LayerQuad::renderWideWith (
    Float4 keys, Float4 depths, Float4 zoneFrequencies, Float4 phaseSteps, const Float4* ahead) noexcept
{
    Lanes l;
    if (! prepareLanes (keys, depths, zoneFrequencies, l, ahead))
        return {};
    Float4 result, partner;
    if (l.fading == 0)
        result = primaryWaves.read (zoneOf, Float4::load (countLess1), l.positions, l.phase, normalise, l.alive);
    else
        readBoth (primaryWaves, partnerWaves, zoneOf, partnerOf, Float4::load (countLess1), Float4::load (partnerCountLess1),
                  l.positions, l.partnerPositions, l.phase, normalise, l.alive, l.fading, result, partner);
    return finishLanes (l, result, partner, phaseSteps);
}

/** The key clamped as a zone lookup takes it (a key that is not a number reads the first zone). */
__attribute__ ((always_inline)) inline __m128 LayerQuad::clampedKeys (Float4 keys) noexcept
{
    return _mm_and_ps (_mm_cmpgt_ps (keys.v, _mm_setzero_ps()), _mm_min_ps (keys.v, _mm_set1_ps (63.0f)));
}

__attribute__ ((always_inline)) inline int LayerQuad::playableLanes (Float4 depths, Float4 zoneFrequencies) const noexcept
{
    const __m128 zero = _mm_setzero_ps();
    const int active = (1 << layerCount) - 1;
    return active & _mm_movemask_ps (_mm_and_ps (_mm_cmpgt_ps (zoneFrequencies.v, zero), _mm_cmpge_ps (depths.v, zero)));
}

__attribute__ ((always_inline)) inline void LayerQuad::lookUpZones (__m128i keyInts, int playable) noexcept
{
    // a lane's zone is looked up again only when its key's whole part moves
    const int changed = playable & ~_mm_movemask_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (keyInts, _mm_load_si128 (reinterpret_cast<const __m128i*> (keptKey)))));
    if (changed == 0)
        return;
    alignas (16) int32_t keyIndex[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (keyIndex), keyInts);
    for (int i = 0; i < 4; ++i)
        if ((changed >> i) & 1)
        {
            keptKey[i] = keyIndex[i];
            const Marlune::Bucket* z = model->zoneForKey[keyIndex[i]];
            keyHasZone &= ~(1 << i);
            if (z == nullptr)
                continue;
            if (z != zoneOf[i])
                takeZone (i, z);
            keyHasZone |= 1 << i;
        }
}

__attribute__ ((always_inline)) inline int LayerQuad::sharedCurveLanes() noexcept
{
    // compared again only when either side takes a segment
    if (primaryCurves.segmentsTaken() != primaryTakenSeen || partnerCurves.segmentsTaken() != partnerTakenSeen)
    {
        sharedCurves = partnerCurves.sameSegmentsAs (primaryCurves);
        primaryTakenSeen = primaryCurves.segmentsTaken();
        partnerTakenSeen = partnerCurves.segmentsTaken();
    }
    return sharedCurves & ~partnerCurves.staleLanes();
}

/*  The zone curves of a run, ahead of its reads. Sample by sample, a read asks the four lanes' curve
    segments whether they hold the position, then evaluates them: a chain of work that sits in front
    of the wave pair lookup of every sample. A key moves into another zone only now and then, so where
    every lane keeps its zone across the run, the positions of the whole run are evaluated first (on
    the AVX2 path two samples per step of eight lanes) and the reads only look them up. The partner
    zone's curve shares the primary's values where both lanes keep the same segment, as the reads
    decide it sample by sample; for a whole run that holds only where the primary took no segment
    during it. Lanes are evaluated whether or not they sound at a sample: a curve's value depends on
    the position alone, so the values a read uses are the ones it would have evaluated. */
bool LayerQuad::curvesAhead (const float* keys, const float* depths, const float* zoneFrequencies, int count,
                             float* positions, float* partnerPositions) noexcept
{
    return curvesAheadWith (keys, depths, zoneFrequencies, count, positions, partnerPositions, false);
}

VELTORA_AVX2_TWIN bool LayerQuad::curvesAheadWide (const float* keys, const float* depths, const float* zoneFrequencies,
                                                   int count, float* positions, float* partnerPositions) noexcept
{
    return curvesAheadWith (keys, depths, zoneFrequencies, count, positions, partnerPositions, true);
}

/** Evaluates `curves` in `lanes` along a run, on the AVX2 path two samples per step. */
__attribute__ ((always_inline)) inline void LayerQuad::evaluateRun (SegmentLanes& curves, const float* depths, float* values,
                                                                    int count, int lanes, bool wide) noexcept
{
    if (wide)
        curves.evaluateRunWide (depths, values, count, &SegmentLanes::locateOnCurve, &curves, lanes);
    else
        for (int j = 0; j < count; ++j)
            evaluateCurves (curves, Float4::load (depths + 4 * j), lanes).store (values + 4 * j);
}

__attribute__ ((always_inline)) inline bool LayerQuad::curvesAheadWith (const float* keys, const float* depths,
                                                                        const float* zoneFrequencies, int count, float* positions,
                                                                        float* partnerPositions, bool wide) noexcept
{
    if (count < 1 || model == nullptr || model->zoneCount < 1)
        return false;

    // the first sample's lookup, exactly as its read would make it
    const int playable = playableLanes (Float4::load (depths), Float4::load (zoneFrequencies));
    if (playable == 0)
        return false;
    lookUpZones (_mm_cvttps_epi32 (clampedKeys (Float4::load (keys))), playable);

    // every later key must stay on its lane's kept key (a lane not yet looked up counts as moving,
    // and so does a silent lane's key: the run then reads sample by sample, as before)
    const int active = (1 << layerCount) - 1;
    const __m128i kept = _mm_load_si128 (reinterpret_cast<const __m128i*> (keptKey));
    int moved = 0;
    for (int j = 1; j < count; ++j)
        moved |= ~_mm_movemask_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_cvttps_epi32 (clampedKeys (Float4::load (keys + 4 * j))), kept)));
    if ((moved & active) != 0)
        return false;

    const int lanes = active & keyHasZone;
    const int partnered = lanes & _mm_movemask_ps (_mm_load_ps (reinterpret_cast<const float*> (hasPartner)));
    const uint32_t takenBefore = primaryCurves.segmentsTaken();
    evaluateRun (primaryCurves, depths, positions, count, lanes, wide);
    if (partnered == 0)
        return true;

    const bool shared = primaryCurves.segmentsTaken() == takenBefore && (partnered & ~sharedCurveLanes()) == 0;
    if (shared)
        std::memcpy (partnerPositions, positions, sizeof (float) * 4 * (size_t) count);
    else
        evaluateRun (partnerCurves, depths, partnerPositions, count, partnered, wide);
    return true;
}

__attribute__ ((always_inline)) inline bool LayerQuad::prepareLanes (Float4 keys, Float4 depths, Float4 zoneFrequencies,
                                                                     Lanes& l, const Float4* ahead) noexcept
{
    const __m128 zero = _mm_setzero_ps();
    const int playable = playableLanes (depths, zoneFrequencies);
    if (playable == 0 || model == nullptr || model->zoneCount < 1)
        return false;

    // the zone of each lane's key
    const __m128 key = clampedKeys (keys);
    // (curves read ahead: their run already looked up the zones, which hold for the whole run)
    if (ahead == nullptr)
        lookUpZones (_mm_cvttps_epi32 (key), playable);
    l.alive = playable & keyHasZone;
    if (l.alive == 0)
        return false;

    // the crossfade towards the next zone across the zone's keys
    // (a zone of no keys steps by 0 and does not fade)
    l.mix = _mm_max_ps (_mm_mul_ps (_mm_sub_ps (key, _mm_load_ps (startKey)), _mm_load_ps (keyStep)), zero);
    l.phase = Float4::load (phase);
    l.positions = ahead != nullptr ? ahead[0] : evaluateCurves (primaryCurves, depths, l.alive);

    // the last zone is its own partner: the crossfade would mix it with itself
    l.fading = l.alive & _mm_movemask_ps (_mm_load_ps (reinterpret_cast<const float*> (hasPartner)))
             & ~_mm_movemask_ps (_mm_cmpeq_ps (l.mix.v, zero));
    if (l.fading == 0)
        return true;
    if (ahead != nullptr)
    {
        l.partnerPositions = ahead[1];
        return true;
    }

    // zones mostly share one curve shape: where the partner's kept segment is the primary's to the
    // bit, so is its value
    const bool shared = (l.fading & ~sharedCurveLanes()) == 0;
    l.partnerPositions = shared ? l.positions : evaluateCurves (partnerCurves, depths, l.fading);
    return true;
}

__attribute__ ((always_inline)) inline Float4 LayerQuad::finishLanes (const Lanes& l, Float4 result, Float4 partner,
                                                                      Float4 phaseSteps) noexcept
{
    if (l.fading != 0)
        result = select (laneMask (l.fading), (result * (1.0f - l.mix) + partner * l.mix).v, result.v);
    advancePhases (phaseSteps, l.alive);
    return _mm_and_ps (laneMask (l.alive), result.v);
}
