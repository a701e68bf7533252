#include "widgets/MarkupText.h"

#include <algorithm>
#include <vector>

juce::String getMarkupMarker (int style)
{
    return style == 1 ? "**" : style == 2 ? "__" : juce::String();
}

bool findMarkupSegment (int style, const juce::String& text, int start, MarkupSegment& segment)
{
    const auto marker = getMarkupMarker (style);
    start = juce::jmax (0, start);
    const auto rest = text.substring (start);

    const int b = marker.isEmpty() ? 0 : rest.indexOf (marker);
    if (b < 0)
        return false;

    const auto after = rest.substring (b + 2);
    const int c = marker.isEmpty() ? 0 : after.indexOf (marker);
    const auto run = c < 0 ? after : after.substring (0, c);
    if (run.isEmpty())
        return false;

    segment.text = run;
    segment.style = style;
    segment.contentStart = start + b + 2;
    return true;
}

/*  Runs of each style are found on their own, left to right, then merged by position; the text
    between runs is plain. Runs of the two styles are not nested: a run inside another one is
    appended after it, and the scan never steps back, so the text after an enclosing run is not
    repeated. */
juce::AttributedString createMarkupText (const juce::String& text, const DMMarkupFonts& fonts)
{
    juce::AttributedString result;
    result.setJustification (juce::Justification::left);
    result.setWordWrap (juce::AttributedString::byWord);

    std::vector<MarkupSegment> runs;
    for (int style = 1; style <= 2; ++style)
    {
        MarkupSegment segment;
        int start = 0;
        while (findMarkupSegment (style, text, start, segment))
        {
            runs.push_back (segment);
            start = segment.contentStart + segment.text.length() + 2;
        }
    }
    std::stable_sort (runs.begin(), runs.end(),
                      [] (const MarkupSegment& a, const MarkupSegment& b) { return a.contentStart < b.contentStart; });

    int position = 0;
    for (const auto& run : runs)
    {
        if (position < run.contentStart - 2)
            result.append (text.substring (position, run.contentStart - 2), fonts.normal);
        result.append (run.text, fonts.getFont (run.style));
        position = juce::jmax (position, run.contentStart + run.text.length() + 2);
    }

    if (position < text.length())
        result.append (text.substring (position), fonts.normal);
    return result;
}
