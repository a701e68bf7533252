#include "tests/editor/EditorTestFixture.h"

#include "tests/support/NotesOnAudioThread.h"

#include "engine/params/ParameterTable.h"

// A host opens and closes the window whenever the user wants, while its audio thread keeps
// rendering: every window must come and go without a leak, a crash or a data race (this test is the
// one to run under the address and thread sanitizers).
TEST_F (EditorFixture, OpensAndClosesAHundredTimesWhileAudioRenders)
{
    editor.reset();
    constexpr int blockSize = 256;
    processor->setPlayConfigDetails (0, 2, 44100.0, blockSize);
    processor->prepareToPlay (44100.0, blockSize);

    // a note starts every 16 blocks and stops 8 blocks later, so voices come and go
    NotesOnAudioThread audio (*processor, blockSize, 16);

    for (int i = 0; i < 100; ++i)
    {
        openEditor();
        for (int tick = 0; tick < 4; ++tick)
        {
            editor->timerCallback();
            // a knob turned from the window, and a refresh as after a state change
            editor->parameterChanged (nullptr, veltora::ParameterTable::filterFrequency, (float) (i % 10) / 10.0f);
            if (tick == 2)
                editor->changeListenerCallback (processor.get());
        }
        editor.reset();
        EXPECT_FALSE ((bool) processor->onSoundModelChanged);
    }

    // the audio thread really ran alongside
    audio.waitForBlocks (32);
}
