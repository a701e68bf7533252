#include "editor/FilterResponseView.h"
#include "editor/MatrixView.h"
#include "editor/SignalIndicator.h"
#include "editor/VUMeter.h"
#include "editor/VoicesSwitches.h"
#include "support/EffectsOnProcessor.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using veltora::ParameterTable::Index;

// The panels edit and read engine state while audio renders on its own thread: matrix drags,
// layer switches, the equaliser curve (with the equaliser switched on and off under it) and the
// meters. Run under ThreadSanitizer this shows the views share nothing with the audio thread but
// whole atomic values; in any build it shows the audio stays finite.
TEST (PanelThreads, PanelsEditWhileAudioRenders)
{
    EffectsOnProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    auto& synth = processor.getSynth();

    MatrixView matrix;
    matrix.setup (&synth.getModulationMatrix(), &synth.getLfoModulationMatrix(), nullptr);
    matrix.setBounds (0, 0, 162, 260);
    VoicesSwitches switches;
    switches.setup (nullptr, &synth);
    switches.setBounds (0, 0, 110, 75);
    FilterResponseView curve;
    curve.setup (&processor, {});
    curve.setBounds (0, 0, 200, 80);
    VUMeter meter;
    SignalIndicator lamp;

    std::atomic<bool> stop { false }, finite { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        for (int block = 0; ! stop.load(); ++block)
        {
            juce::MidiBuffer midi;
            if (block % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block / 40 % 24, (juce::uint8) 100), 0);
            if (block % 40 == 30)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite.store (false);
        }
    });

    MouseDriver matrixMouse (matrix);
    for (int round = 0; round < 60; ++round)
    {
        const float x = 13.0f + 24.0f * (float) (round % 4), y = 61.0f + 24.0f * (float) (round % 8);
        matrixMouse.press (x, y);
        matrixMouse.drag (x, y - 30.0f);
        matrixMouse.release (x, y - 30.0f);
        if (round % 7 == 0)
            matrixMouse.doubleClick (x, y);

        MouseDriver (switches.getSwitches()[round % 4]).click (12.0f, 12.0f);
        processor.setEqOff (round % 10 < 5);
        processor.getParameterObject (Index::eqPeak1Gain)->setValue ((float) (round % 11) / 10.0f);
        renderComponent (curve);
        renderComponent (matrix);

        meter.takePeaks (processor.readAndClearMeter (MarluneAudioProcessor::outputLeft),
                         processor.readAndClearMeter (MarluneAudioProcessor::outputRight));
        lamp.setLevel (processor.readAndClearMeter (MarluneAudioProcessor::reverbReturn));
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    stop.store (true);
    audio.join();
    EXPECT_TRUE (finite.load());
    processor.stopAllSound();
}
