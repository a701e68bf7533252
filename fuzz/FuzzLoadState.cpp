// libFuzzer target: any bytes given to the host state reader, in both of its forms.

#include "engine/processor/MarluneAudioProcessor.h"

#include <juce_events/juce_events.h>

namespace
{
    struct Fixture
    {
        juce::ScopedJuceInitialiser_GUI juce;
        juce::TemporaryFile tempRoot;
        std::unique_ptr<MarluneAudioProcessor> processor;

        Fixture()
        {
            tempRoot.getFile().createDirectory();
            processor = std::make_unique<MarluneAudioProcessor> (tempRoot.getFile());
        }
        ~Fixture()
        {
            processor.reset();
            tempRoot.getFile().deleteRecursively();
        }
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Fixture fixture;
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;
    fixture.processor->loadState (data, (int) size, (size & 1) != 0);
    return 0;
}
