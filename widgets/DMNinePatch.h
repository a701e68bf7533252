#pragma once

#include <juce_graphics/juce_graphics.h>

/** A framed picture cut into a 3 x 3 grid by its margins: corners keep their size, edges and
    centre stretch. Margins and insets are in points; the source has `scale` pixels per point. */
class DMNinePatch
{
public:
    enum Piece { topLeft, top, topRight, left, centre, right, bottomLeft, bottom, bottomRight, numPieces };

    DMNinePatch() = default;

    void setMargins (int left, int right, int top, int bottom) noexcept;
    void setContentInsets (int top, int right, int bottom, int left) noexcept;
    void setScale (float pixelsPerPoint) noexcept { scale = pixelsPerPoint; }

    /** Cuts the source with the current margins; pieces that fall outside it stay empty. */
    void cut (const juce::Image& source);
    /** Draws the pieces into a fresh w x h picture, the rendered frame. */
    void render (int width, int height);
    void release();

    juce::Rectangle<int> getOuterSizeFor (int contentWidth, int contentHeight) const noexcept;
    juce::Rectangle<int> getContentArea (int width, int height) const noexcept;

    const juce::Image& getRenderedFrame() const noexcept { return rendered; }
    const juce::Image& getPiece (Piece p) const noexcept { return pieces[p]; }

    int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    int insetTop = 0, insetRight = 0, insetBottom = 0, insetLeft = 0;
    float scale = 1.0f;

private:
    juce::Image pieces[numPieces];
    juce::Image rendered;
};
