#include "engine/dsp/SaturatingFilter4.h"

#include "engine/dsp/PortableMaths.h"
#include "engine/dsp/VectorPath.h"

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

void SaturatingFilter4::process (SaturatingFilter* const filters[], Frame* const frames[], int numLanes,
                                 int count) noexcept
{
    if (VectorPath::active() == VectorPath::Kind::avx2)
        processWide (filters, frames, numLanes, count);
    else
        processLanes (filters, frames, numLanes, count);
}

VELTORA_AVX2_TWIN void SaturatingFilter4::processWide (SaturatingFilter* const filters[], Frame* const frames[],
                                                       int numLanes, int count) noexcept
{
    processLanes (filters, frames, numLanes, count);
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
