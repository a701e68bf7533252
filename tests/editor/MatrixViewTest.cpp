/*
 * Tests the modulation matrix view on a real synthesiser: a 4 x 8 grid of 24 px cells whose rows
 * each edit one target of either the main or the LFO matrix. A vertical drag from a cell changes
 * its amount at 48 px per 0.5, clamped to -1 and +1, and a double-click clears it. While a drag
 * runs, a bubble hosted by the window shows the row's name and the rounded percent, joined by an
 * underscore. The tests also check which presses start a drag, how percents round, the size and
 * colour of the dots and the bubble's two-line text. MatrixScene wires a processor, the built
 * asset archive, a tooltip-hosting window and the view.
 */
#include "editor/MatrixView.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "support/BuiltAssets.h"
#include "support/GuiTestHelpers.h"
#include "widgets/DMTooltipParent.h"

#include <gtest/gtest.h>

namespace
{
// The empty body is enough: deriving from DMTooltipParent lets the view place its bubble in this
// window.
struct Window : juce::Component, DMTooltipParent
{
};

/** The matrix at its place in a window that hosts its bubble, on a real synthesiser. */
struct MatrixScene
{
    // Members are built in declaration order, so the processor and archive exist before the view
    // is set up with them.
    MatrixScene()
    {
        auto& synth = processor.getSynth();
        view.setup (&synth.getModulationMatrix(), &synth.getLfoModulationMatrix(), &archive);
        window.setBounds (0, 0, 1024, 464);
        window.addAndMakeVisible (view);
        view.setBounds (10, 10, 162, 260);
    }

    /** The centre of a cell in the view's coordinates. */
    static juce::Point<float> centreOf (int column, int row) { return { 13.0f + 24.0f * (float) column, 61.0f + 24.0f * (float) row }; }

    // Presses at the cell centre and moves up in two steps; the amount follows the total distance,
    // so 24 px gives 0.25 and 48 px gives 0.5.
    void drag (int column, int row, float up)
    {
        const auto p = centreOf (column, row);
        MouseDriver mouse (view);
        mouse.press (p.x, p.y);
        mouse.drag (p.x, p.y - up * 0.5f);
        mouse.drag (p.x, p.y - up);
    }

    // Reads through the processor so the tests see what the view wrote into the synthesiser.
    veltora::ModulationMatrix& mainMatrix() { return processor.getSynth().getModulationMatrix(); }
    veltora::ModulationMatrix& lfoMatrix() { return processor.getSynth().getLfoModulationMatrix(); }

    MarluneAudioProcessor processor;
    DMAssetArchive archive { builtAssetArchivePath() };
    Window window;
    // Declared last, so it is destroyed first, before the matrices it points at.
    MatrixView view;
};
} // namespace

TEST (MatrixView, DraggingHalfTheGridUpGivesHalfAndShowsItInTheBubble)
{
    MatrixScene s;
    s.drag (0, 0, 48.0f);
    EXPECT_FLOAT_EQ (s.mainMatrix().get (0, 0), 0.5f);

    auto& bubble = s.view.getTooltip();
    EXPECT_EQ (bubble.getText(), "Gain_50%");
    EXPECT_TRUE (bubble.showing);
    EXPECT_EQ (bubble.getParentComponent(), &s.window);
    // above the grid's centre (x 1 + 48), its bottom 5 px over the row
    EXPECT_EQ (bubble.getBounds(), juce::Rectangle<int> (10 + 49 - 30, 10 + 0, 60, 44));

    // A release anywhere ends the drag; the active cell goes back to (-1, -1) for none.
    MouseDriver (s.view).release (13.0f, 13.0f);
    EXPECT_FALSE (bubble.showing);
    EXPECT_EQ (s.view.getActiveCell(), juce::Point<int> (-1, -1));
}

// Each row edits its own target of its own matrix, in the grid's order, and says which in the bubble.
TEST (MatrixView, RowsEditTheirTargetsInGridOrder)
{
    // lfo picks the matrix; the bubble width grows with the text, and bubbleShift moves its centre
    // right.
    struct Row { bool lfo; int target; const char* text; int bubbleWidth; int bubbleShift; };
    const Row rows[] = {
        { false, 0, "Gain_25%", 60, 0 },           { false, 1, "Depth_25%", 60, 0 },
        { true, 2, "LFO Depth amount_25%", 120, 10 }, { true, 3, "LFO Depth freq_25%", 100, 0 },
        { true, 0, "LFO Pitch amount_25%", 120, 10 }, { true, 1, "LFO Pitch freq_25%", 100, 0 },
        { false, 2, "Filter Freq_25%", 90, 0 },    { false, 3, "Filter Reso_25%", 90, 0 },
    };
    for (int r = 0; r < 8; ++r)
    {
        MatrixScene s;
        // r % 4 spreads the rows over all four columns; rows 4 to 7 reuse them.
        const int column = r % 4;
        s.drag (column, r, 24.0f);
        auto& written = rows[r].lfo ? s.lfoMatrix() : s.mainMatrix();
        auto& other = rows[r].lfo ? s.mainMatrix() : s.lfoMatrix();
        EXPECT_FLOAT_EQ (written.get (column, rows[r].target), 0.25f) << r;
        // Besides the one written cell, the 15 other entries of its matrix and all 16 of the other
        // must stay zero.
        for (int source = 0; source < 4; ++source)
            for (int target = 0; target < 4; ++target)
            {
                EXPECT_EQ (other.get (source, target), 0.0f) << r;
                if (source != column || target != rows[r].target)
                    EXPECT_EQ (written.get (source, target), 0.0f) << r;
            }
        EXPECT_EQ (s.view.getTooltip().getText(), rows[r].text) << r;
        // Row 2: x = 10 + 49 + 10 - 60 = 9, y = 10 + 48 = 58, width 120.
        EXPECT_EQ (s.view.getTooltip().getBounds(),
                   juce::Rectangle<int> (10 + 49 + rows[r].bubbleShift - rows[r].bubbleWidth / 2, 10 + 24 * r, rows[r].bubbleWidth, 44))
            << r;
    }
}

TEST (MatrixView, AmountsStopAtPlusAndMinusOneAndDoubleClickClears)
{
    MatrixScene s;
    // 1000 px up clamps row 7 (main matrix, target 3) at column 3 to 1.0.
    s.drag (3, 7, 1000.0f);
    EXPECT_EQ (s.mainMatrix().get (3, 3), 1.0f);
    EXPECT_EQ (s.view.getTooltip().getText(), "Filter Reso_100%");
    // The press from the drag above is still held; x 85 is column 3's centre, and y 2000 is far
    // enough down to clamp the amount at -1.
    MouseDriver (s.view).drag (85.0f, 2000.0f);
    EXPECT_EQ (s.mainMatrix().get (3, 3), -1.0f);
    EXPECT_EQ (s.view.getTooltip().getText(), "Filter Reso_-100%");
    MouseDriver (s.view).release (85.0f, 2000.0f);

    s.lfoMatrix().set (1, 2, 0.7f); // row 2, column 1
    const auto p = MatrixScene::centreOf (1, 2);
    MouseDriver (s.view).doubleClick (p.x, p.y);
    EXPECT_EQ (s.lfoMatrix().get (1, 2), 0.0f);
    // Column 1 starts at x 25 and row 2 at y 97; the box is that cell's inner 22 px.
    EXPECT_FALSE (hasInk (renderComponent (s.view), { 26, 98, 22, 22 })); // the dot is gone
}

// The grid starts 49 px down and is 96 px wide: a press outside it starts nothing.
TEST (MatrixView, PressesOutsideTheGridStartNoDrag)
{
    struct Case { float x, y; int column, row; };
    // The grid covers x 0 to 96 and y 49 to 241 (49 + 8 x 24), with the right and bottom edges
    // excluded: 96.0 and 241.0 miss, while 95.9 and 240.9 hit cell (3, 7).
    const Case cases[] = {
        { 10.0f, 48.9f, -1, -1 }, { 96.0f, 60.0f, -1, -1 }, { 130.0f, 60.0f, -1, -1 }, { 10.0f, 241.0f, -1, -1 },
        { -0.5f, 60.0f, -1, -1 }, { 0.0f, 49.0f, 0, 0 },     { 95.9f, 240.9f, 3, 7 },
    };
    for (const auto& c : cases)
    {
        MatrixScene s;
        MouseDriver mouse (s.view);
        mouse.press (c.x, c.y);
        EXPECT_EQ (s.view.getActiveCell(), juce::Point<int> (c.column, c.row)) << c.x << ", " << c.y;
        EXPECT_EQ (s.view.getTooltip().showing, c.column >= 0) << c.x << ", " << c.y;
        // A 40 px drag must change some amount only when the press found a cell.
        mouse.drag (c.x, c.y - 40.0f);
        float sum = 0.0f;
        for (int source = 0; source < 4; ++source)
            for (int target = 0; target < 4; ++target)
                sum += s.mainMatrix().get (source, target) + s.lfoMatrix().get (source, target);
        EXPECT_EQ (sum != 0.0f, c.column >= 0) << c.x << ", " << c.y;
    }
}

TEST (MatrixView, PercentRoundsHalvesAwayFromZero)
{
    MatrixScene s;
    // The percent is rounded half away from zero: 0.125 gives 12.5, shown as 13; -0.125 gives -13;
    // 0.004 gives 0.4, shown as 0.
    const std::pair<float, const char*> cases[] = {
        { 0.125f, "Depth_13%" }, { -0.125f, "Depth_-13%" }, { -0.2f, "Depth_-20%" }, { 0.004f, "Depth_0%" }, { 1.0f, "Depth_100%" },
    };
    for (const auto& [amount, text] : cases)
    {
        s.mainMatrix().set (2, 1, amount);
        // Sets the bubble text for a cell directly, with no drag.
        s.view.showCellValue (&s.mainMatrix(), 2, 1);
        EXPECT_EQ (s.view.getTooltip().getText(), text) << amount;
    }
}

// A dot's diameter is |amount| x 24 x 1.4 on the 24 px cell picture, drawn into the cell's inner
// 22 px: -0.2 is a small red dot; a full amount is cut to the cell's square.
TEST (MatrixView, DotsGrowWithTheAmountAndStayInTheirCell)
{
    MatrixScene s;
    s.mainMatrix().set (0, 0, -0.2f);  // row 0, column 0: cell at (1, 49)
    s.mainMatrix().set (1, 1, 1.0f);   // row 1, column 1: cell at (25, 73)
    const auto image = renderComponent (s.view);

    const juce::Colour red (0xffce5147), green (0xff4caa7f);
    EXPECT_EQ (pixelAt (image, 13, 61), red);
    EXPECT_EQ (pixelAt (image, 13 + 5, 61).getAlpha(), 0); // 6.72 / 24 x 22 = 6.2 px across
    EXPECT_EQ (pixelAt (image, 27, 85), green);             // filled to the cell's inner edge
    // Cell (1, 1) spans x 25 to 48; the full dot (24 x 1.4 = 33.6 px) is cut to the inner square,
    // so x 27 and 46 are green while 25 and 48 stay clear.
    EXPECT_EQ (pixelAt (image, 46, 85), green);
    EXPECT_EQ (pixelAt (image, 25, 85).getAlpha(), 0);      // the 1 px gap around the cell
    EXPECT_EQ (pixelAt (image, 48, 85).getAlpha(), 0);
    // The 49 px above the grid stay without ink in this render.
    EXPECT_FALSE (hasInk (image, { 0, 0, 162, 49 }));
}

TEST (MatrixTooltip, DrawsTheNameOverTheAmount)
{
    MatrixScene s;
    auto& bubble = s.view.getTooltip();
    // The size matches the "Filter Freq" row's bubble.
    bubble.setSize (90, 44);
    bubble.setText ("Filter Freq_-35%");
    juce::Image image (juce::Image::ARGB, 90, 44, true);
    {
        juce::Graphics g (image);
        bubble.paintText (g);
    }
    // The text before the underscore fills the band at y 5 to 17, the percent the band at y 22 to
    // 42, and the top 3 px stay clear.
    EXPECT_TRUE (hasInk (image, { 2, 5, 86, 12 }));
    EXPECT_TRUE (hasInk (image, { 2, 22, 86, 20 }));
    EXPECT_FALSE (hasInk (image, { 0, 0, 90, 3 }));

    juce::Image nameOnly (juce::Image::ARGB, 90, 44, true);
    // Text with no underscore draws only the name line.
    bubble.setText ("Gain");
    {
        juce::Graphics g (nameOnly);
        bubble.paintText (g);
    }
    EXPECT_TRUE (hasInk (nameOnly, { 2, 5, 86, 12 }));
    EXPECT_FALSE (hasInk (nameOnly, { 2, 22, 86, 20 }));
}
