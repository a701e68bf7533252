#pragma once

#include "editor/MatrixTooltip.h"
#include "widgets/DMBackgroundElement.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DMAssetArchive;

namespace veltora
{
class ModulationMatrix;
}

/** The synthesiser's two modulation matrices as one grid: four source columns (controller 1,
    controller 2, velocity, key position) by eight target rows, four of the main matrix and four of
    the LFO matrix. A cell shows its amount as a green (positive) or red (negative) dot sized by
    the magnitude; dragging it up or down changes the amount, a double-click clears it, and a
    bubble names the target and the amount while dragging.

    The view keeps no amounts: it reads the synthesiser's matrices when it paints and writes them
    when the user edits, so a state load shows at the next repaint. */
class MatrixView : public juce::Component,
                   public DMBackgroundElement
{
public:
    static constexpr int numColumns = 4, numRows = 8, numNames = 8;

    MatrixView() = default;

    void setup (veltora::ModulationMatrix* main, veltora::ModulationMatrix* lfo, DMAssetArchive* archive);

    /** Puts "name_amount%" for the cell into the bubble. */
    void showCellValue (veltora::ModulationMatrix* matrix, int column, int nameIndex);

    /** The name index (into the target names) that a grid row shows. */
    static int nameIndexOfRow (int row) noexcept;
    static const char* targetName (int nameIndex) noexcept;
    /** The matrix behind a name index: names 0..3 the main matrix, 4..7 the LFO matrix. */
    veltora::ModulationMatrix* matrixOfName (int nameIndex) const noexcept;
    /** The cell at a point as (column, row), or (-1, -1) outside the grid. */
    juce::Point<int> cellAt (juce::Point<float> position) const noexcept;

    float getCellSize() const noexcept { return cell; }
    juce::Point<int> getActiveCell() const noexcept { return { activeColumn, activeRow }; }
    MatrixTooltip& getTooltip() noexcept { return tooltip; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    float amountAt (int column, int row) const noexcept;
    void setAmountAt (int column, int row, float amount) noexcept;
    void showTooltipForRow (int row);
    void showActiveCellValue();
    void paintCell (juce::Graphics&, int column, int row);

    juce::Image cellImages[numColumns * numRows];
    const char* const* names = nullptr;
    float hitX = 0.0f, hitY = 49.0f;
    float layoutWidth = 96.0f;
    float cell = 24.0f;
    float drawX = 1.0f, drawY = 49.0f;
    float gridWidth = 96.0f, gridHeight = 192.0f;
    int activeColumn = -1, activeRow = -1;
    float lastMouseX = 0.0f, lastMouseY = 0.0f;
    MatrixTooltip tooltip;
    veltora::ModulationMatrix* mainMatrix = nullptr;
    veltora::ModulationMatrix* lfoMatrix = nullptr;

    JUCE_DECLARE_NON_COPYABLE (MatrixView)
};
