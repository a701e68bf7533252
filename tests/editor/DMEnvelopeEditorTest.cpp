#include "editor/ChangeDelegate.h"
#include "editor/DMEnvelopeEditor.h"
#include "editor/EditModes.h"
#include "engine/envelope/BreakpointEnvelope.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMModifierKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
DMModifierKeys heldKeys;
DMModifierKeys readHeldKeys() { return heldKeys; }

struct Pt { float x, y, curveX, curveY; };

/** Replaces the curve by start, inner points and end (a blob load, as a state load does). */
void setCurve (BreakpointEnvelope& e, Pt start, std::vector<Pt> inner, Pt end)
{
    std::vector<float> blob { start.x, start.y, start.curveX, start.curveY };
    for (auto& p : inner)
        blob.insert (blob.end(), { p.x, p.y, p.curveX, p.curveY });
    blob.insert (blob.end(), { end.x, end.y, end.curveX, end.curveY, (float) e.getStageCount(), 0.0f, 0.0f });
    ASSERT_TRUE (e.loadFromBlob (blob.data(), (int) blob.size() * 4));
    e.publishSnapshot();
}

std::vector<float> blobOf (BreakpointEnvelope& e)
{
    int size = 0;
    const float* data = e.saveToBlob (size);
    return { data, data + size / 4 };
}

/** The inner points' positions, rounded to 1e-5 so computed borders compare with written ones. */
std::vector<float> xsOf (const BreakpointEnvelope& e)
{
    std::vector<float> xs;
    for (auto* p : e.points)
        xs.push_back (std::round (p->x * 1.0e5f) / 1.0e5f);
    return xs;
}

EnvelopePoint* pointAt (BreakpointEnvelope& e, float x)
{
    for (auto* p : e.points)
        if (std::abs (p->x - x) < 1.0e-4f)
            return p;
    return nullptr;
}

struct Recorder : public ChangeDelegate, public DMEnvelopeEditor::UIDelegate
{
    void bucketChanged() override { calls.push_back ("changed"); }
    void bucketDataChanged() override {}
    void bucketEmptied() override {}
    void wavesRemoved (std::vector<Wave*>) override {}
    void previewStarted (float v, bool) override { calls.push_back ("started " + juce::String (v, 2).toStdString()); }
    void previewMoved (float v, bool) override { calls.push_back ("moved " + juce::String (v, 2).toStdString()); }
    void previewEnded() override { calls.push_back ("ended"); }
    std::vector<std::string> calls;
};

/** The synthesiser's gain envelope in an editor whose plot is 400 x 100 pixels (a stage is 100
    pixels), edited through the real toolbar on the same synthesiser. The gain curve is
    start (0, 0), (1, 1), (2, 0.8), (2.5, 0.8), (3, 0.8), end (4, 0). */
struct EnvelopeEditingTest : public ::testing::Test
{
    EnvelopeEditingTest()
    {
        DMModifierKeys::setSourceForTesting (readHeldKeys);
        toolbar.setup (nullptr, &synth(), true);
        setCurve (gain(), { 0, 0, 0.5f, 0 }, { { 1, 1, 0.5f, 0.9f }, { 2, 0.8f, 0.5f, 0.8f }, { 2.5f, 0.8f, 0.5f, 0.8f },
                                                { 3, 0.8f, 0.5f, 0 } }, { 4, 0, 0.5f, 0.5f });
        use (gain(), DMEnvelopeEditor::gainEnvelope, false, true);
    }
    ~EnvelopeEditingTest() override
    {
        DMModifierKeys::setSourceForTesting (nullptr);
        heldKeys = {};
    }

    MarluneSynth& synth() { return processor.getSynth(); }
    BreakpointEnvelope& gain() { return synth().getGainEnvelope(); }

    void use (BreakpointEnvelope& e, int type, bool bipolar, bool fixedEnds, bool grid = true)
    {
        editor.setup (nullptr, type, &e, bipolar, grid, fixedEnds, &toolbar);
        editor.setSize (fixedEnds ? 406 : 408, fixedEnds ? 112 : 114);
        editor.setChangeDelegate (&recorder);
        editor.setUIDelegate (&recorder);
    }

    void hold (bool command, bool shift) { hold (command, shift, toolbar); }
    void hold (bool command, bool shift, EditModes& polled)
    {
        heldKeys.command = command;
        heldKeys.shift = shift;
        polled.updateModifierState();
    }

    void chooseMode (int mode) { MouseDriver (toolbar.getModeButtons().getButton (mode)).click (5, 5); }

    juce::Point<float> at (float x, float v) const { return editor.pointToScreen (x, v); }
    void press (float x, float v, int mods = 0) { const auto p = at (x, v); mouse.press (p.x, p.y, mods); last = p; }
    /** Moves the mouse by whole pixels from where it is. */
    void dragBy (float dx, float dy) { last += { dx, dy }; mouse.drag (last.x, last.y); }
    void release() { mouse.release (last.x, last.y); }

    MarluneAudioProcessor processor;
    EditModes toolbar;
    DMEnvelopeEditor editor;
    Recorder recorder;
    MouseDriver mouse { editor };
    juce::Point<float> last;
};
} // namespace


// Drag mode: a point moves with the mouse but never leaves its stage; the loop's two ends keep one
// level and never move sideways; fine tune moves a tenth as far; the release publishes the curve.
TEST_F (EnvelopeEditingTest, DragMovesPointsInsideTheirStage)
{
    press (2.5f, 0.8f);
    EXPECT_EQ (editor.getAction(), DMEnvelopeEditor::pointAction);
    EXPECT_EQ (editor.getDraggedPoint(), pointAt (gain(), 2.5f));
    dragBy (20, -10);
    release();
    auto* p = pointAt (gain(), 2.7f);
    ASSERT_NE (p, nullptr);
    EXPECT_NEAR (p->y, 0.9f, 1e-5f);
    EXPECT_NEAR (gain().evaluate (2.7f), 0.9f, 1e-5f); // the voices' snapshot has it

    MouseDriver (toolbar.getFineTuneSwitch()).click (5, 5);
    press (2.7f, 0.9f);
    dragBy (20, 10);
    EXPECT_NEAR (p->x, 2.72f, 1e-4f);
    EXPECT_NEAR (p->y, 0.89f, 1e-4f);
    MouseDriver (toolbar.getFineTuneSwitch()).click (5, 5);
    dragBy (500, -500);
    release();
    EXPECT_NEAR (p->x, 2.999f, 1e-5f);
    EXPECT_NEAR (p->y, 0.99999f, 1e-6f);

    // the loop's start: its level carries over to the loop's end, its position stays
    press (2.0f, 0.8f);
    dragBy (30, 20);
    release();
    EXPECT_EQ (xsOf (gain()), (std::vector<float> { 1.0f, 2.0f, 2.999f, 3.0f }));
    EXPECT_NEAR (pointAt (gain(), 2.0f)->y, 0.6f, 1e-5f);
    EXPECT_NEAR (pointAt (gain(), 3.0f)->y, 0.6f, 1e-5f);
    EXPECT_EQ (recorder.calls.front(), "started 0.80");
    EXPECT_EQ (std::count (recorder.calls.begin(), recorder.calls.end(), "changed"), 3);
}

// A press more than 0.2 away in value or 0.1 in stage units from the nearest point bends the segment
// under the mouse; on the gain envelope the ends are neither drawn nor grabbed.
TEST_F (EnvelopeEditingTest, PressAwayFromAPointBendsTheSegment)
{
    struct Case { float x, v; const char* segmentStart; };
    const Case cases[] = {
        { 1.5f, 0.2f, "1" },       // far in value
        { 1.3f, 0.95f, "1" },      // near in value, too far sideways
        { 0.02f, 0.0f, "start" },  // on the fixed start point
        { 3.98f, 0.0f, "3" },      // on the fixed end point
    };
    for (const auto& c : cases)
    {
        press (c.x, c.v);
        release();
        EXPECT_EQ (editor.getAction(), DMEnvelopeEditor::bendAction) << c.x;
        const auto* expected = std::string (c.segmentStart) == "start" ? &gain().startPoint : pointAt (gain(), std::stof (c.segmentStart));
        EXPECT_EQ (editor.getDraggedPoint(), expected) << c.x;
    }

    auto* p = pointAt (gain(), 1.0f);
    press (1.5f, 0.2f);
    dragBy (-10, -10); // left raises curveX, up raises curveY
    release();
    EXPECT_NEAR (p->curveX, 0.6f, 1e-5f);
    EXPECT_NEAR (p->curveY, 1.0f, 1e-5f); // limited to 1
    EXPECT_EQ (p->x, 1.0f);
}

// Ctrl adds a point and drags it; ctrl+shift removes the nearest point that is not an anchor and
// leaves nothing to drag; both straighten the segments around the change.
TEST_F (EnvelopeEditingTest, AddAndRemoveThroughHeldKeys)
{
    hold (true, false);
    press (1.5f, 0.4f);
    auto* added = pointAt (gain(), 1.5f);
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (editor.getDraggedPoint(), added);
    EXPECT_NEAR (pointAt (gain(), 1.0f)->curveY, 0.7f, 1e-5f);
    EXPECT_NEAR (added->curveY, 0.6f, 1e-5f);
    dragBy (0, -10);
    release();
    EXPECT_NEAR (added->y, 0.5f, 1e-5f);
    EXPECT_EQ (gain().getSnapshotCount(), 5);

    // no second point within 0.0001 of one
    press (1.5f, 0.2f);
    release();
    EXPECT_EQ (gain().points.size(), 5);
    EXPECT_EQ (editor.getDraggedPoint(), nullptr);

    hold (true, true);
    const auto beforeRemove = blobOf (gain());
    press (1.9f, 0.0f); // nearest is the anchor at 2: kept
    release();
    EXPECT_EQ (blobOf (gain()), beforeRemove);
    press (1.6f, 0.0f);
    EXPECT_EQ (editor.getDraggedPoint(), nullptr);
    dragBy (30, -30); // nothing left to drag
    release();
    EXPECT_EQ (xsOf (gain()), (std::vector<float> { 1.0f, 2.0f, 2.5f, 3.0f }));
    EXPECT_NEAR (pointAt (gain(), 1.0f)->curveY, 0.9f, 1e-5f);

    // the right button swaps the two
    press (1.5f, 0.5f, juce::ModifierKeys::rightButtonModifier);
    release();
    EXPECT_NE (pointAt (gain(), 1.5f), nullptr);
    hold (true, false);
    press (1.5f, 0.5f, juce::ModifierKeys::rightButtonModifier);
    release();
    EXPECT_EQ (pointAt (gain(), 1.5f), nullptr);
    hold (false, false);

    // a remove-mode press leaves no point, so a double-click after it (the keys released in
    // between) is not on a point: it straightens the segment under the mouse
    pointAt (gain(), 2.0f)->curveY = 0.1f;
    hold (true, true);
    press (2.05f, 0.0f); // on the anchor at 2: nothing removed
    release();
    hold (false, false);
    const auto p = at (2.2f, 0.5f);
    const auto now = juce::Time::getCurrentTime();
    editor.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f,
                                               0.0f, 0.0f, 0.0f, &editor, &editor, now, p, now, 2, false));
    EXPECT_NEAR (pointAt (gain(), 2.0f)->curveY, 0.8f, 1e-5f);
}

TEST_F (EnvelopeEditingTest, AddingStopsAtTheEditingLimit)
{
    hold (true, false);
    std::vector<Pt> many;
    for (int i = 0; i < 63; ++i)
        many.push_back ({ 0.05f + 0.06f * (float) i, 0.5f, 0.5f, 0.5f });
    setCurve (gain(), { 0, 0, 0.5f, 0.5f }, many, { 4, 0, 0.5f, 0.5f });
    editor.refresh();
    const auto before = blobOf (gain());
    press (3.99f, 0.9f);
    EXPECT_EQ (editor.getAction(), DMEnvelopeEditor::noAction);
    EXPECT_EQ (editor.getDraggedPoint(), nullptr);
    dragBy (-50, 20);
    release();
    EXPECT_EQ (blobOf (gain()), before);
}

// Scale mode moves a stage's points (with the loop's end for the loop stage) up and down together,
// and not at all when any of them would leave its range.
TEST_F (EnvelopeEditingTest, ScaleMovesAWholeStage)
{
    chooseMode (3);
    press (2.3f, 0.1f);
    EXPECT_EQ (editor.getAction(), DMEnvelopeEditor::stageAction);
    dragBy (0, -10);
    for (float x : { 2.0f, 2.5f, 3.0f })
        EXPECT_NEAR (pointAt (gain(), x)->y, 0.9f, 1e-5f) << x;
    EXPECT_EQ (pointAt (gain(), 1.0f)->y, 1.0f);
    dragBy (0, -15); // would pass 0.99999: the stage stays
    EXPECT_NEAR (pointAt (gain(), 2.5f)->y, 0.9f, 1e-5f);
    release();
    EXPECT_NEAR (gain().evaluate (2.5f), 0.9f, 1e-5f);
    // the bends' control values stay in range after the move
    for (auto* p : gain().points)
        EXPECT_LE (p->curveY, 0.99999f);

    // the pitch envelope moves below zero, down to -0.99999
    auto& pitch = synth().getPitchEnvelope();
    setCurve (pitch, { 0, 0, 0.5f, 0 }, { { 1, 0, 0.5f, 0 }, { 2, 0, 0.5f, 0 }, { 3, 0, 0.5f, 0 } }, { 4, 0, 0.5f, 0 });
    use (pitch, DMEnvelopeEditor::pitchEnvelope, true, false);
    press (1.5f, 0.0f);
    dragBy (0, 25); // half the plot is one unit on a bipolar curve
    release();
    EXPECT_NEAR (pointAt (pitch, 1.0f)->y, -0.5f, 1e-5f);
}

TEST_F (EnvelopeEditingTest, DoubleClickStraightensASegmentButNotOnAPoint)
{
    auto* p = pointAt (gain(), 1.0f);
    p->curveX = 0.1f;
    p->curveY = 0.2f;
    const auto onPoint = at (2.0f, 0.8f);
    mouse.doubleClick (onPoint.x, onPoint.y);
    EXPECT_EQ (p->curveX, 0.1f);

    const auto onSegment = at (1.5f, 0.5f);
    mouse.doubleClick (onSegment.x, onSegment.y);
    EXPECT_EQ (p->curveX, 0.5f);
    EXPECT_NEAR (p->curveY, 0.9f, 1e-5f);
    EXPECT_NEAR (gain().evaluate (1.5f), 0.9f, 1e-5f);
}

// A state loaded while the mouse is held replaces the curve; the drag ends and moves nothing of it,
// even though the pool slot of the dragged point now holds a loaded point.
TEST_F (EnvelopeEditingTest, StateLoadInMidDragEndsTheDrag)
{
    juce::MemoryBlock state;
    processor.saveState (state, false);
    const auto loaded = blobOf (gain());

    // the loop's end: the last slot taken, which a load hands to its first point
    press (3.0f, 0.8f);
    auto* slot = editor.getDraggedPoint();
    dragBy (0, -10);
    ASSERT_NE (blobOf (gain()), loaded);

    ASSERT_TRUE (processor.loadState (state.getData(), (int) state.getSize(), false));
    ASSERT_EQ (blobOf (gain()), loaded);
    ASSERT_TRUE (gain().holdsPoint (slot)) << "the dragged slot should now hold a loaded point";

    dragBy (-10, -10);
    EXPECT_EQ (editor.getAction(), DMEnvelopeEditor::noAction);
    EXPECT_EQ (editor.getDraggedPoint(), nullptr);
    release();
    EXPECT_EQ (blobOf (gain()), loaded);
    EXPECT_EQ (recorder.calls.back(), "ended");
    EXPECT_EQ (std::count (recorder.calls.begin(), recorder.calls.end(), "changed"), 0);

    // the next press takes the loaded curve's anchors
    press (2.5f, 0.8f);
    dragBy (0, -10);
    release();
    EXPECT_NEAR (pointAt (gain(), 2.5f)->y, 0.9f, 1e-5f);
}

// A bucket curve has one stage: its only anchors are its ends, so every inner point can be removed
// and moved sideways anywhere inside 0..1 (passing its neighbours, which are re-sorted).
TEST_F (EnvelopeEditingTest, BucketCurvePointsMoveAcrossTheWholeCurve)
{
    BreakpointEnvelope curve;
    setCurve (curve, { 0, 0, 0.5f, 0.5f }, { { 0.3f, 0.3f, 0.5f, 0.3f }, { 0.6f, 0.6f, 0.5f, 0.6f } }, { 1, 1, 0.5f, 0.5f });
    EditModes bucketToolbar;
    bucketToolbar.setup (nullptr, &synth(), false);
    editor.setup (nullptr, DMEnvelopeEditor::bucketCurve, &curve, false, false, false, &bucketToolbar);
    editor.setSize (408, 114);

    press (0.3f, 0.3f);
    dragBy (-200, 0);
    EXPECT_EQ (xsOf (curve), (std::vector<float> { 0.001f, 0.6f }));
    dragBy (500, 0);
    release();
    EXPECT_EQ (xsOf (curve), (std::vector<float> { 0.6f, 0.999f }));
    EXPECT_NEAR (curve.evaluate (0.999f), 0.3f, 1e-5f);
    EXPECT_EQ (recorder.calls, (std::vector<std::string> { "started 0.30", "moved 0.30", "moved 0.30", "changed", "ended" }));

    hold (true, true, bucketToolbar);
    press (0.6f, 0.5f);
    release();
    press (0.999f, 0.0f);
    release();
    EXPECT_TRUE (curve.points.isEmpty());
    EXPECT_EQ (curve.getSnapshotCount(), 0);
}

// The curve is drawn through the envelope's formula pixel by pixel, not as lines between points:
// a strongly bent segment passes well above the straight line between its ends.
TEST_F (EnvelopeEditingTest, CurveFollowsTheBend)
{
    setCurve (gain(), { 0, 0, 0.5f, 0 }, { { 1, 0, 0.5f, 1.0f }, { 2, 0, 0.5f, 0 }, { 3, 0, 0.5f, 0 } }, { 4, 0, 0.5f, 0.5f });
    editor.refresh();
    const auto image = renderComponent (editor);
    const auto colour = DMEnvelopeEditor::curveColour (DMEnvelopeEditor::gainEnvelope);
    const auto onCurve = at (1.5f, gain().evaluateEditable (1.5f)); // 0.5 above the straight line
    const auto onChord = at (1.5f, 0.0f);
    EXPECT_EQ (pixelAt (image, (int) onCurve.x, (int) onCurve.y), colour);
    EXPECT_NE (pixelAt (image, (int) onChord.x, (int) onChord.y - 2), colour);
}
