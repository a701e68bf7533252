#include "modeleditor/SystemDropTarget.h"
#include "tests/support/CraftedRecordings.h"
#include "tests/support/ToneFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    struct Recorder : SystemDropTarget::Delegate
    {
        void audioFileDropped (const juce::String& path) override { dropped.add (path); }
        void browseForAudioFile() override {}
        void firstOfSeveralFilesDropped (const juce::String& path) override { firstOfSeveral.add (path); }
        juce::StringArray dropped, firstOfSeveral;
    };
}

// The host asks about a dragged file on its UI thread: a fifo or a folder named like a recording is
// never opened (opening a fifo blocks until someone writes to it, and the host with it).
TEST (SystemDropTarget, OnlyRegularFilesAFormatOpensAreTakenAndNoneBlocks)
{
    const crafted::Recordings recordings;
    const auto tone = crafted::writeWav (recordings.temp.folder.getChildFile ("good.wav"),
                                         crafted::sine (440.0, 44100.0, 0.2), 44100.0);
    SystemDropTarget target;
    Recorder recorder;
    target.setup ({}, {}, &recorder);

    for (const auto& r : recordings.all)
    {
        SCOPED_TRACE (r.name);
        bool interested = true;
        ASSERT_TRUE (recordings.runsWithoutBlocking ([&] { interested = target.isInterestedInFileDrag ({ r.file.getFullPathName() }); }));
        EXPECT_EQ (interested, crafted::headerOpens (r.failure));
    }

    juce::StringArray dropped;
    for (const auto& r : recordings.all)
        if (! crafted::headerOpens (r.failure))
            dropped.add (r.file.getFullPathName());
    ASSERT_TRUE (recordings.runsWithoutBlocking ([&] { target.filesDropped (dropped, 5, 5); }));
    EXPECT_TRUE (recorder.dropped.isEmpty() && recorder.firstOfSeveral.isEmpty()) << "nothing readable, nothing taken";

    dropped.add (tone.getFullPathName());
    ASSERT_TRUE (recordings.runsWithoutBlocking ([&] { target.filesDropped (dropped, 5, 5); }));
    EXPECT_EQ (recorder.firstOfSeveral, juce::StringArray (tone.getFullPathName()));
}

// The highlight outlives a leave or a drop by the reset delay: the area's own timer resets it once,
// and a drag that comes back before then keeps it.
TEST (SystemDropTarget, TheHighlightIsResetByItsOwnTimerAfterALeaveOrADrop)
{
    Recorder recorder;
    const juce::StringArray tone { toneFile().getFullPathName() };
    const struct
    {
        const char* name;
        std::function<void (SystemDropTarget&)> end;
    } ends[] = {
        { "leave", [&] (SystemDropTarget& t) { t.fileDragExit (tone); } },
        { "drop of a recording", [&] (SystemDropTarget& t) { t.filesDropped (tone, 5, 5); } },
        { "drop of nothing readable", [] (SystemDropTarget& t) { t.filesDropped ({ "/no/such/file.wav" }, 5, 5); } },
    };
    for (const auto& e : ends)
    {
        SCOPED_TRACE (e.name);
        SystemDropTarget target;
        target.setup ({}, {}, &recorder);
        target.fileDragEnter (tone, 5, 5);
        EXPECT_FALSE (target.isTimerRunning());

        e.end (target);
        EXPECT_TRUE (target.isDragHovering());
        ASSERT_TRUE (target.isTimerRunning());
        EXPECT_EQ (target.getTimerInterval(), SystemDropTarget::hoverResetDelayMs);

        static_cast<juce::Timer&> (target).timerCallback();
        EXPECT_FALSE (target.isDragHovering());
        EXPECT_FALSE (target.isTimerRunning()) << "one reset, not one every 100 ms";

        target.fileDragEnter (tone, 5, 5);
        e.end (target);
        target.fileDragEnter (tone, 5, 5);
        EXPECT_TRUE (target.isDragHovering());
        EXPECT_FALSE (target.isTimerRunning()) << "a drag back in keeps its highlight";
    }
}
