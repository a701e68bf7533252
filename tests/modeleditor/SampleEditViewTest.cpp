#include "tests/editor/EditorTestFixture.h"
#include "tests/modeleditor/ModelPageRig.h"

#include "engine/operations/ModelOperations.h"

using modelpage::PageRig;

namespace
{
    const auto rightButton = juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::popupMenuClickModifier;

    struct ModelPage : PageRig
    {
        void rightClickPadAndDelete (int bucketIndex)
        {
            MouseDriver mouse (row());
            mouse.press (rowX (bucketIndex), 120.0f, rightButton);
            mouse.release (rowX (bucketIndex), 120.0f, rightButton);
            if (row().getContextMenu().isShown())
                MouseDriver (*row().getContextMenu().getItem (0)).click (5, 5);
        }

        /** The loudest sample of a note, after the tails of earlier notes died away. */
        float renderNote (int midiNote, int blocks)
        {
            processor.requestEffectResets();
            juce::MidiBuffer midi;
            for (int b = 0; b < 60; ++b)
                processor.processBlock (buffer, midi);
            midi.addEvent (juce::MidiMessage::noteOn (1, midiNote, (juce::uint8) 110), 0);
            float peak = 0.0f;
            for (int b = 0; b < blocks; ++b)
            {
                processor.processBlock (buffer, midi);
                midi.clear();
                peak = juce::jmax (peak, buffer.getMagnitude (0, 0, buffer.getNumSamples()));
            }
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            processor.processBlock (buffer, midi);
            processor.stopAllSound();
            return peak;
        }
    };

    void dismissDialog (SampleEditView& page)
    {
        if (auto* button = page.getDialog().getOptionButton (0))
            MouseDriver (*button).click (5, 5);
    }
}

//==================================================================================================
// in the plug-in window

TEST_F (EditorFixture, ModelPageOpensOverTheWindowAndReturns)
{
    auto& page = editor->getModelEditorPage();
    MouseDriver (child ("model-editor button")).click (5, 5);
    ASSERT_TRUE (page.isShown());
    EXPECT_EQ (page.getParentComponent(), editor.get());
    EXPECT_EQ (page.getBounds(), editor->getLocalBounds());
    EXPECT_EQ (processor->getModelEditorPage(), 1);

    // a saved model: straight back
    processor->modelHasUnsavedChanges = false;
    MouseDriver (page.getSynthButton()).click (5, 5);
    EXPECT_FALSE (page.isShown());
    EXPECT_EQ (processor->getModelEditorPage(), 0);

    // an unsaved factory model is offered to be saved elsewhere, reverted or kept
    MouseDriver (child ("model-editor button")).click (5, 5);
    page.setModelSaved (false);
    MouseDriver (page.getSynthButton()).click (5, 5);
    ASSERT_TRUE (page.getDialog().isShown());
    ASSERT_EQ (page.getDialog().getNumOptionButtons(), 3);
    EXPECT_EQ (page.getDialog().getOptionButton (0)->getLabel().getText(), "Save As");
    EXPECT_TRUE (page.isShown());
    MouseDriver (*page.getDialog().getOptionButton (2)).click (5, 5); // "Skip"
    EXPECT_FALSE (page.isShown());
    EXPECT_TRUE (processor->modelHasUnsavedChanges);
    EXPECT_TRUE (editor->getUnsavedBadge().isVisible());

    // the window built anew opens on the page it was left on
    MouseDriver (child ("model-editor button")).click (5, 5);
    reopenEditor();
    EXPECT_TRUE (editor->getModelEditorPage().isShown());
}

TEST_F (EditorFixture, ModelPageSavesAUserModelBeforeLeaving)
{
    const auto file = productFolder().getChildFile ("User Models/Edited.vemodel");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (processor->getAudioModel().writeToStream (*file.createOutputStream()));
    ASSERT_TRUE (processor->loadModelFile (file, MarluneAudioProcessor::userModel));

    auto& page = editor->getModelEditorPage();
    MouseDriver (child ("model-editor button")).click (5, 5);
    EXPECT_FALSE (page.getSaveButton().isButtonEnabled());
    page.setModelSaved (false);
    EXPECT_TRUE (page.getSaveButton().isButtonEnabled());

    MouseDriver (page.getSynthButton()).click (5, 5);
    ASSERT_EQ (page.getDialog().getNumOptionButtons(), 4);
    EXPECT_EQ (page.getDialog().getOptionButton (0)->getLabel().getText(), "Save");
    file.deleteFile();
    MouseDriver (*page.getDialog().getOptionButton (0)).click (5, 5);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (processor->modelHasUnsavedChanges);
    EXPECT_FALSE (page.isShown());
    file.deleteFile();
}

TEST_F (EditorFixture, SaveButtonStaysOffForFactoryModelsAndAsksUnnamedOnesForAName)
{
    auto& page = editor->getModelEditorPage();
    processor->setModelReference (MarluneAudioProcessor::factoryModel, "Init.vemodel");
    page.setModelSaved (false);
    EXPECT_FALSE (page.getSaveButton().isButtonEnabled());

    // an unnamed model's "Save" opens the save-as browser
    processor->setModelReference (MarluneAudioProcessor::userModel, "Mine.vemodel");
    processor->modelHasFile = false;
    page.setModelSaved (false);
    EXPECT_TRUE (page.getSaveButton().isButtonEnabled());
    processor->modelHasFile = true;
    page.setModelSaved (false);
    EXPECT_TRUE (page.getSaveButton().isButtonEnabled());
    page.setModelSaved (true);
    EXPECT_FALSE (page.getSaveButton().isButtonEnabled());
}

// A model never saved and then changed: Import Audio asks to save it first, and "Save" opens the
// browser on the empty "User Models" folder. Its captions are pictures; each must keep the shape of
// its lettering in the box it is drawn into, not be squeezed to a smudge.
TEST_F (EditorFixture, SavingAnUnnamedModelBeforeAnImportShowsTheBrowsersCaptionsWhole)
{
    auto& page = editor->getModelEditorPage();
    // a product folder without user models, whatever other tests of this run saved
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("veltora-unnamed", "");
    page.getSaveAsBrowser().setProductFolder (folder);
    MouseDriver (child ("model-editor button")).click (5, 5);
    processor->modelHasFile = false;
    page.setModelSaved (false);
    page.browseForAudioFile();
    auto& question = page.getImportQuestion();
    ASSERT_TRUE (question.isShown());
    MouseDriver (*question.getOptionButton (0)).click (5, 5); // "Save"
    auto& browser = page.getSaveAsBrowser();
    ASSERT_TRUE (browser.isShown());
    EXPECT_EQ (browser.getNameField().getText(), "Unnamed.vemodel");

    // the light lettering's extent in a box of the browser drawn at twice the size
    const auto picture = renderComponent (browser, 2.0f);
    const auto lettering = [&picture] (juce::Rectangle<int> box)
    {
        juce::Rectangle<int> ink;
        for (int y = 2 * box.getY(); y < 2 * box.getBottom(); ++y)
            for (int x = 2 * box.getX(); x < 2 * box.getRight(); ++x)
            {
                const auto p = pixelAt (picture, x, y);
                if (juce::jmin (p.getRed(), p.getGreen(), p.getBlue()) > 0x90)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
            }
        return ink.toFloat() / 2.0f;
    };
    const int h = browser.getHeight();
    // "NAME" in its 28 x 8 box on the name panel: a word, wider than high
    const auto name = lettering ({ 27, h - 40, 28, 8 });
    EXPECT_GE (name.getWidth(), 14.0f) << name.toString();
    EXPECT_GE (name.getWidth(), 2.5f * name.getHeight()) << name.toString();
    // "EMPTY FOLDER" across the empty column, as tall as text that reads
    const auto empty = lettering (browser.getFileBrowser().getBounds());
    EXPECT_GE (empty.getHeight(), 5.0f) << empty.toString();
    EXPECT_LE (empty.getWidth(), 24.0f * empty.getHeight()) << empty.toString();
    folder.deleteRecursively();
}

//==================================================================================================
// the page on a processor of its own

TEST_F (ModelPage, ShownZoneFollowsItsBucketThroughUndoAndRedo)
{
    // empty A, select B, undo: the editor must show B's list, bucket and curve together
    showBucket (20);
    editor().removeWaves (nullptr, editor().getZone(), 0, bucket (20).numWaves - 1);
    ASSERT_EQ (editor().getZone(), nullptr);
    showBucket (30);
    undo().undo();

    auto* zoneB = modelpage::zoneOfBucket (model(), 30);
    EXPECT_EQ (editor().getZone(), zoneB);
    EXPECT_EQ (editor().getBucket(), &bucket (30));
    EXPECT_EQ (editor().getCurve(), model().curves[30]);
    EXPECT_EQ (waveList().getList(), zoneB);
    EXPECT_EQ (row().getFirstSelectedZone(), zoneB);

    // and the next edit lands on B
    const auto a = modelpage::snapshot (bucket (20));
    editor().reverseWaves (nullptr, editor().getZone(), 0, 3);
    EXPECT_EQ (modelpage::snapshot (bucket (20)), a);
    EXPECT_EQ (undo().getUndoName(), "Reverse wavetables");

    // a redo elsewhere keeps the shown zone
    undo().undo();
    showBucket (20);
    undo().redo();
    EXPECT_EQ (bucket (30).numWaves, 10);
    EXPECT_EQ (editor().getBucket(), &bucket (20));
    EXPECT_EQ (editor().getZone(), modelpage::zoneOfBucket (model(), 20));
}

TEST_F (ModelPage, NormaliseThenAnEditThenTwoUndosGiveBackTheExactGains)
{
    showBucket (10);
    const auto gains = modelpage::gains (bucket (10));
    editor().getSlider (BucketEditView::normalisePanel).setValue (0.3f);
    editor().applyPanel (BucketEditView::normalisePanel);
    ASSERT_NE (modelpage::gains (bucket (10)), gains);

    editor().removeWaves (nullptr, editor().getZone(), 2, 4);
    undo().undo();
    undo().undo();
    EXPECT_EQ (modelpage::gains (bucket (10)), gains);

    // boosting the whole model comes back exactly too
    const auto all20 = modelpage::gains (bucket (20));
    MouseDriver (page.getBoostButton()).click (5, 5);
    EXPECT_EQ (undo().getUndoName(), "Normalise All Buckets");
    ASSERT_NE (modelpage::gains (bucket (20)), all20);
    undo().undo();
    EXPECT_EQ (modelpage::gains (bucket (20)), all20);
    EXPECT_EQ (modelpage::gains (bucket (10)), gains);
}

TEST_F (ModelPage, UndoButtonsFollowTheHistoryOfFiveEdits)
{
    showBucket (10);
    EXPECT_FALSE (page.getUndoButton().isButtonEnabled());
    EXPECT_FALSE (page.getRedoButton().isButtonEnabled());
    for (int i = 0; i < 6; ++i)
        editor().reverseWaves (nullptr, editor().getZone(), 0, 1 + i);
    int undos = 0;
    while (page.getUndoButton().isButtonEnabled())
    {
        MouseDriver (page.getUndoButton()).click (5, 5);
        ++undos;
    }
    EXPECT_EQ (undos, 5);
    EXPECT_TRUE (page.getRedoButton().isButtonEnabled());
    editor().reverseWaves (nullptr, editor().getZone(), 0, 1);
    EXPECT_FALSE (page.getRedoButton().isButtonEnabled());
}

TEST_F (ModelPage, ZonesAreRebuiltAfterEveryChangeAndTheNextNotePlaysThem)
{
    // bucket 40 holds silent cycles; a note in the middle of its zone (key 62) is silent until the
    // zone is removed, and silent again after the removal is undone
    const veltora::VoiceLayer oneLayer[4] { { 1.0f, 1.0f, 1.0f }, {}, {}, {} };
    processor.getSynth().setVoiceLayers (oneLayer, 1);
    modeltest::fillBucket (model(), 40, 6, 16, 1.0f, 0.0f);
    model().updateZones();
    page.refreshBuckets();
    EXPECT_LT (renderNote (100, 20), 1e-4f);

    rightClickPadAndDelete (40);
    EXPECT_EQ (bucket (40).numWaves, 0);
    EXPECT_EQ (model().rebuildZones (false), model().zoneCount);
    EXPECT_EQ (model().zoneForKey[62], modelpage::zoneOfBucket (model(), 30));
    EXPECT_GT (renderNote (100, 20), 0.01f);

    undo().undo();
    EXPECT_EQ (model().zoneForKey[62], modelpage::zoneOfBucket (model(), 40));
    EXPECT_LT (renderNote (100, 20), 1e-4f);
}

TEST_F (ModelPage, ALinkedZoneFromAModelFileIsLeftWholeAndTheUserIsTold)
{
    // buckets 20 and 21 saved as one zone
    modeltest::fillBucket (model(), 21, 4);
    bucket (20).linkedToNext = 1;
    juce::MemoryOutputStream file;
    ASSERT_TRUE (model().writeToStream (file));
    ASSERT_TRUE (model().readFromMemory (file.getData(), file.getDataSize()));
    page.reset();

    auto* linked = modelpage::zoneOfBucket (model(), 21);
    ASSERT_NE (linked, nullptr);
    ASSERT_EQ (linked->mergedCount, 1);
    const auto before20 = modelpage::snapshot (bucket (20));
    const auto before21 = modelpage::snapshot (bucket (21));
    const auto before30 = modelpage::snapshot (bucket (30));

    const auto expectRefused = [&] (const char* what)
    {
        EXPECT_TRUE (dialogShows ("Zone can't be edited")) << what;
        dismissDialog (page);
        EXPECT_EQ (modelpage::snapshot (bucket (20)), before20) << what;
        EXPECT_EQ (modelpage::snapshot (bucket (21)), before21) << what;
        EXPECT_EQ (modelpage::snapshot (bucket (30)), before30) << what;
        EXPECT_EQ (undo().getCount(), 0) << what;
    };

    showBucket (21);
    ASSERT_EQ (editor().getZone(), linked);
    editor().smoothWaves (nullptr, linked, 8, 13);
    expectRefused ("smooth");
    editor().reverseWaves (nullptr, linked, 8, 13);
    expectRefused ("reverse");
    editor().moveWaves (nullptr, linked, 8, 13, 0);
    expectRefused ("move");
    editor().removeWaves (nullptr, linked, 8, 13);
    expectRefused ("remove");
    editor().applyPanel (BucketEditView::smoothCutsPanel);
    expectRefused ("smooth cuts");
    editor().applyPanel (BucketEditView::cleanUpPanel);
    expectRefused ("clean up");
    rightClickPadAndDelete (21);
    expectRefused ("remove bucket");

    // dragged out of it, and dropped onto it
    showBucket (21);
    selectWaves (9, 12);
    MouseDriver mouse (waveList());
    mouse.press (waveX (9, linked->numWaves), 40.0f);
    auto over30 = waveList().getLocalPoint (&row(), juce::Point<float> (rowX (30), 120.0f));
    mouse.drag (over30.x, over30.y);
    mouse.release (over30.x, over30.y);
    expectRefused ("drop from it");

    showBucket (30);
    selectWaves (0, 2);
    MouseDriver from30 (waveList());
    from30.press (waveX (0, 10), 40.0f);
    auto over21 = waveList().getLocalPoint (&row(), juce::Point<float> (rowX (20) + 3.0f, 120.0f));
    from30.drag (over21.x, over21.y);
    from30.release (over21.x, over21.y);
    expectRefused ("drop onto it");

    // normalising touches only gains, of exactly the zone's waves: that is allowed
    showBucket (21);
    editor().applyPanel (BucketEditView::normalisePanel);
    EXPECT_FALSE (page.getDialog().isShown());
    EXPECT_EQ (undo().getUndoName(), "Normalise bucket");
}
