#include "engine/dsp/SaturatingFilter4.h"

#include "engine/dsp/PortableMaths.h"
#include "engine/dsp/VectorPath.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

namespace veltora
{

SaturatingFilter4::SaturatingFilter4()
{
    // the same points, scale and offset as the framework's lookup-table transform that fills the
    // single filter's table, so that both interpolate between the same numbers
    scaler = (float) (tablePoints - 1) / (tableEnd - tableStart);
    offset = -tableStart * scaler;

    float values[tablePoints + 1];
    for (int i = 0; i < tablePoints; ++i)
        values[i] = portableTanh (juce::jlimit (tableStart, tableEnd,
                                                juce::jmap ((float) i, 0.0f, (float) (tablePoints - 1), tableStart, tableEnd)));
    values[tablePoints] = values[tablePoints - 1];

    for (int i = 0; i < tablePoints; ++i)
        table[i] = { values[i], values[i + 1] - values[i] };
    table[tablePoints] = { values[tablePoints], 0.0f };
}

namespace
{
    /** The settings of four filters, lane k from f[k]. */
    SaturatingFilter4::Settings settingsOf (const SaturatingFilter* const f[4]) noexcept
    {
        const auto perLane = [f] (auto field) { return Float4 (field (*f[0]), field (*f[1]), field (*f[2]), field (*f[3])); };
        SaturatingFilter4::Settings k;
        k.k0 = perLane ([] (const SaturatingFilter& s) { return s.inputDrive; });
        k.k4 = perLane ([] (const SaturatingFilter& s) { return s.feedbackDrive; });
        k.k8 = perLane ([] (const SaturatingFilter& s) { return s.inputGain; });
        k.k12 = perLane ([] (const SaturatingFilter& s) { return s.feedbackGain; });
        k.compensation = perLane ([] (const SaturatingFilter& s) { return s.feedbackCompensation; });
        for (size_t i = 0; i < 5; ++i)
            k.mix[i] = perLane ([i] (const SaturatingFilter& s) { return s.outputMix[i]; });
        return k;
    }
}

void SaturatingFilter4::loadPair (const SaturatingFilter& filter, Pair& pair) noexcept
{
    const SaturatingFilter* const f[4] { &filter, &filter, &filter, &filter };
    pair.settings = settingsOf (f);
    for (size_t i = 0; i < 5; ++i)
        pair.states[i] = Float4 (filter.channelStates[0][i], filter.channelStates[1][i], 0.0f, 0.0f);
}

void SaturatingFilter4::storePair (const Pair& pair, SaturatingFilter& filter) noexcept
{
    for (size_t i = 0; i < 5; ++i)
    {
        filter.channelStates[0][i] = pair.states[i].get (0);
        filter.channelStates[1][i] = pair.states[i].get (1);
    }
}

void SaturatingFilter4::process (SaturatingFilter* const filters[], Frame* const frames[], int numVoices,
                                 int count) noexcept
{
    numVoices = std::clamp (numVoices, 1, maxVoices);
    if (VectorPath::active() == VectorPath::Kind::avx2)
    {
        processWide (filters, frames, numVoices, count);
        return;
    }
    // on the baseline a group's two channels already keep the processor busy: one group after the other
    processLanes (filters, frames, std::min (numVoices, 4), count);
    if (numVoices > 4)
        processLanes (filters + 4, frames + 4, numVoices - 4, count);
}

namespace
{
    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m256 joined (__m128 low, __m128 high) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1);
    }

    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m256 twice (Float4 v) noexcept { return joined (v.v, v.v); }

    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m256 mul (__m256 x, __m256 y) noexcept { return _mm256_mul_ps (x, y); }
    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m256 add (__m256 x, __m256 y) noexcept { return _mm256_add_ps (x, y); }
    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m256 sub (__m256 x, __m256 y) noexcept { return _mm256_sub_ps (x, y); }

    /** Points `first` and `second` of the table, each with its step, in one 64-bit load apiece. */
    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m128 pointPairs (const float* points, int first, int second) noexcept
    {
        return _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (points + 2 * first)),
                             reinterpret_cast<const __m64*> (points + 2 * second));
    }

    /** saturate on eight lanes: tableFraction's clamp and position, then the interpolation between the
        points (`points`: value and step of each point in turn). */
    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline __m256 saturate8 (__m256 v, const float* points, __m256 lowest,
                                                                              __m256 highest, __m256 scale, __m256 shift) noexcept
    {
        const __m256 clamped = _mm256_max_ps (_mm256_min_ps (v, highest), lowest);
        const __m256 index = add (mul (clamped, scale), shift);
        const __m256i whole = _mm256_cvttps_epi32 (index);
        const __m256 fraction = sub (index, _mm256_cvtepi32_ps (whole));
        alignas (32) int i[8];
        _mm256_store_si256 (reinterpret_cast<__m256i*> (i), whole);
        const __m256 low = joined (pointPairs (points, i[0], i[1]), pointPairs (points, i[4], i[5]));
        const __m256 high = joined (pointPairs (points, i[2], i[3]), pointPairs (points, i[6], i[7]));
        const __m256 value = _mm256_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
        const __m256 step = _mm256_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
        return add (value, mul (fraction, step));
    }

    /** The tanh table as the eight-lane saturate reads it. */
    struct WideTable
    {
        const float* points;   // value and step of each point in turn
        float start, end, scaler, offset;
    };

    /** The filters of one or two groups of four voices on the AVX2 path (see processWide). */
    template <int groups>
    VELTORA_AVX2_TWIN __attribute__ ((always_inline)) inline void filterWideGroups (
        const WideTable& t, SaturatingFilter* const filters[], SaturatingFilter4::Frame* const frames[], int numVoices,
        int count) noexcept
    {
        using Frame = SaturatingFilter4::Frame;
        using Settings = SaturatingFilter4::Settings;
        struct Group
        {
            SaturatingFilter* f[4];
            Frame* in[4];
            int lanes;
            __m256 k0, k4, k8, k12, compensation, mix[5], s[5];
        };
        Group group[groups];

        for (int g = 0; g < groups; ++g)
        {
            // idle lanes as in processLanes: the group's lane 0 frames, a state of their own that is dropped
            Group& q = group[g];
            q.lanes = std::clamp (numVoices - 4 * g, 1, 4);
            for (int k = 0; k < 4; ++k)
            {
                const int voice = 4 * g + (k < q.lanes ? k : 0);
                q.f[k] = filters[voice];
                q.in[k] = frames[voice];
            }
            const Settings settings = settingsOf (q.f);
            q.k0 = twice (settings.k0);
            q.k4 = twice (settings.k4);
            q.k8 = twice (settings.k8);
            q.k12 = twice (settings.k12);
            q.compensation = twice (settings.compensation);
            for (size_t i = 0; i < 5; ++i)
            {
                q.mix[i] = twice (settings.mix[i]);
                alignas (32) float lanes[8] {};
                for (int k = 0; k < q.lanes; ++k)
                {
                    lanes[k] = q.f[k]->channelStates[0][i];
                    lanes[k + 4] = q.f[k]->channelStates[1][i];
                }
                q.s[i] = _mm256_load_ps (lanes);
            }
        }

        const __m256 one = _mm256_set1_ps (1.0f), aScale = _mm256_set1_ps (3.0f / 13.0f), bScale = _mm256_set1_ps (10.0f / 13.0f),
                     four = _mm256_set1_ps (4.0f);
        const __m256 lowest = _mm256_set1_ps (t.start), highest = _mm256_set1_ps (t.end);
        const __m256 scale = _mm256_set1_ps (t.scaler), shift = _mm256_set1_ps (t.offset);
        const float* const points = t.points;

        for (int j = 0; j < count; ++j)
            for (int g = 0; g < groups; ++g)
            {
                Group& q = group[g];
                __m128 left = _mm_load_ps (&q.in[0][j].left), right = _mm_load_ps (&q.in[1][j].left),
                       pole = _mm_load_ps (&q.in[2][j].left), resonance = _mm_load_ps (&q.in[3][j].left);
                _MM_TRANSPOSE4_PS (left, right, pole, resonance);

                const __m256 e = joined (pole, pole);
                const __m256 a = mul (sub (one, e), aScale);
                const __m256 b = mul (sub (one, e), bScale);
                const __m256 fourR = mul (four, joined (resonance, resonance));
                const __m256 x = joined (left, right);

                // tickLanes, both channels at once
                __m256 (&s)[5] = q.s;
                const __m256 u = mul (saturate8 (mul (q.k0, x), points, lowest, highest, scale, shift), q.k8);
                const __m256 fed = mul (saturate8 (mul (q.k4, s[4]), points, lowest, highest, scale, shift), q.k12);
                const __m256 n0 = sub (u, mul (fourR, sub (fed, mul (q.compensation, u))));
                const __m256 n1 = add (add (mul (a, s[0]), mul (e, s[1])), mul (b, n0));
                const __m256 n2 = add (add (mul (a, s[1]), mul (e, s[2])), mul (b, n1));
                const __m256 n3 = add (add (mul (a, s[2]), mul (e, s[3])), mul (b, n2));
                const __m256 n4 = add (add (mul (a, s[3]), mul (e, s[4])), mul (b, n3));
                s[0] = n0;
                s[1] = n1;
                s[2] = n2;
                s[3] = n3;
                s[4] = n4;
                const __m256 out = add (add (add (add (mul (q.mix[0], n0), mul (q.mix[1], n1)), mul (q.mix[2], n2)),
                                             mul (q.mix[3], n3)),
                                        mul (q.mix[4], n4));
                left = _mm256_castps256_ps128 (out);
                right = _mm256_extractf128_ps (out, 1);

                _MM_TRANSPOSE4_PS (left, right, pole, resonance);
                // lane 0 last: an idle lane's frame is lane 0's, which must end up holding lane 0's output
                _mm_store_ps (&q.in[3][j].left, resonance);
                _mm_store_ps (&q.in[2][j].left, pole);
                _mm_store_ps (&q.in[1][j].left, right);
                _mm_store_ps (&q.in[0][j].left, left);
            }

        for (const Group& q : group)
            for (size_t i = 0; i < 5; ++i)
            {
                alignas (32) float lanes[8];
                _mm256_store_ps (lanes, q.s[i]);
                for (int k = 0; k < q.lanes; ++k)
                {
                    q.f[k]->channelStates[0][i] = lanes[k];
                    q.f[k]->channelStates[1][i] = lanes[k + 4];
                }
            }
    }
}

/*  On the AVX2 path a group's left and right channels share one vector of eight lanes (left in the
    low half): the recurrence's arithmetic and the output mix run once per sample for both channels
    instead of once per channel. That leaves one chain per group, which waits on itself, so two
    groups (up to eight voices) run with their samples interleaved. Each lane still does the
    operations of tickLanes in their order; only the table lookups stay one per lane. */
VELTORA_AVX2_TWIN void SaturatingFilter4::processWide (SaturatingFilter* const filters[], Frame* const frames[],
                                                       int numVoices, int count) noexcept
{
    static_assert (sizeof (Point) == 2 * sizeof (float));
    const WideTable t { &table[0].value, tableStart, tableEnd, scaler, offset };
    if (numVoices > 4)
        filterWideGroups<2> (t, filters, frames, numVoices, count);
    else
        filterWideGroups<1> (t, filters, frames, numVoices, count);
}

__attribute__ ((always_inline)) inline void SaturatingFilter4::processLanes (SaturatingFilter* const filters[],
                                                                             Frame* const frames[], int numLanes,
                                                                             int count) noexcept
{
    numLanes = std::clamp (numLanes, 1, 4);

    // An idle lane repeats lane 0's input with a state of its own, and nothing of it is kept: its
    // frames are lane 0's, written before lane 0's own (see the stores below), and its state is dropped.
    SaturatingFilter* f[4];
    Frame* in[4];
    for (int k = 0; k < 4; ++k)
    {
        f[k] = filters[k < numLanes ? k : 0];
        in[k] = frames[k < numLanes ? k : 0];
    }

    const Settings k = settingsOf (f);

    Float4 states[2][5];
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < 5; ++i)
        {
            alignas (16) float lanes[4] {};
            for (int k = 0; k < numLanes; ++k)
                lanes[k] = f[k]->channelStates[ch][i];
            states[ch][i] = Float4::load (lanes);
        }

    const Float4 one (1.0f), aScale (3.0f / 13.0f), bScale (10.0f / 13.0f), four (4.0f);

    const auto saturateLanes = [this] (Float4 v) noexcept { return saturate (v); };

    for (int j = 0; j < count; ++j)
    {
        // four frames, one per lane, turned into a vector of lefts, of rights, of poles, of resonances
        __m128 left = _mm_load_ps (&in[0][j].left), right = _mm_load_ps (&in[1][j].left),
               pole = _mm_load_ps (&in[2][j].left), resonance = _mm_load_ps (&in[3][j].left);
        _MM_TRANSPOSE4_PS (left, right, pole, resonance);

        const Float4 e (pole);
        const Float4 a = (one - e) * aScale;
        const Float4 b = (one - e) * bScale;
        const Float4 fourR = four * Float4 (resonance);
        left = tickLanes (left, e, a, b, fourR, states[0], k, saturateLanes).v;
        right = tickLanes (right, e, a, b, fourR, states[1], k, saturateLanes).v;

        _MM_TRANSPOSE4_PS (left, right, pole, resonance);
        // lane 0 last: an idle lane's frame is lane 0's, which must end up holding lane 0's output
        _mm_store_ps (&in[3][j].left, resonance);
        _mm_store_ps (&in[2][j].left, pole);
        _mm_store_ps (&in[1][j].left, right);
        _mm_store_ps (&in[0][j].left, left);
    }

    for (int k = 0; k < numLanes; ++k)
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < 5; ++i)
                f[k]->channelStates[ch][i] = states[ch][i].get (k);
}

} // namespace veltora
