/*
 * Tests the wave list on the page rig with bucket 20, which holds ten waves. It covers inclusive
 * range selection, the right-click menu, dragging a selection to move it, audition through the
 * processor's preview oscillator, the command-key preview switch and the empty-list state. waveX
 * (i, 10) gives the x of wave i of ten, and MouseDriver plays the mouse presses, drags and clicks.
 */
#include "tests/modeleditor/ModelPageRig.h"

#include "engine/oscillator/WavetableOscillator.h"
#include "widgets/DMModifierKeys.h"

using modelpage::PageRig;

namespace
{
    // SetUp asserts ten waves so the waveX positions and the indices 0..9 used below hold.
    struct WaveList : PageRig
    {
        void SetUp() override
        {
            PageRig::SetUp();
            showBucket (20);
            ASSERT_EQ (waveList().getList()->numWaves, 10);
        }

        // Returns the first context-menu item with that exact text, or nullptr when the menu does
        // not offer it, which tests use to show an item is absent.
        DMListItem* menuItem (const char* text)
        {
            auto& menu = waveList().getContextMenu();
            for (int i = 0; i < menu.getNumItems(); ++i)
                if (menu.getItem (i)->getText() == text)
                    return menu.getItem (i);
            return nullptr;
        }
    };
}

TEST_F (WaveList, SelectsRangesWithBothEndsIncluded)
{
    // Both ends are always included, and a leftward drag swaps them into ascending order.
    const struct { int from, to, first, last; } cases[] = {
        { 2, 5, 2, 5 },
        { 5, 2, 2, 5 },     // dragged leftwards: the ends swap
        { 4, 4, 4, 4 },     // a single wave
        { 0, 9, 0, 9 },
    };
    for (const auto& c : cases)
    {
        waveList().clearSelection();
        selectWaves (c.from, c.to);
        EXPECT_EQ (waveList().getFirstSelected(), c.first) << c.from << ".." << c.to;
        EXPECT_EQ (waveList().getLastSelected(), c.last) << c.from << ".." << c.to;
    }

    // dragged to the right edge the last wave is still the list's last
    waveList().clearSelection();
    MouseDriver mouse (waveList());
    // A drag that ends past the right edge clamps the selection end to 1.0, which still selects
    // wave 9.
    mouse.press (waveX (7, 10), 40.0f);
    mouse.drag ((float) waveList().getWidth() + 30.0f, 40.0f);
    mouse.release ((float) waveList().getWidth() + 30.0f, 40.0f);
    EXPECT_EQ (waveList().getSelectionEnd(), 1.0f);
    EXPECT_EQ (waveList().getLastSelected(), 9);

    // a press outside the selection clears it; a click inside it clears it too
    mouse.click (waveX (1, 10), 40.0f);
    EXPECT_FALSE (waveList().hasSelection());
    selectWaves (2, 5);
    mouse.click (waveX (3, 10), 40.0f);
    EXPECT_FALSE (waveList().hasSelection());
}

TEST_F (WaveList, ContextMenuOffersWhatTheClickedPlaceAllows)
{
    MouseDriver mouse (waveList());
    // Both the right-button and popup-menu flags are set so the press counts as a context click.
    const auto rightButton = juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::popupMenuClickModifier;

    // outside any selection only "Select All"
    mouse.press (waveX (3, 10), 40.0f, rightButton);
    mouse.release (waveX (3, 10), 40.0f, rightButton);
    ASSERT_TRUE (waveList().getContextMenu().isShown());
    EXPECT_TRUE (menuItem ("Select All")->isEnabled());
    EXPECT_FALSE (menuItem ("Delete")->isEnabled());
    EXPECT_FALSE (menuItem ("Smooth")->isEnabled());
    // This item is not offered at all here.
    EXPECT_EQ (menuItem ("Send to pitch zone"), nullptr);

    MouseDriver (*menuItem ("Select All")).click (5, 5);
    EXPECT_FALSE (waveList().getContextMenu().isShown());
    // "Select All" selects 0..9 and closes the menu.
    EXPECT_EQ (waveList().getFirstSelected(), 0);
    EXPECT_EQ (waveList().getLastSelected(), 9);

    // on a one-wave selection nothing to smooth or reverse, but it can go
    waveList().clearSelection();
    selectWaves (4, 4);
    mouse.press (waveX (4, 10), 40.0f, rightButton);
    mouse.release (waveX (4, 10), 40.0f, rightButton);
    EXPECT_FALSE (menuItem ("Smooth")->isEnabled());
    EXPECT_FALSE (menuItem ("Reverse")->isEnabled());
    EXPECT_TRUE (menuItem ("Delete")->isEnabled());

    // "Delete" removes that wave through the undo history
    MouseDriver (*menuItem ("Delete")).click (5, 5);
    // Ten waves less the deleted one leave nine.
    EXPECT_EQ (bucket (20).numWaves, 9);
    EXPECT_EQ (undo().getUndoName(), "Remove wavetables");
}

TEST_F (WaveList, DraggedSelectionMovesWithinTheListAndKeepsItsWaves)
{
    const auto before = modelpage::snapshot (bucket (20));

    // waves 6..9 (to the right edge) dragged to the front
    selectWaves (6, 9);
    MouseDriver mouse (waveList());
    // Pressing inside the selection at wave 8 grabs the block instead of starting a new selection;
    // dropping it left of wave 0 puts it at the front.
    mouse.press (waveX (8, 10), 40.0f);
    mouse.drag (waveX (0, 10) - 20.0f, 40.0f);
    mouse.release (2.0f, 40.0f);

    const auto after = modelpage::snapshot (bucket (20));
    ASSERT_EQ (after.size(), before.size());
    // The new order is the old waves 6..9 followed by the old 0..5, with the count unchanged.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (after[(size_t) k], before[(size_t) (6 + k)]);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (after[(size_t) (4 + k)], before[(size_t) k]);
    // the selection followed the moved block
    EXPECT_EQ (waveList().getFirstSelected(), 0);
    EXPECT_EQ (waveList().getLastSelected(), 3);
    // The drag image must be taken off its parent once the drop is done.
    EXPECT_EQ (waveList().getDragImage().getParentComponent(), nullptr);

    undo().undo();
    EXPECT_EQ (modelpage::snapshot (bucket (20)), before);
}

TEST_F (WaveList, AuditionReachesThePreviewOscillatorAndFadesToSilence)
{
    auto& osc = processor.getPreviewOscillator();
    // Clicking the switch latches the preview on, which the press on the list needs in order to
    // play.
    MouseDriver (page.getEditorModes().getPreviewSwitch()).click (5, 5);
    ASSERT_TRUE (page.getEditorModes().isPreviewActive());

    MouseDriver mouse (waveList());
    mouse.press (waveX (2, 10), 40.0f);
    EXPECT_TRUE (osc.isPlaying());
    float peak = 0.0f;
    // Over 2000 samples a peak above 0.01 shows the preview is audible.
    for (int i = 0; i < 2000; ++i)
        peak = juce::jmax (peak, std::abs (osc.renderPreviewSample()));
    EXPECT_EQ (osc.previewBucket, waveList().getList());
    // The first position is the press x over the width, reached at once with no glide.
    EXPECT_NEAR (osc.position.current, waveX (2, 10) / (float) waveList().getWidth(), 1e-6f); // started there at once
    EXPECT_GT (peak, 0.01f);

    // the drag glides the position
    mouse.drag (waveX (8, 10), 40.0f);
    // After one sample the target sits at the new x while the current position is still short of
    // it, showing the glide.
    osc.renderPreviewSample();
    EXPECT_NEAR (osc.position.target, waveX (8, 10) / (float) waveList().getWidth(), 1e-6f);
    EXPECT_LT (osc.position.current, osc.position.target);

    mouse.release (waveX (8, 10), 40.0f);
    EXPECT_FALSE (osc.isPlaying());
    // Once 441 samples have passed after release, the next 1000 must each be exactly zero.
    for (int i = 0; i < 441; ++i)
        osc.renderPreviewSample();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (osc.renderPreviewSample(), 0.0f);
}

TEST_F (WaveList, HeldCommandKeyLightsThePreviewWithoutLatchingIt)
{
    // Static so the capture-free lambda can read it; the test's key source reports command as this
    // flag.
    static bool commandDown = false;
    DMModifierKeys::setSourceForTesting ([] { DMModifierKeys k; k.command = commandDown; return k; });
    auto& modes = page.getEditorModes();

    commandDown = true;
    modes.updatePreviewState();
    EXPECT_TRUE (modes.getPreviewSwitch().isOn());
    EXPECT_TRUE (modes.isPreviewActive());
    // While command is held the switch stays lit and a click does not latch it.
    MouseDriver (modes.getPreviewSwitch()).click (5, 5); // a click while held changes nothing
    EXPECT_FALSE (modes.isPreviewLatched());
    EXPECT_TRUE (modes.getPreviewSwitch().isOn());

    commandDown = false;
    modes.updatePreviewState();
    EXPECT_FALSE (modes.getPreviewSwitch().isOn());
    EXPECT_FALSE (modes.isPreviewActive());
    // The key source is reset to nullptr once the test is done.
    DMModifierKeys::setSourceForTesting (nullptr);
}

TEST_F (WaveList, EmptyListIgnoresTheMouseAndSaysSo)
{
    // With no bucket the list is empty, so a press selects nothing.
    page.selectBucket (nullptr);
    MouseDriver (waveList()).press (100.0f, 40.0f);
    EXPECT_FALSE (waveList().hasSelection());

    waveList().setSize (300, 96);
    const auto picture = renderComponent (waveList());
    // the text sits in the middle; the corners keep the plain background
    EXPECT_EQ (pixelAt (picture, 2, 2), juce::Colour (0xff0f1825));
    bool text = false;
    for (int x = 100; x < 200 && ! text; ++x)
        text = pixelAt (picture, x, 48) != juce::Colour (0xff0f1825);
    EXPECT_TRUE (text);
}
