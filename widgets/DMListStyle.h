/*
 * Holds the plain style data of a list: frame image, row grid, backdrop, optional attached button
 * and scroll bar look. DMList copies it in setup.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

class DMListButton;

/** How a drop-down or context list looks and lays out its rows. */
struct DMListStyle
{
    struct ScrollBarStyle
    {
        juce::Colour backgroundColour { 0x00000000 };
        juce::Colour trackColour { 0xa0202020 };
        juce::Colour thumbColour { 0xa0ffffff };
        /* Zero or less makes DMList use the look-and-feel's default width. */
        float thickness = 5.0f;
        float cornerRadius = 3.0f;
        float trackWidthRatio = 1.0f;
    };

    DMListStyle() = default;
    DMListStyle (const juce::Image& frame, float rowHeightToUse, juce::Colour backdrop, const ScrollBarStyle& bar)
        : frameImage (frame), rowHeight (rowHeightToUse), backdropColour (backdrop), scrollBar (bar) {}

    juce::Image frameImage;
    /* Values below 1 lay out as one column. */
    int columns = 1;
    float rowHeight = 20.0f;
    float columnSpacing = 0.0f, rowSpacing = 0.0f;
    bool scrollable = false;
    juce::Colour backdropColour { 0x7f000000 };
    /* Not owned. DMList::setup makes the list this button's delegate, and selectItem writes the
       choice onto it. */
    DMListButton* attachedButton = nullptr;
    ScrollBarStyle scrollBar;
};
