#pragma once

// The model page of a real editor over a real processor, for the tests of the import road: the
// processor's posted calls are run by the test, as the message loop would.

#include "tests/editor/EditorTestFixture.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/PostedCalls.h"

struct ImportPageFixture : EditorFixture
{
    PostedCalls posted;

    void SetUp() override
    {
        EditorFixture::SetUp();
        posted.install (*processor);
        processor->prepareToPlay (44100.0, 256);
        processor->modelHasUnsavedChanges = false;
        MouseDriver (child ("model-editor button")).click (5, 5);
    }

    SampleEditView& page() { return editor->getModelEditorPage(); }
    AudioModel& model() { return processor->getAudioModel(); }

    void choose (int mode)
    {
        page().getImporter().selectMode (mode);
        MouseDriver (page().getImporter().getOkButton()).click (5, 5);
    }

    bool importEnds()
    {
        return posted.runUntil ([this] { return ! processor->isImporting() && ! page().getActivityDialog().isShown(); });
    }

    void expectAudioRunning()
    {
        EXPECT_FALSE (processor->isSuspended());
        EXPECT_EQ (processor->getProcessingSuspender().getDepth(), 0);
    }
};
