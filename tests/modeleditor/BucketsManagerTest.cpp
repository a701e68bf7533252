/*
 * Tests the model page's bucket row: selecting a zone by click, removing one from its context menu
 * with undo, and moving waves onto it by dragging them from the wave list. The tests also cover
 * the row's top edge, a bucket's wave limit, a drop with no target and an empty model. The
 * BucketRow fixture adds helpers on top of PageRig; dropOnRow selects, presses, drags and releases
 * in the wave list's coordinates, so each drop is one full gesture.
 */
#include "tests/modeleditor/ModelPageRig.h"

using modelpage::PageRig;

namespace
{
    // Adds popupMenuClickModifier to the right button so the row takes the press as a context-menu
    // click.
    const auto rightButton = juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::popupMenuClickModifier;

    struct BucketRow : PageRig
    {
        /** Drags waves first..last of the shown list and lets them go at a point of the row. */
        bool dropOnRow (int first, int last, juce::Point<float> at)
        {
            // The selection has to exist before the press so the press drags the whole range
            // rather than starting a new selection.
            selectWaves (first, last);
            const int n = waveList().getList()->numWaves;
            MouseDriver mouse (waveList());
            mouse.press (waveX (first, n), 40.0f);
            // The driver works in wave-list coordinates, so the row point is converted first.
            const auto target = waveList().getLocalPoint (&row(), at);
            mouse.drag (target.x, target.y);
            // This is read while the drag still hovers over the row, because the release completes
            // or cancels the drop.
            const bool allowed = row().isDropAllowed();
            mouse.release (target.x, target.y);
            return allowed;
        }

        /** The middle of the cell row over a bucket (the cells lie between bucket pitches). */
        juce::Point<float> cellOf (int bucket)
        {
            // The row's width is split into 63 cells. For example, with a width of 630, bucket 31
            // gives x = 31.5 × 630 / 63 = 315. A y of 20 keeps the point in the cell strip, above
            // the pads at 120.
            return { ((float) bucket + 0.5f) * (float) row().getWidth() / 63.0f, 20.0f };
        }

        juce::Point<float> padOf (int bucket) { return { rowX (bucket), 120.0f }; }

        void rightClickPad (int bucket)
        {
            MouseDriver mouse (row());
            mouse.press (rowX (bucket), 120.0f, rightButton);
            mouse.release (rowX (bucket), 120.0f, rightButton);
        }

        // Item 0 of the row's menu is the delete entry.
        void chooseDelete() { MouseDriver (*row().getContextMenu().getItem (0)).click (5, 5); }
    };
}

TEST_F (BucketRow, ClickSelectsAZoneAndShowsIt)
{
    processor.modelHasUnsavedChanges = false;
    // Besides selecting a zone, a click marks the model as unsaved.
    MouseDriver (row()).click (rowX (20), 120.0f);
    EXPECT_EQ (row().getFirstSelectedZone(), modelpage::zoneOfBucket (model(), 20));
    EXPECT_EQ (editor().getBucket(), &bucket (20));
    EXPECT_EQ (editor().getCurve(), model().curves[20]);
    EXPECT_TRUE (processor.modelHasUnsavedChanges);

    // a click in the cells picks the zone that plays there
    MouseDriver (row()).click (cellOf (31).x, cellOf (31).y);
    EXPECT_EQ (editor().getBucket(), &bucket (30));
}

TEST_F (BucketRow, RemovesAZoneFromItsMenuWithUndo)
{
    const auto before = modelpage::snapshot (bucket (20));
    const int owned = model().ownedWaves.size();

    // removing another zone keeps the selection on the zone it was on
    showBucket (30);
    rightClickPad (20);
    ASSERT_TRUE (row().getContextMenu().isShown());
    chooseDelete();
    EXPECT_EQ (bucket (20).numWaves, 0);
    // Removing the zone frees all ten of bucket 20's waves from ownedWaves.
    EXPECT_EQ (model().ownedWaves.size(), owned - 10);
    EXPECT_EQ (model().zoneCount, 2);
    EXPECT_EQ (row().getFirstSelectedZone(), modelpage::zoneOfBucket (model(), 30));
    EXPECT_EQ (editor().getBucket(), &bucket (30));
    modeltest::expectInvariants (model());

    // Undo brings the zone back without changing the selection from bucket 30.
    undo().undo();
    EXPECT_EQ (modelpage::snapshot (bucket (20)), before);
    EXPECT_EQ (model().zoneCount, 3);
    EXPECT_EQ (row().getFirstSelectedZone(), modelpage::zoneOfBucket (model(), 30));
    EXPECT_EQ (editor().getZone(), modelpage::zoneOfBucket (model(), 30));

    // removing the selected zone deselects it and empties the editor
    showBucket (20);
    rightClickPad (20);
    chooseDelete();
    EXPECT_EQ (row().getFirstSelectedZone(), nullptr);
    EXPECT_EQ (editor().getZone(), nullptr);
}

TEST_F (BucketRow, DropsMoveWavesOntoAZoneOrAnEmptyBucket)
{
    const auto source = modelpage::snapshot (bucket (20));
    const auto target = modelpage::snapshot (bucket (30));
    const int total = modelpage::totalWaves (model());
    showBucket (20);

    // three waves onto the zone of bucket 30: appended there in order, the rest stays in order
    EXPECT_TRUE (dropOnRow (2, 4, padOf (30)));
    ASSERT_EQ (bucket (20).numWaves, 7);
    ASSERT_EQ (bucket (30).numWaves, 13);
    const auto moved = modelpage::snapshot (bucket (30));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (moved[(size_t) (10 + k)], source[(size_t) (2 + k)]);
    const auto rest = modelpage::snapshot (bucket (20));
    EXPECT_EQ (rest[2], source[5]);
    EXPECT_EQ (modelpage::totalWaves (model()), total);
    EXPECT_EQ (undo().getUndoName(), "Move buckets");

    undo().undo();
    EXPECT_EQ (modelpage::snapshot (bucket (20)), source);
    EXPECT_EQ (modelpage::snapshot (bucket (30)), target);

    // onto an empty bucket of the cell row: a new zone there
    showBucket (20);
    // After the undo, bucket 20 has 10 waves again. Two go to the empty bucket 25, which adds a
    // fourth zone and leaves 8.
    EXPECT_TRUE (dropOnRow (0, 1, cellOf (25)));
    EXPECT_EQ (bucket (25).numWaves, 2);
    EXPECT_EQ (model().zoneCount, 4);
    modeltest::expectInvariants (model());

    // over its own zone a selection is refused
    showBucket (20);
    EXPECT_FALSE (dropOnRow (0, 1, padOf (20)));
    EXPECT_EQ (bucket (20).numWaves, 8);
}

TEST_F (BucketRow, TheTopBucketTakesDropsThroughTheLastCell)
{
    const int total = modelpage::totalWaves (model());
    const float w = (float) row().getWidth();
    // The last cell is split. With a width of 630, x = 622 maps to bucket 62 and x = 627 to bucket
    // 63, so bucket 63 can only be reached through the upper part of that cell.
    EXPECT_EQ (row().bucketAtRowX (w * 62.2f / 63.0f), 62);
    EXPECT_EQ (row().bucketAtRowX (w * 62.7f / 63.0f), 63);

    showBucket (20);
    EXPECT_TRUE (dropOnRow (0, 2, { w * 62.8f / 63.0f, 20.0f }));
    EXPECT_EQ (bucket (63).numWaves, 3);
    EXPECT_EQ (modelpage::zoneOfBucket (model(), 63)->numWaves, 3);
    EXPECT_EQ (modelpage::totalWaves (model()), total);
    modeltest::expectInvariants (model());

    // and shows as occupied: its mark lies in the last cell
    const auto picture = renderComponent (row());
    // One pixel right of bucket 63's row position falls inside the last cell, where its occupied
    // mark is drawn.
    const auto mark = pixelAt (picture, (int) row().rowXOfBucket (63) + 1, 50);
    EXPECT_GT (mark.getAlpha(), 200);
    EXPECT_NEAR (mark.getRed(), 0x41, 2);
    EXPECT_NEAR (mark.getBlue(), 0x60, 2);
}

TEST_F (BucketRow, ADropPastTheBucketLimitMovesOnlyWhatFits)
{
    // Bucket 30 is filled to one below maxWaves, so only the first of three dragged waves fits.
    // Bucket 20 goes from 10 to 9.
    modeltest::fillBucket (model(), 30, Marlune::Bucket::maxWaves - 1 - bucket (30).numWaves);
    model().updateZones();
    const int total = modelpage::totalWaves (model());
    const auto source = modelpage::snapshot (bucket (20));

    showBucket (20);
    EXPECT_TRUE (dropOnRow (0, 2, padOf (30)));
    EXPECT_EQ (bucket (30).numWaves, Marlune::Bucket::maxWaves);
    EXPECT_EQ (bucket (20).numWaves, 9);
    EXPECT_EQ (modelpage::snapshot (bucket (30)).back(), source[0]);
    EXPECT_EQ (modelpage::totalWaves (model()), total);
    modeltest::expectInvariants (model());

    // a full bucket takes nothing, and nothing is lost
    showBucket (20);
    // The drop's result is ignored; what matters is that bucket 20 keeps 9 waves and the total
    // does not change.
    dropOnRow (0, 2, padOf (30));
    EXPECT_EQ (bucket (20).numWaves, 9);
    EXPECT_EQ (modelpage::totalWaves (model()), total);
}

TEST_F (BucketRow, ASelectionLetGoOverNothingStays)
{
    const auto before = modelpage::snapshot (bucket (20));
    showBucket (20);
    // With no drop target, the release over a pad moves nothing and adds no undo entry.
    waveList().setDropTarget (nullptr);
    dropOnRow (0, 2, padOf (30));
    EXPECT_EQ (modelpage::snapshot (bucket (20)), before);
    EXPECT_EQ (undo().getCount(), 0);
}

TEST_F (BucketRow, EmptyModelSaysSoAndIgnoresTheMouse)
{
    model().freeAllWaves();
    for (auto& b : model().buckets)
        b.numWaves = 0;
    model().updateZones();
    // Without this refresh, the row would still show the zones that were just cleared.
    page.refreshBuckets();

    MouseDriver (row()).click (rowX (20), 120.0f);
    EXPECT_EQ (row().getFirstSelectedZone(), nullptr);
    rightClickPad (20);
    EXPECT_FALSE (row().getContextMenu().isShown());

    const auto picture = renderComponent (row());
    bool text = false;
    // A bright pixel along y = 121 between x = 400 and 539 shows that the empty-model text was
    // drawn.
    for (int x = 400; x < 540 && ! text; ++x)
        text = pixelAt (picture, x, 121).getBrightness() > 0.3f;
    EXPECT_TRUE (text);
}
