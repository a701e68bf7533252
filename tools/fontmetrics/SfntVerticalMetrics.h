#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Gives an sfnt font (TrueType or OpenType/CFF) one set of vertical metrics.
//
// JUCE sizes a typeface by its ascent plus descent, and each platform reads those from a different
// table: FreeType (Linux) from 'hhea', GDI (Windows, Wine) from OS/2's usWinAscent/usWinDescent.
// A font whose two disagree therefore draws at another size on each platform. alignToHhea copies
// the hhea values into OS/2 (win and typo metrics), so both platforms size it as Linux does, and
// rewrites the OS/2 table's checksum and head.checkSumAdjustment so the file stays valid.
//
// Every offset and size read from the font is checked against the data's length first: a damaged
// or hostile file gives an error text, never a read outside the data.
class SfntVerticalMetrics
{
public:
    struct Metrics
    {
        int hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0;
        int typoAscender = 0, typoDescender = 0, typoLineGap = 0;
        int winAscent = 0, winDescent = 0;
    };

    // Reads the metrics; on failure returns false and says why in `error`.
    static bool read (const std::vector<std::uint8_t>& font, Metrics& metrics, std::string& error);

    // Rewrites `font` in place; on failure returns false, says why in `error` and leaves `font` as it was.
    static bool alignToHhea (std::vector<std::uint8_t>& font, std::string& error);
};
