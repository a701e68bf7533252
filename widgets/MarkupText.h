#pragma once

#include "widgets/DMMarkupFonts.h"

/** One marked-up run: its text without markers, its style (1 strong, 2 emphasis) and where its
    first character sits in the whole input (just after the opening marker). */
struct MarkupSegment
{
    juce::String text;
    int style = 0;
    int contentStart = 0;
};

/** "**" for style 1, "__" for style 2, empty otherwise. */
juce::String getMarkupMarker (int style);

/** Finds the next run of `style` at or after character `start`. An opening marker without a
    closing one runs to the end of the text; an empty run ends the search. */
bool findMarkupSegment (int style, const juce::String& text, int start, MarkupSegment& segment);

/** Turns "**strong**" and "__emphasis__" runs into an attributed string with the three fonts;
    left-justified, wrapped by word, no colours. */
juce::AttributedString createMarkupText (const juce::String& text, const DMMarkupFonts& fonts);
