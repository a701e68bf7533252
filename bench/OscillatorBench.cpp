#include "engine/oscillator/WavetableOscillator.h"
#include "engine/storage/BinaryData.h"

#include <benchmark/benchmark.h>

// One voice layer's oscillator: nanoseconds per sample, depth and pitch moving. Argument 0 plays
// the default model (one zone); 1 spreads its waves over four zones so every sample crossfades.
static void oscillatorRenderCurved (benchmark::State& state)
{
    AudioModel model;
    int size = 0;
    const char* data = BinaryData::getNamedResource ("Init_vemodel", size);
    model.readFromMemory (data, (size_t) size);
    if (state.range (0) == 1)
    {
        for (int b : { 7, 19, 43 })
            for (int i = 0; i < model.buckets[31].numWaves; ++i)
                model.buckets[b].addWave (model.buckets[31].waves[i]); // shared, owned by the model once
        model.updateZones();
    }

    WavetableOscillator osc;
    osc.setModel (&model);
    osc.prepareForPreview (48000.0f);

    float depth = 0.0f, hz = 200.0f;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < 512; ++i)
        {
            depth = depth >= 0.999f ? 0.0f : depth + 0.0001f;
            sum += osc.renderCurved (depth, hz, hz, 0.3f);
        }
        hz = hz > 2000.0f ? 200.0f : hz * 1.01f;
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (oscillatorRenderCurved)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
