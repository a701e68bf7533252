// libFuzzer target: any bytes given to the sound-model reader, which must refuse or take them whole.

#include "engine/model/AudioModel.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static AudioModel model;
    if (model.readFromMemory (data, size))
    {
        // a model that was accepted is written back out, touching every part it holds
        juce::MemoryOutputStream out;
        model.writeToStream (out);
    }
    return 0;
}
