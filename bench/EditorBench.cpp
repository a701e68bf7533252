#include "engine/processor/MarluneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

// Opening the window: from creating the editor to its first whole frame, painted into an image as a
// shown window's first paint draws it. It reads the installed asset archive (run the main job first)
// and wants a display (xvfb-run). A host's own window adds its mapping time on top.
static void editorOpening (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    MarluneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // the first opening in a process also loads what later windows share (the archive, the typefaces)
    double first = -1.0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        const auto frame = editor->createComponentSnapshot (editor->getLocalBounds());
        benchmark::DoNotOptimize (frame.getPixelAt (frame.getWidth() / 2, frame.getHeight() / 2));
        if (first < 0.0)
            first = juce::Time::getMillisecondCounterHiRes() - start;
    }
    state.counters["first_ms"] = first;
}
BENCHMARK (editorOpening)->Unit (benchmark::kMillisecond)->Iterations (5);
