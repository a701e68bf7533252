/*
 * Cuts a source picture into nine cells by its margins and paints them back into a frame of any
 * size, with the corners at their margin size and the edges and centre stretched between them. cut
 * must run before render, because render only draws the stored pieces. Margins and scale must be
 * set before cut, because cut turns the margins into source pixels. The insets are separate from
 * the margins and feed only the two size helpers.
 */
#include "widgets/DMNinePatch.h"

void DMNinePatch::setMargins (int left, int right, int top, int bottom) noexcept
{
    marginLeft = left;
    marginRight = right;
    marginTop = top;
    marginBottom = bottom;
}

void DMNinePatch::setContentInsets (int top, int right, int bottom, int left) noexcept
{
    insetTop = top;
    insetRight = right;
    insetBottom = bottom;
    insetLeft = left;
}

void DMNinePatch::cut (const juce::Image& source)
{
    // Clearing first means that a smaller or invalid source leaves no cell from an earlier cut
    // behind.
    for (auto& p : pieces)
        p = {};
    if (! source.isValid())
        return;

    // Margins are in points and the source is in pixels: a margin of 4 at scale 2 cuts 8-pixel
    // corners.
    const int l = (int) ((float) marginLeft * scale), r = (int) ((float) marginRight * scale);
    const int t = (int) ((float) marginTop * scale), b = (int) ((float) marginBottom * scale);
    const int w = source.getWidth(), h = source.getHeight();
    const int xs[] = { 0, l, w - r }, ws[] = { l, w - l - r, r };
    const int ys[] = { 0, t, h - b }, hs[] = { t, h - t - b, b };

    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            // Clipping to the source keeps a cell that reaches past the picture from reading
            // outside it.
            const auto area = juce::Rectangle<int> (xs[col], ys[row], ws[col], hs[row]).getIntersection (source.getBounds());
            if (! area.isEmpty())
                pieces[row * 3 + col] = source.getClippedImage (area);
        }
}

void DMNinePatch::render (int width, int height)
{
    rendered = {};
    if (width <= 0 || height <= 0)
        return;

    rendered = juce::Image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (rendered);
    // Here the margins are used unscaled, since the frame is sized in points; stretchToFit shrinks
    // an 8-pixel corner back to 4 points.
    const int xs[] = { 0, marginLeft, width - marginRight }, ws[] = { marginLeft, width - marginLeft - marginRight, marginRight };
    const int ys[] = { 0, marginTop, height - marginBottom }, hs[] = { marginTop, height - marginTop - marginBottom, marginBottom };

    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            const auto& piece = pieces[row * 3 + col];
            // When the width is below the two side margins, the middle column's width is negative
            // and that column is skipped.
            if (piece.isValid() && ws[col] > 0 && hs[row] > 0)
                g.drawImage (piece, juce::Rectangle<float> ((float) xs[col], (float) ys[row], (float) ws[col], (float) hs[row]),
                             juce::RectanglePlacement::stretchToFit);
        }
}

void DMNinePatch::release()
{
    for (auto& p : pieces)
        p = {};
    rendered = {};
}

juce::Rectangle<int> DMNinePatch::getOuterSizeFor (int contentWidth, int contentHeight) const noexcept
{
    // Content of 100 x 50 with every inset 10 gives 120 x 70; getContentArea gives the inverse.
    return { 0, 0, contentWidth + insetLeft + insetRight, contentHeight + insetTop + insetBottom };
}

juce::Rectangle<int> DMNinePatch::getContentArea (int width, int height) const noexcept
{
    return { insetLeft, insetTop, width - insetLeft - insetRight, height - insetTop - insetBottom };
}
