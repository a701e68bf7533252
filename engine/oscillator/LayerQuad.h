#pragma once

#include "engine/dsp/Float4.h"
#include "engine/envelope/SegmentLanes.h"
#include "engine/model/AudioModel.h"

#include <cstdint>

class WavetableOscillator;

/*  The voice's four layer oscillators read side by side, one layer per vector lane.

    A layer's sample: the zone of its key; that zone's bucket curve maps the depth to a position;
    the two waves around the position are interpolated at the layer's phase and mixed by the
    position's fraction; between zones the same is done in the next zone and crossfaded by the key's
    place in its zone. The lookups that change rarely (a key's zone, a position's curve segment, the
    wave pair around a position) are made per lane and kept from sample to sample; all the
    arithmetic runs on the four lanes at once, and a lane needs only its sample loads (one 32-bit
    load per wave for the two neighbouring samples; at a cycle's start the pair is the lane's own, see
    WaveSide). Where a zone and its partner hold the same curve segment, the partner's position is the
    zone's.

    Every lane performs the operations of WavetableOscillator::renderCurvedAtKey in the same order,
    so on the baseline path a layer sounds the same to the bit whichever way it is read (the AVX2
    twin fuses multiply-adds and reads a fading lane's two zones in one pass of eight lanes: the same
    within float rounding). What is kept points into the model: begin() drops it, and the model
    changes only between blocks. Audio thread only. */
class LayerQuad
{
public:
    LayerQuad() noexcept;

    /** Takes the phases of the first `layerCount` oscillators and forgets everything kept. */
    void begin (WavetableOscillator* oscillators, int layerCount, const AudioModel* model, float normalise) noexcept;
    /** One sample of the four layers (0 in lanes beyond the layer count), advancing their phases. */
    veltora::Float4 render (veltora::Float4 keys, veltora::Float4 depths, veltora::Float4 zoneFrequencies,
                            veltora::Float4 phaseSteps) noexcept;
    /** render on the AVX2 path (see VectorPath): the same operations, multiply-adds fused. */
    veltora::Float4 renderWide (veltora::Float4 keys, veltora::Float4 depths, veltora::Float4 zoneFrequencies,
                                veltora::Float4 phaseSteps) noexcept;
    /** Before reading a run of `count` samples (their keys, depths and zone frequencies four per
        sample, as render takes them): evaluates the zone curves of the whole run into `positions` and
        `partnerPositions` (four per sample) and returns true, or returns false when a lane's key moves
        into another zone within the run (its reads then evaluate the curves themselves). */
    bool curvesAhead (const float* keys, const float* depths, const float* zoneFrequencies, int count,
                      float* positions, float* partnerPositions) noexcept;
    /** render of a sample whose curves curvesAhead evaluated. */
    veltora::Float4 renderAhead (veltora::Float4 keys, veltora::Float4 depths, veltora::Float4 zoneFrequencies,
                                 veltora::Float4 phaseSteps, veltora::Float4 positions, veltora::Float4 partnerPositions) noexcept;
    /** curvesAhead on the AVX2 path, two samples per step. */
    bool curvesAheadWide (const float* keys, const float* depths, const float* zoneFrequencies, int count,
                          float* positions, float* partnerPositions) noexcept;
    /** renderWide of a sample whose curves curvesAheadWide evaluated. */
    veltora::Float4 renderWideAhead (veltora::Float4 keys, veltora::Float4 depths, veltora::Float4 zoneFrequencies,
                                     veltora::Float4 phaseSteps, veltora::Float4 positions,
                                     veltora::Float4 partnerPositions) noexcept;
    /** Hands the phases back to the oscillators. */
    void end() noexcept;

private:
    /** One wave per lane: its samples and how its cycle is read. A read takes the sample before its
        position and the one at it in one 32-bit load; at the cycle's first sample the one before is
        the cycle's last, so each lane keeps that pair (as the load would see it) and the read takes
        it in place of the load, without a branch. */
    struct WaveSide
    {
        const int16_t* samples[4] {};   // at least two readable samples (silent lanes: zeros)
        alignas (16) float length[4], last[4];
        alignas (16) float gain[4];         // the wave's level reciprocal with the 16-bit scale
        alignas (16) int32_t startPair[4];  // the cycle's last sample (low half) and its first

        void silence (int lane) noexcept;
        void take (int lane, const Wave& w, float normalise) noexcept;
        void copyLane (const WaveSide& from, int lane) noexcept;
    };

    /** One zone per lane, read between the two waves kept for its position. */
    struct WaveLanes
    {
        alignas (16) int32_t index[4] {};
        int stale = 0xf;   // lanes whose zone changed: refilled at their next read
        int unlike = 0;    // lanes whose two waves differ in cycle length or sample count
        WaveSide waveA, waveB;
        alignas (16) int32_t single[4], empty[4];

        void forget() noexcept;
        /** The lane reads silence until its next refill. */
        void silence (int lane) noexcept;
        void markStale (int lane) noexcept { stale |= 1 << lane; }
        /** Takes the wave pair at waveIndex of zone z; `sameZone`: the lane's kept pair is of z. */
        void refill (int lane, const Marlune::Bucket* z, int waveIndex, bool sameZone, float normalise) noexcept;
        veltora::Float4 read (const Marlune::Bucket* const* zones, veltora::Float4 countLess1, veltora::Float4 x,
                              veltora::Float4 phase, float normalise, int lanes) noexcept;
    };

    /** What one sample's lanes share between the zone lookups and the wave reads. */
    struct Lanes
    {
        int alive = 0, fading = 0;   // lanes that sound; of those, lanes that fade towards the next zone
        veltora::Float4 mix, phase, positions, partnerPositions;
    };
    /** The lanes' zones, crossfades and positions; false when no lane sounds (nothing advances).
        `ahead`: the positions and partner positions from curvesAhead (or its AVX2 twin), or null. */
    bool prepareLanes (veltora::Float4 keys, veltora::Float4 depths, veltora::Float4 zoneFrequencies, Lanes& l,
                       const veltora::Float4* ahead) noexcept;
    veltora::Float4 renderWith (veltora::Float4 keys, veltora::Float4 depths, veltora::Float4 zoneFrequencies,
                                veltora::Float4 phaseSteps, const veltora::Float4* ahead) noexcept;
    bool curvesAheadWith (const float* keys, const float* depths, const float* zoneFrequencies, int count,
                          float* positions, float* partnerPositions, bool wide) noexcept;
    static void evaluateRun (SegmentLanes& curves, const float* depths, float* values, int count, int lanes, bool wide) noexcept;
    veltora::Float4 renderWideWith (veltora::Float4 keys, veltora::Float4 depths, veltora::Float4 zoneFrequencies,
                                    veltora::Float4 phaseSteps, const veltora::Float4* ahead) noexcept;
    static __m128 clampedKeys (veltora::Float4 keys) noexcept;
    int playableLanes (veltora::Float4 depths, veltora::Float4 zoneFrequencies) const noexcept;
    /** Takes the zones of the playable lanes whose key's whole part moved. */
    void lookUpZones (__m128i keyInts, int playable) noexcept;
    /** The lanes whose partner curve segment is the primary's to the bit (and not stale). */
    int sharedCurveLanes() noexcept;
    /** The crossfade of the two zones' reads, then the phases advance. */
    veltora::Float4 finishLanes (const Lanes& l, veltora::Float4 result, veltora::Float4 partner,
                                 veltora::Float4 phaseSteps) noexcept;
    /** WaveLanes::read of the primary and the partner zones at once, in the eight lanes of the AVX2
        path: the same operations per lane. */
    static void readBoth (WaveLanes& primary, WaveLanes& partner, const Marlune::Bucket* const* primaryZones,
                          const Marlune::Bucket* const* partnerZones, veltora::Float4 primaryCountLess1,
                          veltora::Float4 partnerCountLess1, veltora::Float4 primaryX, veltora::Float4 partnerX,
                          veltora::Float4 phase, float normalise, int primaryLanes, int partnerLanes,
                          veltora::Float4& primaryOut, veltora::Float4& partnerOut) noexcept;
    /** What a lane keeps of the zone its key fell in last. */
    void takeZone (int lane, const Marlune::Bucket* z) noexcept;
    void advancePhases (veltora::Float4 steps, int lanes) noexcept;
    static veltora::Float4 evaluateCurves (SegmentLanes& curves, veltora::Float4 depths, int lanes) noexcept;

    WavetableOscillator* oscillators = nullptr;
    const AudioModel* model = nullptr;
    int layerCount = 0;
    float normalise = 0.0f;
    alignas (16) float phase[4] {};

    const Marlune::Bucket* zoneOf[4] {};
    const Marlune::Bucket* partnerOf[4] {};
    alignas (16) float startKey[4] {}, keyStep[4] {}, countLess1[4] {}, partnerCountLess1[4] {};
    alignas (16) int32_t hasPartner[4] {};
    alignas (16) int32_t keptKey[4] { -1, -1, -1, -1 };   // the whole key each lane looked up last
    int keyHasZone = 0;                                   // lanes whose kept key has a zone
    SegmentLanes primaryCurves, partnerCurves;
    int sharedCurves = 0;   // lanes whose partner curve segment is the primary's (as last compared)
    uint32_t primaryTakenSeen = 0, partnerTakenSeen = 0;
    WaveLanes primaryWaves, partnerWaves;
};
