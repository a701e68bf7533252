// Draws every picture of the artwork table at twice its design size and writes them as PNG files.
// usage: ArtworkGenerator <output folder> <regular font file> <bold font file> [preset browser font file]
//
// One look throughout: dark slate plates, light blue-grey text and a single blue accent, all as
// plain vector shapes. Only the given font files and the table decide the output, so the same
// inputs give the same bytes on every run.

#include "tools/artwork/ArtworkTable.h"
#include "widgets/DialogFrameArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>

namespace
{
using veltora::artwork::Kind;
using veltora::artwork::Picture;

const juce::Colour background (0xff1b2026), plate (0xff242b33), plateLight (0xff2e3640), edge (0xff3a4450),
    text (0xffcce2f4), dimText (0xff6f7f8e), accent (0xff4f8fe6), accentDark (0xff2d5a99);

enum class Variant { normal, pressed, selected, disabled };

// Matches substrings of the file name in a fixed order, and the first match wins. For example,
// "tab_gain_click.png" gives pressed, "btn_learn_active.png" gives selected,
// "e_btn_save_disabled.png" gives disabled, and "btn_edit_default.png" falls through to normal.
Variant variantOf (const juce::String& name)
{
    // A name with "_click" is pressed even if it also ends in "_on_default.png". Only a name
    // ending in "_on_default.png" without "_click" reaches selected here.
    if (name.contains ("_click") || name.endsWith ("_on_default.png"))
        return name.contains ("_click") ? Variant::pressed : Variant::selected;
    if (name.contains ("_active"))
        return Variant::selected;
    if (name.contains ("_disabled"))
        return Variant::disabled;
    return Variant::normal;
}

// The three faces handed to every routine that writes text. A face main does not load stays a
// default-constructed juce::Font, so text still draws, just in another face.
struct Fonts
{
    juce::Font regular, bold, presetBrowser;
};

// Builds a typeface straight from the file's bytes. An unreadable file, or bytes that yield no
// typeface, give a default font instead of stopping the run.
juce::Font loadFont (const juce::File& file)
{
    juce::MemoryBlock data;
    if (file.loadFileAsData (data))
        if (auto t = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()))
            return juce::Font (t);
    return {};
}

// Every text in the pictures goes through here. It uses one line only, a 0.06 extra kerning
// factor, and a minimum horizontal scale of 0.5, so a caption that is too wide is squeezed to as
// little as half its natural width to fit the box.
void caption (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> r, const juce::Font& font, float height,
              juce::Colour colour, juce::Justification j = juce::Justification::centred)
{
    g.setColour (colour);
    g.setFont (font.withHeight (height).withExtraKerningFactor (0.06f));
    // drawFittedText takes an integer rectangle, so the float box is rounded to whole pixels
    // first.
    g.drawFittedText (s, r.toNearestInt(), j, 1, 0.5f);
}

// The fill is inset by s and the outline by 1.5 s with thickness s, so the edge stroke covers the
// band from s to 2 s inside the picture and sits on the fill. At s = 2 a 48-pixel button is filled
// from 2 to 46 pixels with 8-pixel corners.
void drawPlate (juce::Graphics& g, juce::Rectangle<float> r, float s, juce::Colour fill)
{
    g.setColour (fill);
    g.fillRoundedRectangle (r.reduced (s), 4.0f * s);
    g.setColour (edge);
    g.drawRoundedRectangle (r.reduced (s * 1.5f), 4.0f * s, s);
}

// Draws the symbol named by icon in colour c. A name matching no branch leaves p empty, so only
// the colour changes and nothing is drawn. b is r inset by 28 % of its width on every side: a
// 48-pixel icon keeps a 21.12-pixel square in the middle.
void drawIcon (juce::Graphics& g, const juce::String& icon, juce::Rectangle<float> r, float s, juce::Colour c)
{
    g.setColour (c);
    const auto b = r.reduced (r.getWidth() * 0.28f);
    const float stroke = 1.5f * s;
    juce::Path p;
    if (icon == "add")
    {
        p.startNewSubPath (b.getCentreX(), b.getY()); p.lineTo (b.getCentreX(), b.getBottom());
        p.startNewSubPath (b.getX(), b.getCentreY()); p.lineTo (b.getRight(), b.getCentreY());
    }
    else if (icon == "delete" || icon == "close")
    {
        p.startNewSubPath (b.getTopLeft()); p.lineTo (b.getBottomRight());
        p.startNewSubPath (b.getTopRight()); p.lineTo (b.getBottomLeft());
    }
    else if (icon == "arrow")
    {
        // The arrow is a closed, filled pointer shape. It returns early so the shared round stroke
        // at the end is not applied to it.
        p.startNewSubPath (b.getX(), b.getY()); p.lineTo (b.getX(), b.getBottom());
        p.lineTo (b.getX() + b.getWidth() * 0.3f, b.getY() + b.getHeight() * 0.7f);
        p.lineTo (b.getRight(), b.getY() + b.getHeight() * 0.7f); p.closeSubPath();
        g.fillPath (p);
        return;
    }
    else if (icon == "drag-section")
    {
        p.startNewSubPath (b.getX(), b.getCentreY()); p.lineTo (b.getRight(), b.getCentreY());
        p.startNewSubPath (b.getX(), b.getY()); p.lineTo (b.getX(), b.getBottom());
        p.startNewSubPath (b.getRight(), b.getY()); p.lineTo (b.getRight(), b.getBottom());
    }
    else if (icon == "fine")
    {
        // Four ticks sit at 0, 1/3, 2/3 and all of the width. Because i % 3 == 0 holds only for i
        // = 0 and 3, the two outer ticks are full height and the inner two are half height.
        for (int i = 0; i < 4; ++i)
        {
            const float x = b.getX() + b.getWidth() * (float) i / 3.0f;
            p.startNewSubPath (x, b.getBottom()); p.lineTo (x, b.getBottom() - b.getHeight() * (i % 3 == 0 ? 1.0f : 0.5f));
        }
    }
    else if (icon == "edit")
    {
        p.startNewSubPath (b.getX(), b.getBottom()); p.lineTo (b.getRight(), b.getY());
        p.startNewSubPath (b.getX(), b.getBottom()); p.lineTo (b.getX() + b.getWidth() * 0.35f, b.getBottom());
    }
    else if (icon == "down")
    {
        // Unlike the other symbols this uses r rather than b. For a 12-unit icon at s = 2 (24 px),
        // the triangle spans x 6.72 to 17.28 at y 9.12 and points down to y 15.36.
        juce::Path t;
        t.addTriangle (r.getX() + r.getWidth() * 0.28f, r.getY() + r.getHeight() * 0.38f, r.getRight() - r.getWidth() * 0.28f,
                       r.getY() + r.getHeight() * 0.38f, r.getCentreX(), r.getBottom() - r.getHeight() * 0.36f);
        g.fillPath (t);
        return;
    }
    else if (icon == "info")
    {
        // The ring and the dot are drawn at once. The stem, from just above the centre to 80 % of
        // the height, stays in p for the common stroke at the end. The dot is 2 s wide, centred at
        // 20 % of the height.
        g.drawEllipse (b, stroke);
        p.startNewSubPath (b.getCentreX(), b.getCentreY() - b.getHeight() * 0.05f); p.lineTo (b.getCentreX(), b.getBottom() - b.getHeight() * 0.2f);
        g.fillEllipse (b.getCentreX() - s, b.getY() + b.getHeight() * 0.2f - s, 2 * s, 2 * s);
    }
    else if (icon == "menu")
    {
        for (int i = 0; i < 3; ++i)
        {
            // Three bars at 15 %, 50 % and 85 % of b's height.
            const float y = b.getY() + b.getHeight() * (0.15f + 0.35f * (float) i);
            p.startNewSubPath (b.getX(), y); p.lineTo (b.getRight(), y);
        }
    }
    else if (icon.startsWith ("sound"))
    {
        // The speaker body is filled at once in every "sound" variant. What follows in p is
        // stroked at the end: an arc for names ending in "on", and a small cross for any other
        // ending.
        juce::Path speaker;
        speaker.startNewSubPath (b.getX(), b.getY() + b.getHeight() * 0.35f);
        speaker.lineTo (b.getX() + b.getWidth() * 0.3f, b.getY() + b.getHeight() * 0.35f);
        speaker.lineTo (b.getCentreX(), b.getY()); speaker.lineTo (b.getCentreX(), b.getBottom());
        speaker.lineTo (b.getX() + b.getWidth() * 0.3f, b.getY() + b.getHeight() * 0.65f);
        speaker.lineTo (b.getX(), b.getY() + b.getHeight() * 0.65f); speaker.closeSubPath();
        g.fillPath (speaker);
        if (icon.endsWith ("on"))
            p.addCentredArc (b.getCentreX(), b.getCentreY(), b.getWidth() * 0.45f, b.getHeight() * 0.45f, 0.0f, 0.7f, 2.4f, true);
        else
        {
            p.startNewSubPath (b.getRight() - b.getWidth() * 0.3f, b.getY() + b.getHeight() * 0.3f); p.lineTo (b.getRight(), b.getBottom() - b.getHeight() * 0.3f);
            p.startNewSubPath (b.getRight(), b.getY() + b.getHeight() * 0.3f); p.lineTo (b.getRight() - b.getWidth() * 0.3f, b.getBottom() - b.getHeight() * 0.3f);
        }
    }
    else if (icon.startsWith ("clipview"))
    {
        for (int i = 0; i < 3; ++i)
        {
            // Bars at 10 %, 50 % and 90 % of the width. A name ending in "off" also gets a
            // diagonal slash corner to corner.
            const float x = b.getX() + b.getWidth() * (0.1f + 0.4f * (float) i);
            p.startNewSubPath (x, b.getY()); p.lineTo (x, b.getBottom());
        }
        if (icon.endsWith ("off"))
        {
            p.startNewSubPath (b.getTopLeft()); p.lineTo (b.getBottomRight());
        }
    }
    // Every stroked symbol shares this 1.5 s round-capped line. The arrow and down branches
    // returned before reaching it.
    g.strokePath (p, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

/* A tempo-sync choice as a note: the head (hollow for a half), a stem, one flag for eighths and
   two for sixteenths, a dot for dotted values and a small 3 for the triplet; "off" is a crossed
   ring. Drawn in 24-unit boxes. */
void drawSyncGlyph (juce::Graphics& g, const juce::String& stem, juce::Rectangle<float> r, const Fonts& fonts, float s,
                    juce::Colour ink)
{
    // u is output pixels per glyph unit and already contains the scale. A 24-unit picture drawn at
    // s = 2 is 48 px wide, so u = 2 and at (9.5, 16.5) lands at (19, 33).
    const float u = r.getWidth() / 24.0f;
    const auto at = [&] (float x, float y) { return juce::Point<float> (r.getX() + x * u, r.getY() + y * u); };
    g.setColour (ink);
    const juce::PathStrokeType line (1.3f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (stem == "off")
    {
        g.drawEllipse (juce::Rectangle<float> (at (6.5f, 6.5f), at (17.5f, 17.5f)), 1.3f * s);
        juce::Path slash;
        slash.startNewSubPath (at (8.0f, 16.0f));
        slash.lineTo (at (16.0f, 8.0f));
        g.strokePath (slash, line);
        return;
    }

    const bool half = stem == "1-2", dotted = stem.endsWith ("-dot"), triplet = stem == "1-12";
    // Flag counts by stem: "1-16" gets two; "1-8" and "1-8-dot" get one through startsWith; the
    // triplet "1-12" gets one; "1-2", "1-4" and "1-4-dot" get none.
    const int flags = stem == "1-16" ? 2 : (stem.startsWith ("1-8") || triplet) ? 1 : 0;
    const float headX = 9.5f, headY = 16.5f;

    juce::Path head;
    // The head is built around the origin so the -0.35 radian tilt turns it about its own centre
    // before translation places it at (9.5, 16.5).
    head.addEllipse (-3.2f * u, -2.2f * u, 6.4f * u, 4.4f * u);
    head.applyTransform (juce::AffineTransform::rotation (-0.35f).translated (at (headX, headY)));
    if (half)
        g.strokePath (head, juce::PathStrokeType (1.1f * s));
    else
        g.fillPath (head);

    // The stem rises on the head's right side, at headX + 2.9, from just above the head's centre
    // up to y 5.
    const auto top = at (headX + 2.9f, 5.0f);
    juce::Path stemAndFlags;
    stemAndFlags.startNewSubPath (at (headX + 2.9f, headY - 0.8f));
    stemAndFlags.lineTo (top);
    for (int f = 0; f < flags; ++f)
    {
        // Flags start at the top of the stem and are spaced 3.2 units apart, each curving down and
        // out about 6 units. For "1-16" they start at y 5 and 8.2.
        const float y = 5.0f + 3.2f * (float) f;
        stemAndFlags.startNewSubPath (at (headX + 2.9f, y));
        stemAndFlags.cubicTo (at (headX + 5.5f, y + 1.5f), at (headX + 7.0f, y + 3.0f), at (headX + 5.8f, y + 6.0f));
    }
    g.strokePath (stemAndFlags, line);

    // The dot sits to the right of the head, a 2.2-unit disc level with its centre.
    if (dotted)
        g.fillEllipse (juce::Rectangle<float> (at (headX + 5.0f, headY - 0.5f), at (headX + 7.2f, headY + 1.7f)));
    // The small "3" goes in the upper-left box, away from the stem and flags.
    if (triplet)
        caption (g, "3", juce::Rectangle<float> (at (2.5f, 2.5f), at (8.5f, 10.0f)), fonts.bold, 7.0f * s, ink);
}

/* The legato panel's guides, in the panel's own frame: the mode switch's three positions sit at
   heights 50, 58 and 66 of the 116-unit square just right of its left edge. Each gets a line that
   fans out to its name, spaced for reading; the bottom one (poly legato) also leads down to the
   attack picture, which carries the line on under the "Gain attack" knob. */
void drawLegatoGuide (juce::Graphics& g, const juce::String& which, juce::Rectangle<float> r, const Fonts& fonts, float s)
{
    // The 0.75 s stroke is shared by both pictures so the line looks continuous where one hands
    // over to the other.
    const juce::PathStrokeType stroke (0.75f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path lines;
    if (which == "attack")
    {
        // The attack piece is one horizontal line through the picture's middle, ending in a 3 s
        // dot near the right edge. At 73 by 5 units and s = 2, that line runs at y 5 px.
        const float y = r.getCentreY();
        lines.startNewSubPath (0.0f, y);
        lines.lineTo (r.getRight() - 2.5f * s, y);
        g.setColour (dimText);
        g.strokePath (lines, stroke);
        g.fillEllipse (r.getRight() - 4.0f * s, y - 1.5f * s, 3.0f * s, 3.0f * s);
        return;
    }

    const char* const names[] = { "POLY", "MONO LEGATO", "POLY LEGATO" };
    for (int i = 0; i < 3; ++i)
    {
        // The handles are 8 units apart but the names are 16 apart. For i = 0, 1, 2, handleY runs
        // 50, 58, 66 and nameY runs 36, 52, 68. Each path runs 3 units right, slants over 5 units
        // to the name's height, then continues 2 more to the caption at x 23.
        const float handleY = (50.0f + 8.0f * (float) i) * s, nameY = (36.0f + 16.0f * (float) i) * s;
        lines.startNewSubPath (11.0f * s, handleY);
        lines.lineTo (14.0f * s, handleY);
        lines.lineTo (19.0f * s, nameY);
        lines.lineTo (21.0f * s, nameY);
        caption (g, names[i], { 23.0f * s, nameY - 4.5f * s, 70.0f * s, 9.0f * s }, fonts.bold, 7.5f * s,
                 text.withAlpha (0.85f), juce::Justification::centredLeft);
    }
    // This starts at (19, 68), where the poly legato line reaches its name's height, and runs down
    // to 87.5 before turning right.
    lines.startNewSubPath (19.0f * s, 68.0f * s);
    lines.lineTo (19.0f * s, 87.5f * s);
    lines.lineTo (42.0f * s, 87.5f * s); // where the attack picture takes over
    g.setColour (dimText);
    g.strokePath (lines, stroke);
}

// Draws a page background: a vertical dark gradient, then a lighter translucent plate for each
// fixed section. modelPage picks the model page's two sections instead of the main page's seven.
void drawScreen (juce::Graphics& g, juce::Rectangle<float> r, float s, bool modelPage)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff20262d), 0, 0, juce::Colour (0xff15191e), 0, r.getHeight(), false));
    g.fillRect (r);
    // faint panel grid: the fixed sections of the page sit on slightly lighter plates (the output
    // plate stops short of the vertical logo at the right edge)
    const std::vector<juce::Rectangle<float>> mainSections { { 10, 10, 162, 260 }, { 183, 20, 656, 292 }, { 183, 318, 656, 139 },
                                                             { 855, 49, 152, 150 }, { 855, 205, 152, 125 },
                                                             { 855, 336, 124, 120 }, { 10, 280, 162, 177 } };
    // the model page: the file and history buttons with the model's name, and the import area
    const std::vector<juce::Rectangle<float>> modelSections { { 16, 8, 331, 118 }, { 350, 8, 193, 118 } };
    // The sections are listed in design units and scaled by s. Each outline is inset half a unit
    // so it stays inside its fill.
    for (auto sec : modelPage ? modelSections : mainSections)
    {
        g.setColour (plate.withAlpha (0.55f));
        g.fillRoundedRectangle (sec * s, 5.0f * s);
        g.setColour (edge.withAlpha (0.6f));
        g.drawRoundedRectangle ((sec * s).reduced (0.5f * s), 5.0f * s, 0.75f * s);
    }
}

// The modulation matrix plate: the grid of 4 sources by 8 targets starts at (1, 49) in 24 unit
// cells; the view draws only the dots, so the names and the empty wells live here.
void drawMatrixPanel (juce::Graphics& g, const Fonts& fonts, float s)
{
    // The 4 by 8 grid of 24-unit cells spans x 1 to 97 and y 49 to 241, inside the 162 by 260
    // plate.
    const float cell = 24.0f, gridX = 1.0f, gridY = 49.0f;
    const char* sources[] = { "CC1", "CC2", "VEL", "KEY" };
    struct TargetName { const char* first; const char* second; };
    const TargetName targets[] = { { "GAIN", "" }, { "DEPTH", "" }, { "LFO DEPTH", "AMOUNT" }, { "LFO DEPTH", "FREQ" },
                                   { "LFO PITCH", "AMOUNT" }, { "LFO PITCH", "FREQ" }, { "FILTER", "FREQ" },
                                   { "FILTER", "RESO" } };

    // Source names are headers in the band from y 31 to 45, one per column, just above the first
    // row at 49.
    for (int c = 0; c < 4; ++c)
        caption (g, sources[c], juce::Rectangle<float> (gridX + (float) c * cell, 31.0f, cell, 14.0f) * s, fonts.bold,
                 7.5f * s, text);

    for (int r = 0; r < 8; ++r)
    {
        const float y = gridY + (float) r * cell;
        for (int c = 0; c < 4; ++c)
        {
            // The inset of 2 is in design units, applied before scaling. Each well is 20 units
            // square with 4-unit gaps between wells, and a 1.5 s dot marks its centre.
            const auto well = juce::Rectangle<float> (gridX + (float) c * cell, y, cell, cell).reduced (2.0f) * s;
            g.setColour (background);
            g.fillRoundedRectangle (well, 3.0f * s);
            g.setColour (edge.withAlpha (0.8f));
            g.fillEllipse (juce::Rectangle<float> (1.5f * s, 1.5f * s).withCentre (well.getCentre()));
        }

        // The target column starts 5 units past the grid, at x 102, and its width of 58 ends at
        // 160, inside the 162-unit plate.
        const juce::Rectangle<float> label (gridX + 4.0f * cell + 5.0f, y, 58.0f, cell);
        // A target with no second part is centred vertically in its row. Otherwise the first part
        // fills the top 13.2 units, bottom-aligned, and the second the lower 10.8 units,
        // top-aligned and in dim regular text.
        if (juce::String (targets[r].second).isEmpty())
            caption (g, targets[r].first, label * s, fonts.bold, 7.5f * s, text, juce::Justification::centredLeft);
        else
        {
            caption (g, targets[r].first, label.withTrimmedBottom (cell * 0.45f) * s, fonts.bold, 7.5f * s, text,
                     juce::Justification::bottomLeft);
            caption (g, targets[r].second, label.withTrimmedTop (cell * 0.55f) * s, fonts.regular, 7.0f * s, dimText,
                     juce::Justification::topLeft);
        }
    }

    // rule off the LFO rows (2 to 5) from the voice targets above and the filter targets below
    g.setColour (edge);
    // Rules at y 97 and 193: between rows 1 and 2, and between rows 5 and 6.
    for (float y : { gridY + 2.0f * cell, gridY + 6.0f * cell })
        g.fillRect (juce::Rectangle<float> (4.0f, y - 0.25f, 154.0f, 0.5f) * s);
}

// The voice-layer plate: switch i sits at (28 i + 1, 31), 24 units square; its number goes below.
void drawLayersPanel (juce::Graphics& g, const Fonts& fonts, float s)
{
    // Numbers 1 to 4 sit in a 12-unit band starting at y 56, just under the switches, which end at
    // 31 + 24 = 55.
    for (int i = 0; i < 4; ++i)
        caption (g, juce::String (i + 1), juce::Rectangle<float> (28.0f * (float) i + 1.0f, 56.0f, 24.0f, 12.0f) * s,
                 fonts.bold, 8.0f * s, dimText);
}

// The small equaliser plate: the response curve draws into the window at (3, 26), 82 by 42, on a
// logarithmic 20 Hz to 20 kHz axis; faint lines mark 100 Hz, 1 kHz and 10 kHz.
void drawCurvePanel (juce::Graphics& g, float s)
{
    const juce::Rectangle<float> window (3.0f, 26.0f, 82.0f, 42.0f);
    g.setColour (background);
    g.fillRoundedRectangle (window * s, 2.0f * s);
    g.setColour (edge.withAlpha (0.7f));
    for (double hz : { 100.0, 1000.0, 10000.0 })
    {
        // Twenty hertz to 20 kHz is three decades, so the position is log10(hz / 20) / 3 of the
        // width. For 100 Hz that is 0.233, giving x 22.1; 1 kHz gives 49.4; 10 kHz gives 76.8
        // units.
        const float x = window.getX() + window.getWidth() * (float) (std::log10 (hz / 20.0) / 3.0);
        g.fillRect (juce::Rectangle<float> (x - 0.25f, window.getY() + 2.0f, 0.5f, window.getHeight() - 4.0f) * s);
    }
}

// Works in output pixels: r is the design size times s. The state for buttons, icons, sync choices
// and power switches comes from the file name, not the caption.
void drawPicture (juce::Graphics& g, const Picture& p, const juce::String& name, const Fonts& fonts, float s,
                  juce::Random& random)
{
    const juce::Rectangle<float> r (0.0f, 0.0f, (float) p.width * s, (float) p.height * s);
    const auto v = variantOf (name);
    const juce::String cap (p.caption);
    // For example, a 24-unit button at s = 2 has 48 px of height, so the text is min(24, 19) = 19
    // px. The 16-unit APPLY button gets min(16, 19) = 16 px.
    const float smallText = juce::jmin (r.getHeight() * 0.5f, 9.5f * s);

    switch (p.kind)
    {
        case Kind::Screen:
            // Names with the "e_" prefix get the model page's section layout.
            drawScreen (g, r, s, juce::String (p.name).startsWith ("e_"));
            break;

        case Kind::Panel:
        case Kind::PanelDisabled:
        case Kind::MatrixPanel:
        case Kind::LayersPanel:
        case Kind::CurvePanel:
            // A disabled panel is filled with the page background, so it reads as sunk. The
            // special plates draw their contents over the ordinary plate and title.
            drawPlate (g, r, s, p.kind == Kind::PanelDisabled ? background : plate);
            if (cap.isNotEmpty())
                caption (g, cap, r.withHeight (16.0f * s).reduced (6.0f * s, 0).translated (0, 3.0f * s), fonts.bold, 9.0f * s,
                         p.kind == Kind::PanelDisabled ? dimText.withAlpha (0.5f) : dimText, juce::Justification::centredLeft);
            if (p.kind == Kind::MatrixPanel) drawMatrixPanel (g, fonts, s);
            if (p.kind == Kind::LayersPanel) drawLayersPanel (g, fonts, s);
            if (p.kind == Kind::CurvePanel) drawCurvePanel (g, s);
            break;

        case Kind::Button:
        case Kind::Tab:
        case Kind::Dropdown:
        case Kind::Drop:
        {
            auto fill = plateLight;
            auto ink = text;
            // Only one state can match, so at most one of these overrides applies. Normal keeps
            // the light plate and text ink.
            if (v == Variant::pressed) fill = accentDark;
            if (v == Variant::selected) { fill = accent; ink = juce::Colours::white; }
            if (v == Variant::disabled) { fill = plate; ink = dimText.withAlpha (0.6f); }
            drawPlate (g, r, s, fill);
            // A selected tab also gets a short white bar 4 s above its bottom edge, 8 s in from
            // each side.
            if (p.kind == Kind::Tab && v == Variant::selected)
            {
                g.setColour (juce::Colours::white.withAlpha (0.8f));
                g.fillRect (r.getX() + 8 * s, r.getBottom() - 4 * s, r.getWidth() - 16 * s, 1.5f * s);
            }
            // a drop-down's arrow is the list button's own icon, drawn over this field
            if (p.kind == Kind::Drop)
            {
                // The drop area gets an extra faint inner outline at 40 % of the ink's alpha, 6 s
                // in from the edge.
                g.setColour (ink.withAlpha (0.4f));
                g.drawRoundedRectangle (r.reduced (6 * s), 4 * s, s);
            }
            caption (g, cap, r.reduced (3.0f * s, 0), fonts.bold, smallText, ink);
            break;
        }

        case Kind::SyncChoice:
        {
            // Sync choices have no disabled look. Their caption is the stem that drawSyncGlyph
            // reads, not text to show.
            auto fill = plateLight;
            auto ink = text;
            if (v == Variant::pressed) fill = accentDark;
            if (v == Variant::selected) { fill = accent; ink = juce::Colours::white; }
            drawPlate (g, r, s, fill);
            drawSyncGlyph (g, cap, r, fonts, s, ink);
            break;
        }

        case Kind::Icon:
        {
            auto ink = v == Variant::selected ? juce::Colours::white : text;
            if (v == Variant::disabled) ink = dimText.withAlpha (0.5f);
            // A plate is drawn only when the design width is at least 16 units. The 12-unit down
            // arrow is drawn bare, while the 16-unit delete icon keeps its plate.
            if (r.getWidth() >= 16 * s)
                drawPlate (g, r, s, v == Variant::selected ? accent : v == Variant::pressed ? accentDark : plateLight);
            drawIcon (g, cap, r, s, ink);
            break;
        }

        case Kind::Power:
        {
            // Lit by caption or by state. "btn_power_on_default.png" is on through its caption,
            // and "btn_env_filter_active.png" through selected. "btn_env_depth_click.png" stays
            // off but takes text ink instead of dim ink.
            const bool on = cap == "on" || v == Variant::selected;
            const auto b = r.reduced (r.getWidth() * 0.2f);
            g.setColour (on ? accent : plateLight);
            g.fillEllipse (r.reduced (s * 2));
            g.setColour (on ? juce::Colours::white : (v == Variant::pressed ? text : dimText));
            juce::Path ring;
            // The arc runs from 0.6 to 2π − 0.6 radians clockwise from 12 o'clock, leaving a gap
            // at the top where the stem from the top of b to its centre passes. For a 48-px
            // switch, b is 28.8 px and the radius 11.52 px.
            ring.addCentredArc (b.getCentreX(), b.getCentreY(), b.getWidth() / 2.5f, b.getHeight() / 2.5f, 0.0f, 0.6f,
                                juce::MathConstants<float>::twoPi - 0.6f, true);
            ring.startNewSubPath (b.getCentreX(), b.getY()); ring.lineTo (b.getCentreX(), b.getCentreY());
            g.strokePath (ring, juce::PathStrokeType (1.5f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            break;
        }

        case Kind::Label:
            // For a 10-unit label at s = 2, the text height is min(18, 20) = 18 px.
            caption (g, cap, r, fonts.bold, juce::jmin (r.getHeight() * 0.9f, 10.0f * s), text);
            break;

        case Kind::VerticalLabel:
        case Kind::Logo:
        {
            // The saved state is restored when this block ends, so the rotation does not reach
            // later drawing on the same context.
            juce::Graphics::ScopedSaveState state (g);
            // A point (x, y) maps to (y, h − x). So text laid out left to right in the turned box
            // runs from the picture's bottom edge up to its top.
            g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi).translated (0.0f, r.getHeight()));
            const juce::Rectangle<float> turned (0.0f, 0.0f, r.getHeight(), r.getWidth());
            // The turned box's height is the picture's width, so the text takes 90 % of that
            // width.
            caption (g, cap, turned, p.kind == Kind::Logo ? fonts.bold : fonts.regular, turned.getHeight() * 0.9f,
                     p.kind == Kind::Logo ? text : dimText);
            break;
        }

        case Kind::Badge:
            g.setColour (accent);
            // The corner radius is half the height, which makes the tag a pill.
            g.fillRoundedRectangle (r, r.getHeight() / 2);
            caption (g, cap, r, fonts.bold, r.getHeight() * 0.6f, juce::Colours::white);
            break;

        case Kind::Handle:
        {
            // Captions "round", "left" and "right" have their own shapes. Every other caption,
            // including "" and "disabled", draws the flat fader bar below, and only "disabled"
            // dims it.
            const bool off = cap == "disabled";
            g.setColour (off ? plateLight : juce::Colour (0xffdfe7ee));
            if (cap == "round")
            {
                g.fillEllipse (r.reduced (0.5f * s));
                g.setColour (accent);
                // The inner disc is r inset by 32 % of its width on each side, leaving 36 % of the
                // width.
                g.fillEllipse (r.reduced (r.getWidth() * 0.32f));
                break;
            }
            if (cap == "left" || cap == "right")
            {
                // a grip standing on the track, its pointer on the inner edge where the range begins or ends
                const float w = r.getWidth(), h = r.getHeight(), body = h * 0.72f;
                juce::Path grip;
                grip.startNewSubPath (s, s);
                grip.lineTo (w - s, s);
                grip.lineTo (w - s, h - s);
                grip.lineTo (w * 0.45f, body);
                grip.lineTo (s, body);
                grip.closeSubPath();
                grip = grip.createPathWithRoundedCorners (1.5f * s);
                if (cap == "right")
                    grip.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (w, 0.0f));
                g.fillPath (grip);
                g.setColour (accent);
                for (int i = 0; i < 2; ++i)
                    g.fillRect (w * (0.3f + 0.25f * (float) i), body * 0.3f, 0.75f * s, body * 0.4f);
                break;
            }
            // The bar is an inset rounded plate with a 1.5 s line across its middle, 4 s in from
            // each end.
            g.fillRoundedRectangle (r.reduced (s), 3 * s);
            g.setColour (off ? dimText : accent);
            g.fillRect (r.getX() + 4 * s, r.getCentreY() - 0.75f * s, r.getWidth() - 8 * s, 1.5f * s);
            break;
        }

        case Kind::Dot:
            // Any caption other than "primary" gives the text colour.
            g.setColour (cap == "primary" ? accent : text);
            g.fillEllipse (r.reduced (s * 0.5f));
            g.setColour (juce::Colours::white);
            g.drawEllipse (r.reduced (s), 0.75f * s);
            break;

        case Kind::Line:
        {
            g.setColour (edge.brighter (0.3f));
            juce::Path l;
            if (cap == "step")
            {
                // a divider that steps up halfway, passing under a label at its left and over a
                // control at its right
                const float middle = r.getCentreX();
                // The path runs along the bottom to the middle, rises to 3 s from the top, and
                // continues to the right edge.
                l.startNewSubPath (s, r.getBottom() - 2 * s);
                l.lineTo (middle, r.getBottom() - 2 * s);
                l.lineTo (middle, 3 * s);
                l.lineTo (r.getRight() - s, 3 * s);
            }
            else
            {
                // Any other caption draws an L: down the left edge, then along the bottom.
                l.startNewSubPath (s, s);
                l.lineTo (s, r.getBottom() - s);
                l.lineTo (r.getRight() - s, r.getBottom() - s);
            }
            g.strokePath (l, juce::PathStrokeType (s));
            break;
        }

        case Kind::Guide:
            drawLegatoGuide (g, cap, r, fonts, s);
            break;

        case Kind::Switch:
        {
            g.setColour (plateLight);
            // A radius of half the shorter side makes the track a pill.
            g.fillRoundedRectangle (r.reduced (s), juce::jmin (r.getWidth(), r.getHeight()) / 2);
            // For the 24 by 16 bipolar switch at s = 2, d = 32 − 8 = 24 px. The knob starts at x 4
            // for "left" and at 48 − 4 − 24 = 20 for "right".
            const float d = juce::jmin (r.getWidth(), r.getHeight()) - 4 * s;
            if (cap != "track")
            {
                g.setColour (accent);
                const float x = cap == "left" ? 2 * s : r.getRight() - 2 * s - d;
                g.fillEllipse (x, r.getCentreY() - d / 2, d, d);
            }
            break;
        }

        case Kind::Overlay:
        {
            // For the 656 by 110 overlay at s = 2, fade is 0.35 × 220 = 77 px. The shade goes from
            // 55 % black at each outer edge to clear 77 px inwards.
            const float fade = juce::jmin (r.getWidth(), r.getHeight()) * 0.35f;
            auto shade = juce::Colours::black.withAlpha (0.55f);
            g.setGradientFill (juce::ColourGradient (shade, 0, 0, shade.withAlpha (0.0f), fade, 0, false));
            g.fillRect (r.withWidth (fade));
            g.setGradientFill (juce::ColourGradient (shade, r.getRight(), 0, shade.withAlpha (0.0f), r.getRight() - fade, 0, false));
            g.fillRect (r.withTrimmedLeft (r.getWidth() - fade));
            break;
        }

        case Kind::BlurCorner:
        {
            // the list's own background, thick at the corner and gone towards the far edges, so the
            // note name reads over the bars
            const juce::Colour base (cap == "sourceaudio" ? 0xff29435au : 0xff0f1825u);
            // The final true makes the gradient radial. It is centred on the top-left corner, 92 %
            // opaque there, and fully clear at the distance of the bottom-right corner.
            g.setGradientFill (juce::ColourGradient (base.withAlpha (0.92f), r.getX(), r.getY(), base.withAlpha (0.0f),
                                                     r.getRight(), r.getBottom(), true));
            g.fillRect (r);
            break;
        }

        case Kind::DialogFrame:
            DialogFrameArt::draw (g, r);
            break;

        case Kind::PresetBrowser:
            // A preset-browser picture with no entry under its name is written fully transparent.
            if (const auto* art = PresetBrowserArt::find (p.name))
                PresetBrowserArt::draw (g, *art, r, fonts.presetBrowser);
            break;

        case Kind::Noise:
        {
            // The texture is 2 by 2 pixel cells of white at a random alpha from 0 to 23/255. The
            // one generator is shared across all pictures and used only here, so each Noise
            // picture's bytes depend on the Noise pictures listed before it.
            for (int y = 0; y < (int) r.getHeight(); y += 2)
                for (int x = 0; x < (int) r.getWidth(); x += 2)
                {
                    g.setColour (juce::Colours::white.withAlpha ((float) random.nextInt (24) / 255.0f));
                    g.fillRect (x, y, 2, 2);
                }
            break;
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Only the output folder is required; all font arguments may be left off.
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: ArtworkGenerator <output folder> [regular font] [bold font] [preset browser font]\n");
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juceGui; // fonts and the renderer, no display needed

    // The folder argument is resolved against the working directory.
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! out.createDirectory())
    {
        std::fprintf (stderr, "ArtworkGenerator: cannot create %s\n", argv[1]);
        return 1;
    }

    Fonts fonts;
    // Fonts not given stay default-constructed. The preset browser falls back to the bold face.
    if (argc > 2) fonts.regular = loadFont (juce::File (argv[2]));
    if (argc > 3) fonts.bold = loadFont (juce::File (argv[3]));
    // the browser's pictures use the face of the browser's own text
    fonts.presetBrowser = argc > 4 ? loadFont (juce::File (argv[4])) : fonts.bold;

    juce::Random random (0x5eed); // fixed seed: the noise texture is the same on every run
    juce::PNGImageFormat png;
    for (const auto& picture : veltora::artwork::pictures)
    {
        // The scale and the doubled image size must change together, or drawing and canvas no
        // longer match.
        const float scale = 2.0f;
        // The image is cleared to transparent, so anything a kind does not paint stays see-through
        // in the PNG.
        juce::Image image (juce::Image::ARGB, picture.width * 2, picture.height * 2, true, juce::SoftwareImageType());
        {
            // The Graphics lives only in this block, so drawing ends before the image is encoded.
            juce::Graphics g (image);
            drawPicture (g, picture, picture.name, fonts, scale, random);
        }

        // Compiled-in pictures go to a subfolder of the output folder. An existing folder counts
        // as success.
        const auto folder = picture.compiledIn ? out.getChildFile (veltora::artwork::compiledInFolder) : out;
        if (! folder.createDirectory())
        {
            std::fprintf (stderr, "ArtworkGenerator: cannot create %s\n", folder.getFullPathName().toRawUTF8());
            return 1;
        }
        const auto file = folder.getChildFile (picture.name);
        juce::MemoryOutputStream data;
        // Each file is encoded in memory first and then replaces the whole file. The first failure
        // ends the run with 1, keeping the files already written.
        if (! png.writeImageToStream (image, data) || ! file.replaceWithData (data.getData(), data.getDataSize()))
        {
            std::fprintf (stderr, "ArtworkGenerator: cannot write %s\n", picture.name);
            return 1;
        }
    }
    // Reached only after every picture of the table has been written.
    return 0;
}
