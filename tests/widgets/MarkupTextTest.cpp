#include "widgets/MarkupText.h"

#include <gtest/gtest.h>

namespace
{
// three faces that differ by height only, so a run's font names its style
DMMarkupFonts testFonts()
{
    return { juce::Font (10.0f), juce::Font (11.0f), juce::Font (12.0f) };
}

struct MarkupRun
{
    std::string text;
    char style; // 'n' normal, 's' strong, 'e' emphasis
};

std::vector<MarkupRun> runsOf (const juce::AttributedString& s)
{
    std::vector<MarkupRun> runs;
    for (int i = 0; i < s.getNumAttributes(); ++i)
    {
        const auto& a = s.getAttribute (i);
        const float h = a.font.getHeight();
        runs.push_back ({ s.getText().substring (a.range.getStart(), a.range.getEnd()).toStdString(),
                          h == 11.0f ? 's' : h == 12.0f ? 'e' : 'n' });
    }
    return runs;
}

bool operator== (const MarkupRun& a, const MarkupRun& b) { return a.text == b.text && a.style == b.style; }
std::ostream& operator<< (std::ostream& o, const MarkupRun& r) { return o << '[' << r.style << ' ' << r.text << ']'; }
} // namespace

TEST (MarkupText, TurnsMarkersIntoRunsOfTheRightFont)
{
    struct Case { const char* input; std::vector<MarkupRun> runs; };
    const Case cases[] = {
        { "**Missing File**", { { "Missing File", 's' } } },
        { "Can't find __Audio Model__ file", { { "Can't find ", 'n' }, { "Audio Model", 'e' }, { " file", 'n' } } },
        { "plain text", { { "plain text", 'n' } } },
        { "", {} },
        // unclosed markers run to the end
        { "a **b c", { { "a ", 'n' }, { "b c", 's' } } },
        { "**x** and __y", { { "x", 's' }, { " and ", 'n' }, { "y", 'e' } } },
        // side by side and repeated
        { "**a**__b__**c**", { { "a", 's' }, { "b", 'e' }, { "c", 's' } } },
        // an empty run ends the search for its style and stays as typed
        { "****x**", { { "****x**", 'n' } } },
        // overlapping runs are not nested: the inner run follows the outer one and nothing repeats
        { "**a __b__ c** d", { { "a __b__ c", 's' }, { "b", 'e' }, { " d", 'n' } } },
        { "__a **b__ c**", { { "a **b", 'e' }, { "b__ c", 's' } } },
    };
    for (const auto& c : cases)
    {
        const auto s = createMarkupText (juce::CharPointer_UTF8 (c.input), testFonts());
        EXPECT_EQ (runsOf (s), c.runs) << c.input;
        EXPECT_EQ (s.getJustification(), juce::Justification::left);
        EXPECT_EQ (s.getWordWrap(), juce::AttributedString::byWord);
    }
}

TEST (MarkupText, FindsSegmentsFromAStartIndex)
{
    MarkupSegment segment;
    ASSERT_TRUE (findMarkupSegment (2, "x __ab__ __cd__", 0, segment));
    EXPECT_EQ (segment.text, "ab");
    EXPECT_EQ (segment.contentStart, 4);
    ASSERT_TRUE (findMarkupSegment (2, "x __ab__ __cd__", 8, segment));
    EXPECT_EQ (segment.text, "cd");
    EXPECT_EQ (segment.contentStart, 11);
    EXPECT_TRUE (findMarkupSegment (1, "**a**", -5, segment));
    EXPECT_FALSE (findMarkupSegment (0, "**a**", 0, segment));
    EXPECT_FALSE (findMarkupSegment (1, "__a__", 0, segment));
    EXPECT_EQ (getMarkupMarker (1), "**");
    EXPECT_EQ (getMarkupMarker (2), "__");
    EXPECT_EQ (getMarkupMarker (3), "");
}

TEST (DMMarkupFonts, PicksFacesByStyleAndLimitsHeights)
{
    const auto fonts = testFonts();
    EXPECT_EQ (fonts.getFont (1).getHeight(), 11.0f);
    EXPECT_EQ (fonts.getFont (2).getHeight(), 12.0f);
    EXPECT_EQ (fonts.getFont (7).getHeight(), 10.0f);
    EXPECT_EQ (fonts.withHeight (17.0f).emphasis.getHeight(), 17.0f);
    EXPECT_EQ (fonts.withHeight (0.0f).strong.getHeight(), 0.1f);
    EXPECT_EQ (fonts.withHeight (1.0e6f).normal.getHeight(), 10000.0f);

    // the compiled-in dialog faces are distinct typefaces, not the default one
    const auto& dialog = getDialogTextFonts();
    EXPECT_NE (dialog.normal.getTypefacePtr(), dialog.strong.getTypefacePtr());
    EXPECT_NE (dialog.strong.getTypefacePtr(), dialog.emphasis.getTypefacePtr());
    EXPECT_EQ (getOptionButtonFonts().normal.getHeight(), 14.0f);
}
