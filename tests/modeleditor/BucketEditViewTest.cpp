/*
 * Tests the bucket editor view on the page rig by driving it the way a user would, through
 * sliders, apply buttons, wave-range calls, curve presets and the audition strip. Each result is
 * compared with the same BucketOperations or ModelOperations call run directly on a deep copy of
 * the bucket. Bucket snapshots are the common yardstick, and the undo history must restore and
 * repeat them exactly. The rig's page counts published changes and records whether the processor
 * was suspended, or a voice existed, at the change, and the tests read those records back.
 */
#include "tests/modeleditor/ModelPageRig.h"

#include "engine/envelope/BreakpointEnvelope.h"
#include "engine/operations/BucketOperations.h"
#include "engine/operations/ModelOperations.h"

using modelpage::PageRig;

namespace
{
    // Fixture that starts every test with bucket 10 shown; SetUp asserts it so each test can rely
    // on editor() editing that bucket.
    struct BucketEditor : PageRig
    {
        void SetUp() override
        {
            PageRig::SetUp();
            showBucket (10);
            ASSERT_EQ (editor().getBucket(), &bucket (10));
        }

        // moveSlider sets the value directly, while apply clicks the panel's button at (4, 4)
        // through the mouse driver, so a disabled button ignores it as a real click would.
        void moveSlider (int panel, float value) { editor().getSlider (panel).setValue (value); }
        void apply (int panel) { MouseDriver (editor().getApplyButton (panel)).click (4, 4); }
    };

    /** What one edit of the bucket editor does to the shown bucket, made the way the user makes it. */
    struct Edit
    {
        const char* name;
        // True when the command is expected to run with the processor suspended; the test then
        // expects no voice at the change, and a voice when it is false.
        bool suspends;
        std::function<void (BucketEditor&)> make;
        /** The same edit on a plain copy of the bucket, with the value the command should use. */
        std::function<void (AudioModel&, Marlune::Bucket&)> expected;
    };

    /** A deep copy of a bucket's waves in a model of its own, to run an operation on for comparison. */
    struct Copy
    {
        // Each wave is cloned, owned by the copy's own model and added to its bucket 10, then
        // zones are updated, so an operation on the copy leaves the page's model untouched.
        explicit Copy (const Marlune::Bucket& from)
        {
            for (int k = 0; k < from.numWaves; ++k)
            {
                auto* w = from.waves[k]->clone();
                model.ownedWaves.add (w);
                model.buckets[10].addWave (w);
            }
            model.updateZones();
        }
        AudioModel model;
        Marlune::Bucket& bucket() { return model.buckets[10]; }
    };
}

TEST_F (BucketEditor, EveryEditChangesTheBucketAndUndoesAndRedoesExactly)
{
    // Expected values follow each panel's law: panel 1 at 0.6 gives 0.01 + 0.6 × 0.39 = 0.244,
    // panel 2 at 1.0 gives 0.2, panel 0 at 0.5 gives 0.55; only normalise is expected to run
    // unsuspended.
    const Edit edits[] = {
        { "Smooth wavetables", true, [] (BucketEditor& t) { t.selectWaves (1, 5); t.editor().smoothWaves (nullptr, t.editor().getZone(), 1, 5); },
          [] (AudioModel&, Marlune::Bucket& b) { BucketOperations::smoothRange (b, 1, 5); } },
        { "Reverse wavetables", true, [] (BucketEditor& t) { t.editor().reverseWaves (nullptr, t.editor().getZone(), 2, 8); },
          [] (AudioModel&, Marlune::Bucket& b) { BucketOperations::reverseWaves (b, 2, 8); } },
        { "Move Wavetables", true, [] (BucketEditor& t) { t.editor().moveWaves (nullptr, t.editor().getZone(), 0, 2, 9); },
          [] (AudioModel&, Marlune::Bucket& b) { BucketOperations::moveWaves (b, 0, 2, 9); } },
        { "Remove wavetables", true, [] (BucketEditor& t) { t.editor().removeWaves (nullptr, t.editor().getZone(), 3, 5); },
          [] (AudioModel& m, Marlune::Bucket& b) {
              // The range is inclusive, so 3..5 is three waves; their pointers are kept before
              // removal so the copy frees the same waves the editor frees.
              std::vector<Wave*> gone (b.waves + 3, b.waves + 6);
              BucketOperations::removeWaves (b, 3, 5);
              ModelOperations::freeWaves (m, gone);
          } },
        { "Smooth cuts", true, [] (BucketEditor& t) { t.moveSlider (1, 0.6f); t.apply (1); },
          [] (AudioModel&, Marlune::Bucket& b) { BucketOperations::smoothCuts (b, 0.01f + 0.6f * 0.39f); } },
        { "Clean bucket", true, [] (BucketEditor& t) { t.moveSlider (2, 1.0f); t.apply (2); },
          [] (AudioModel& m, Marlune::Bucket& b) { ModelOperations::cleanBucket (m, b, 0.01f + 1.0f * 0.19f); } },
        { "Normalise bucket", false, [] (BucketEditor& t) { t.moveSlider (0, 0.5f); t.apply (0); },
          [] (AudioModel&, Marlune::Bucket& b) { BucketOperations::normalise (b, 0.1f + 0.5f * 0.9f); } },
    };

    // Every pass refills the model and clears the history, so each edit starts from the same
    // synthetic bucket and its undo name is the newest entry.
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.name);
        modelpage::fillSyntheticModel (model());
        undo().clear();
        showBucket (10);
        const auto before = modelpage::snapshot (bucket (10));
        Copy copy (bucket (10));
        edit.expected (copy.model, copy.bucket());
        const auto expected = modelpage::snapshot (copy.bucket());
        // An expected snapshot equal to the original would let a command that does nothing pass,
        // so the test stops there.
        ASSERT_NE (expected, before);

        // A playing note gives the editor a voice to keep or suspend, and zeroing the change count
        // lets the next check prove the edit published a change.
        playNote();
        page.changes = 0;
        edit.make (*this);
        ASSERT_EQ (undo().getUndoName(), edit.name);
        EXPECT_EQ (modelpage::snapshot (bucket (10)), expected);
        EXPECT_GT (page.changes, 0);
        EXPECT_EQ (page.suspendedAtChange, edit.suspends);
        EXPECT_EQ (page.voiceAtChange, ! edit.suspends);
        EXPECT_FALSE (processor.isSuspended());
        EXPECT_TRUE (processor.modelHasUnsavedChanges);
        modeltest::expectInvariants (model());

        // a slider moved after the edit does not change what a redo repeats
        moveSlider (0, 0.0f);
        moveSlider (1, 0.0f);
        moveSlider (2, 0.0f);
        // Undo must give back the exact pre-edit snapshot, and redo the exact expected one, even
        // though all three sliders now read 0.
        undo().undo();
        EXPECT_EQ (modelpage::snapshot (bucket (10)), before);
        undo().redo();
        EXPECT_EQ (modelpage::snapshot (bucket (10)), expected);
        modeltest::expectInvariants (model());
    }
}

// For each case the tooltip text must equal the panel law's mapped value as a juce::String, and
// feeding that text back into the engine must reproduce what the editor's apply does.
TEST_F (BucketEditor, TooltipShowsTheValueEachPanelUses)
{
    // slider value -> the value the operation runs with; the tooltip must read the same number
    const struct { int panel; float v; } cases[] = {
        { 0, 1.0f }, { 0, 0.5f }, { 0, 0.0f },
        { 1, 0.25f }, { 1, 0.6f }, { 1, 1.0f },
        { 2, 0.0f }, { 2, 0.5f }, { 2, 1.0f },
    };
    for (const auto& c : cases)
    {
        auto& slider = editor().getSlider (c.panel);
        slider.setValue (c.v);
        // The tooltip is read between gesture begin and end, while the gesture shows the value.
        editor().parameterGestureBegan (&slider, c.panel);
        const auto shown = editor().getTooltip().getText();
        editor().parameterGestureEnded (&slider, c.panel);
        const float used = BucketEditView::lawOf (c.panel).map (c.v);
        EXPECT_EQ (shown, juce::String (used)) << "panel " << c.panel << " at " << c.v;

        // and the operation really uses that number: its result equals the engine's with it
        modelpage::fillSyntheticModel (model());
        showBucket (10);
        Copy copy (bucket (10));
        // Parsing the shown text back into a float and running the engine with it proves the
        // number displayed is the number the operation receives.
        const float fromText = shown.getFloatValue();
        switch (c.panel)
        {
            case 0: BucketOperations::normalise (copy.bucket(), fromText); break;
            case 1: BucketOperations::smoothCuts (copy.bucket(), fromText); break;
            default: ModelOperations::cleanBucket (copy.model, copy.bucket(), fromText); break;
        }
        editor().applyPanel (c.panel);
        EXPECT_EQ (modelpage::snapshot (bucket (10)), modelpage::snapshot (copy.bucket()))
            << "panel " << c.panel << " at " << c.v;
    }

    // the sliders start and reset where the panels' laws say
    EXPECT_EQ (BucketEditView::lawOf (2).map (BucketEditView::lawOf (2).start), 0.01f);
    // A double-click resets panel 2's slider to 0.5.
    MouseDriver (editor().getSlider (2)).doubleClick (16, 40);
    EXPECT_EQ (editor().getSlider (2).getValue(), 0.5f);
}

// Removing the inclusive range 3..5 must drop three waves from the bucket and three from the
// model's owned list, and undo must return both.
TEST_F (BucketEditor, RemovalFreesExactlyTheRemovedWavesAndUndoBringsThemBack)
{
    const auto before = modelpage::snapshot (bucket (10));
    const int owned = model().ownedWaves.size();
    const int count = bucket (10).numWaves;
    selectWaves (3, 5);
    editor().removeWaves (nullptr, editor().getZone(), 3, 5);
    EXPECT_EQ (bucket (10).numWaves, count - 3);
    EXPECT_EQ (model().ownedWaves.size(), owned - 3);
    // The removed waves were selected, so the selection must be gone afterwards.
    EXPECT_FALSE (waveList().hasSelection());
    undo().undo();
    EXPECT_EQ (modelpage::snapshot (bucket (10)), before);
    EXPECT_EQ (model().ownedWaves.size(), owned);

    // a range past the end of the list removes nothing
    editor().removeWaves (nullptr, editor().getZone(), 8, count + 30);
    EXPECT_EQ (modelpage::snapshot (bucket (10)), before);

    // emptying the shown bucket empties the editor
    editor().removeWaves (nullptr, editor().getZone(), 0, count - 1);
    EXPECT_EQ (bucket (10).numWaves, 0);
    EXPECT_EQ (editor().getZone(), nullptr);
    EXPECT_EQ (model().ownedWaves.size(), owned - count);
    modeltest::expectInvariants (model());
}

// With no bucket selected every panel, and the curve button, is disabled, so clicking each apply
// button changes nothing and records nothing in the history.
TEST_F (BucketEditor, PanelsWaitForAZone)
{
    page.selectBucket (nullptr);
    for (int panel = 0; panel < BucketEditView::numPanels; ++panel)
    {
        EXPECT_FALSE (editor().getApplyButton (panel).isButtonEnabled());
        EXPECT_FALSE (editor().getSlider (panel).isEnabled());
    }
    EXPECT_FALSE (editor().getCurveButton().isButtonEnabled());
    const auto before = modelpage::snapshot (bucket (10));
    for (int panel = 0; panel < BucketEditView::numPanels; ++panel)
        apply (panel);
    EXPECT_EQ (modelpage::snapshot (bucket (10)), before);
    EXPECT_EQ (undo().getCount(), 0);
}

// Presets rewrite curves[10] in place, mark the model unsaved and add no undo entry; the ends are
// checked to 1e-4, the middle only to 0.03.
TEST_F (BucketEditor, CurvePresetsReplaceTheCurveOutsideTheUndoHistory)
{
    processor.modelHasUnsavedChanges = false;
    auto* curve = editor().getCurve();
    ASSERT_EQ (curve, model().curves[10]);

    const struct { int preset; float at0, atHalf, at1; } cases[] = {
        { 1, 0.99999f, 0.5f, 0.0f },     // "Reversed"
        { 2, 0.0f, 1.0f, 0.0f },         // "Ping-Pong"
        { 0, 0.0f, 0.5f, 0.99999f },     // "Linear"
    };
    for (const auto& c : cases)
    {
        editor().chooseCurvePreset (c.preset);
        EXPECT_NEAR (curve->evaluateEditable (0.0f), c.at0, 1e-4f) << c.preset;
        EXPECT_NEAR (curve->evaluateEditable (0.5f), c.atHalf, 0.03f) << c.preset;
        EXPECT_NEAR (curve->evaluateEditable (1.0f), c.at1, 1e-4f) << c.preset;
        // the voices read the published curve
        EXPECT_NEAR (curve->evaluate (1.0f), c.at1, 1e-4f) << c.preset;
    }
    EXPECT_TRUE (processor.modelHasUnsavedChanges);
    EXPECT_EQ (undo().getCount(), 0);

    // from the menu: the button is off while the menu is open
    MouseDriver (editor().getPresetButton()).click (5, 5);
    EXPECT_TRUE (editor().getPresetList().isShown());
    EXPECT_FALSE (editor().getPresetButton().isButtonEnabled());
    // Item 1 is "Reversed", so the curve starts near 0.99999 again.
    MouseDriver (*editor().getPresetList().getItem (1)).click (5, 5);
    EXPECT_FALSE (editor().getPresetList().isShown());
    EXPECT_TRUE (editor().getPresetButton().isButtonEnabled());
    EXPECT_NEAR (curve->evaluateEditable (0.0f), 0.99999f, 1e-4f);
}

TEST_F (BucketEditor, AuditionStripPlaysTheCurvesPositionAndMarksIt)
{
    // The curve is set so the strip's left end maps to a position near 0.99999.
    editor().chooseCurvePreset (1); // "Reversed": the strip's left end plays the last wave
    auto& osc = processor.getPreviewOscillator();
    auto& strip = editor().getAuditionStrip();

    MouseDriver mouse (strip);
    mouse.press (4.0f, 10.0f);
    EXPECT_TRUE (osc.isPlaying());
    // One rendered sample lets the oscillator take the pressed position before it is read.
    osc.renderPreviewSample();
    EXPECT_NEAR (osc.position.current, 0.99999f, 1e-5f);
    EXPECT_TRUE (editor().getMarker().isVisible());
    // The marker's x is the wave list's x plus its width times the position, truncated to an int.
    EXPECT_EQ (editor().getMarker().getX(), waveList().getX() + (int) (waveList().getWidth() * 0.99999f));

    // Releasing must stop the preview and hide the marker together.
    mouse.release (4.0f, 10.0f);
    EXPECT_FALSE (osc.isPlaying());
    EXPECT_FALSE (editor().getMarker().isVisible());
}
