/*
 * Shows two modulation matrices as one 4-by-8 grid and edits them in place. A row goes through the
 * rows table to a name index, which picks the matrix (the main one below 4) and the target (the
 * index modulo 4). A press picks the cell under the pointer and opens the bubble, and each drag
 * moves that cell's stored amount. Release clears the active cell. Painting reads every cell
 * afresh and draws its dot through a per-cell image that resized creates.
 */
#include "editor/MatrixView.h"

#include "engine/synth/ModulationMatrix.h"
#include "widgets/DMAssetArchive.h"

#include <cmath>

namespace
{
// names 0..3 are the main matrix's targets 0..3, names 4..7 the LFO matrix's
const char* const targetNames[MatrixView::numNames] = {
    "Gain", "Depth", "Filter Freq", "Filter Reso", "LFO Pitch amount", "LFO Pitch freq", "LFO Depth amount", "LFO Depth freq",
};

// Grid rows top to bottom: which target each shows, and the bubble that fits its name (the
// long LFO names get a wider bubble, nudged right so it clears the grid's edge less).
struct Row
{
    int nameIndex;
    int bubbleWidth;
    float bubbleShift;
};
const Row rows[MatrixView::numRows] = {
    { 0, 60, 0.0f },  { 1, 60, 0.0f }, { 6, 120, 10.0f }, { 7, 100, 0.0f },
    { 4, 120, 10.0f }, { 5, 100, 0.0f }, { 2, 90, 0.0f },  { 3, 90, 0.0f },
};

const juce::Colour positiveColour (0xff4caa7f), negativeColour (0xffce5147);
} // namespace

void MatrixView::setup (veltora::ModulationMatrix* main, veltora::ModulationMatrix* lfo, DMAssetArchive* archive)
{
    setBackgroundImage (DMAssetArchive::loadImage (archive, "bg_matrix.png"));
    names = targetNames;
    mainMatrix = main;
    lfoMatrix = lfo;
    tooltip.font = DMAssetArchive::makeArchiveFont (archive, "Sofia-Pro-Bold.ttf", 12.0f, 0.06f);
}

int MatrixView::nameIndexOfRow (int row) noexcept
{
    // Masking with 7 keeps any row in 0..7; row 2, for example, gives name 6, which is the LFO
    // matrix's target 2.
    return rows[row & 7].nameIndex;
}

const char* MatrixView::targetName (int nameIndex) noexcept
{
    return targetNames[nameIndex & 7];
}

veltora::ModulationMatrix* MatrixView::matrixOfName (int nameIndex) const noexcept
{
    return nameIndex < 4 ? mainMatrix : lfoMatrix;
}

float MatrixView::amountAt (int column, int row) const noexcept
{
    const int name = nameIndexOfRow (row);
    const auto* matrix = matrixOfName (name);
    // With no matrix set, the cell reads 0 and so paints no dot.
    return matrix != nullptr ? matrix->get (column, name % 4) : 0.0f;
}

void MatrixView::setAmountAt (int column, int row, float amount) noexcept
{
    const int name = nameIndexOfRow (row);
    if (auto* matrix = matrixOfName (name))
        matrix->set (column, name % 4, amount);
}

juce::Point<int> MatrixView::cellAt (juce::Point<float> p) const noexcept
{
    // Scaled to cell units: with the default 96 by 192 grid at hitY 49, the point (50, 100) gives
    // u 2.08 and v 2.125, so column 2, row 2.
    const float u = (p.x - hitX) / gridWidth * (float) numColumns;
    const float v = (p.y - hitY) / gridHeight * (float) numRows;
    // Written as a negated test so that a NaN coordinate is rejected as well.
    if (! (u >= 0.0f && v >= 0.0f))
        return { -1, -1 };
    const int column = (int) u, row = (int) v;
    // Truncation gives 4 or 8 at the far edges, which this rejects.
    if (column > numColumns - 1 || row > numRows - 1)
        return { -1, -1 };
    return { column, row };
}

//==================================================================================================
void MatrixView::mouseDown (const juce::MouseEvent& e)
{
    lastMouseX = e.position.x;
    lastMouseY = e.position.y;
    const auto c = cellAt (e.position);
    if (c.x < 0)
        return;

    activeColumn = c.x;
    activeRow = c.y;
    showTooltipForRow (activeRow);
    showActiveCellValue();
}

void MatrixView::showActiveCellValue()
{
    const int name = nameIndexOfRow (activeRow);
    showCellValue (matrixOfName (name), activeColumn, name);
}

void MatrixView::showTooltipForRow (int row)
{
    // above the grid's centre, its bottom edge just over the cell's row
    const auto& r = rows[row];
    const float w = (float) r.bubbleWidth;
    tooltip.showFor (this, r.bubbleWidth, 44, 4, 0.0f,
                     { drawX + gridWidth / 2.0f + w / 2.0f + r.bubbleShift, (float) row * cell + drawY - 5.0f },
                     juce::Justification::centred);
}

void MatrixView::mouseDrag (const juce::MouseEvent& e)
{
    if (activeColumn < 0)
        return;

    // half the grid's height sweeps the whole 0..1 range
    const float amount = amountAt (activeColumn, activeRow) + (lastMouseY - e.position.y) / (gridHeight * 0.5f);
    setAmountAt (activeColumn, activeRow, juce::jlimit (-1.0f, 1.0f, amount));
    repaint();
    showActiveCellValue();
    lastMouseX = e.position.x;
    lastMouseY = e.position.y;
}

void MatrixView::mouseUp (const juce::MouseEvent&)
{
    // With the active cell cleared, later drags do nothing until the next press on a cell.
    activeColumn = activeRow = -1;
    tooltip.showing = false;
}

void MatrixView::mouseDoubleClick (const juce::MouseEvent& e)
{
    lastMouseX = e.position.x;
    lastMouseY = e.position.y;
    const auto c = cellAt (e.position);
    if (c.x < 0)
        return;
    // A zero amount leaves the cell with no dot.
    setAmountAt (c.x, c.y, 0.0f);
    repaint();
}

void MatrixView::showCellValue (veltora::ModulationMatrix* matrix, int column, int nameIndex)
{
    const float amount = matrix != nullptr ? matrix->get (column, nameIndex % 4) : 0.0f;
    // Shown as a whole percentage: 0.125 becomes 13 and -0.125 becomes -13.
    const auto percent = std::lround (amount * 100.0f); // halves away from zero
    // Falls back to the static table while setup has not yet set names.
    const juce::String name (names != nullptr ? names[nameIndex & 7] : targetName (nameIndex));
    // The bubble splits the text at the underscore, so this shows, for example, Gain over 13%.
    tooltip.setText (name + "_" + juce::String ((juce::int64) percent) + "%");
}

//==================================================================================================
void MatrixView::paint (juce::Graphics& g)
{
    for (int b = 0; b < numColumns; ++b)
        for (int j = 0; j < numRows; ++j)
            paintCell (g, b, j);
}

void MatrixView::paintCell (juce::Graphics& g, int column, int row)
{
    const float v = amountAt (column, row);
    // The diameter is the magnitude times 1.4 cells, so the dot outgrows the cell from about 0.71;
    // with a 24-pixel cell, an amount of 0.5 gives 16.8 pixels.
    const float d = std::abs (v) * cell * 1.4f;
    auto& image = cellImages[column * numRows + row];
    // Skips zero amounts and any image that resized has not made yet.
    if (! (d > 0.0f) || ! image.isValid())
        return;

    // The dot is drawn on its own cell-sized image, so one larger than the cell is cut to the
    // cell's square, and the image is then drawn a pixel inside the cell.
    image.clear (image.getBounds());
    {
        juce::Graphics ig (image);
        ig.setColour (v > 0.0f ? positiveColour : negativeColour);
        ig.fillEllipse ((cell - d) / 2.0f, (cell - d) / 2.0f, d, d);
    }
    g.drawImage (image, juce::Rectangle<float> (drawX + (float) column * cell + 1.0f, drawY + (float) row * cell + 1.0f,
                                                cell - 2.0f, cell - 2.0f),
                 juce::RectanglePlacement::stretchToFit);
}

void MatrixView::resized()
{
    // The cell is a quarter of the layout width, 24 with the default 96, which makes the grid 96
    // by 192.
    cell = layoutWidth * 0.25f;
    drawX = 1.0f;
    drawY = hitY;
    gridWidth = 4.0f * cell;
    gridHeight = 8.0f * cell;
    // Each cell image is rebuilt at the truncated cell size and starts transparent.
    for (auto& image : cellImages)
        image = juce::Image (juce::Image::ARGB, (int) cell, (int) cell, true);
}
