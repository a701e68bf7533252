/*
 * Draws the preset browser's pictures in code: find looks up a Picture by its file name in the
 * pictures table, and draw picks a drawing routine from the name's prefix. All sizes are scaled by
 * the target width over the picture's nominal width. Frame pieces are rendered per pixel from a
 * distance to a rounded box. Action buttons get a fill chosen by the name's action part, darkened
 * or greyed for the click and disabled variants, and the bar plate, arrows and waste bin are built
 * from paths. makeImage renders a picture at twice its nominal size.
 */
#include "presets/PresetBrowserArt.h"

namespace PresetBrowserArt
{
namespace
{
const juce::Colour captionInk (0xffa9bccc), framePanel (0xff1c1f23), frameEdge (0xff3a4450),
    barPlate (0xffcce2f4), barPlateLow (0xffb6cde2), barEdge (0xff8fa6ba), barInk (0xff324252),
    accent (0xff4f8fe6), greyedPlate (0xff3a4048), greyedInk (0xff7d8791), binRed (0xffe0533f);

enum class Variant { normal, pressed, disabled };

// The variant comes only from the name; one containing _click counts as pressed even if it also
// contains _disabled.
Variant variantOf (const juce::String& name)
{
    if (name.contains ("_click"))
        return Variant::pressed;
    if (name.contains ("_disabled"))
        return Variant::disabled;
    return Variant::normal;
}

/** What an action button does decides its colour. */
struct ButtonColours
{
    const char* namePart;
    juce::uint32 fill, ink;
};

// A name that matches no entry keeps the blue fill and white ink that drawActionButton starts
// with.
constexpr ButtonColours buttonColours[] = {
    { "_saveas_", 0xff3e9b5f, 0xffffffff },    { "_form-save_", 0xff3e9b5f, 0xffffffff },
    { "_save_", 0xff3e9b5f, 0xffffffff },      { "_delete_", 0xff3e9b5f, 0xffffffff },
    { "_load_", 0xff4f8fe6, 0xffffffff },      { "_export_", 0xffd2553f, 0xffffffff },
    { "_cancel_", 0xffd2553f, 0xffffffff },    { "_overwrite_", 0xffe0b43a, 0xff1b2026 },
};

//==================================================================================================
// The browser's frame is one rounded panel with a soft shadow, cut into nine 16-unit pieces. It is
// computed per pixel from the distance to the panel's outline: beyond the rounded corners that
// distance depends on one axis only, so the stretched edge pieces and the centre repeat exactly and
// the nine pieces meet without seams at any browser size.
constexpr float frameSize = 48.0f, panelInset = 11.0f, panelRadius = 3.0f, shadowDrop = 2.0f, shadowReach = 9.0f;

// Signed distance from p to a rounded box: negative inside, zero on the outline, positive outside.
// For the 26 by 26 panel centred at 24 with radius 3, the point (24, 5) gives qx = -10 and qy = 9,
// so outside = 9, the inner term adds 0, and the result is 9 - 3 = 6, the gap to the edge at y 11.
float roundedBoxDistance (juce::Point<float> p, juce::Rectangle<float> box, float radius)
{
    const auto centre = box.getCentre();
    const float qx = std::abs (p.x - centre.x) - (box.getWidth() / 2.0f - radius);
    const float qy = std::abs (p.y - centre.y) - (box.getHeight() / 2.0f - radius);
    const float outside = std::hypot (juce::jmax (qx, 0.0f), juce::jmax (qy, 0.0f));
    return outside + juce::jmin (juce::jmax (qx, qy), 0.0f) - radius;
}

juce::Colour framePixel (juce::Point<float> p, float unitsPerPixel)
{
    const juce::Rectangle<float> panel (panelInset, panelInset, frameSize - 2 * panelInset, frameSize - 2 * panelInset);
    const float d = roundedBoxDistance (p, panel, panelRadius);

    // The shadow is the panel moved down by shadowDrop, with distance clamped to 0 inside it. Its
    // alpha falls from 0.5 to 0 at shadowReach units out; at 4.5 units, fade is 0.5 and alpha is
    // 0.125.
    const float shadowDistance = juce::jmax (0.0f, roundedBoxDistance (p, panel.translated (0.0f, shadowDrop), panelRadius));
    const float fade = juce::jmax (0.0f, 1.0f - shadowDistance / shadowReach);
    auto colour = juce::Colours::black.withAlpha (0.5f * fade * fade);

    // the outline is one unit wide, drawn over the panel's edge
    const float coverage = juce::jlimit (0.0f, 1.0f, 0.5f - d / unitsPerPixel);
    // Coverage fades the panel's outer rim over one pixel centred on the outline, so pixels fully
    // outside keep only the shadow.
    if (coverage > 0.0f)
    {
        // edgeMix turns the panel colour into the edge colour over one pixel centred one unit
        // inside the outline, so the last unit before the rim takes the edge colour.
        const float edgeMix = juce::jlimit (0.0f, 1.0f, (d + 1.0f) / unitsPerPixel + 0.5f);
        const auto body = framePanel.interpolatedWith (frameEdge, edgeMix);
        colour = colour.overlaidWith (body.withMultipliedAlpha (coverage));
    }
    return colour;
}

// Each piece maps its pixels onto 16 units of the 48-unit frame, starting at the origin its name
// selects; a name matching no suffix renders from (0, 0), the top-left corner.
juce::Image framePiece (const juce::String& name, int pixelWidth, int pixelHeight)
{
    struct Piece
    {
        const char* suffix;
        float x, y;
    };
    // corners come from the frame's corners, edges and centre from its middle
    constexpr Piece pieces[] = { { "topleft", 0, 0 },     { "topright", 32, 0 },     { "bottomleft", 0, 32 },
                                 { "bottomright", 32, 32 }, { "top", 16, 0 },        { "bottom", 16, 32 },
                                 { "left", 0, 16 },        { "right", 32, 16 },      { "centre", 16, 16 } };

    juce::Point<float> origin;
    for (const auto& piece : pieces)
        if (name.endsWith (juce::String ("_") + piece.suffix + ".png"))
        {
            origin = { piece.x, piece.y };
            break;
        }

    juce::Image image (juce::Image::ARGB, pixelWidth, pixelHeight, true, juce::SoftwareImageType());
    // Both axes use this scale taken from the width, and each pixel is sampled at its centre,
    // hence the 0.5 offsets below.
    const float unitsPerPixel = 16.0f / (float) pixelWidth;
    for (int y = 0; y < pixelHeight; ++y)
        for (int x = 0; x < pixelWidth; ++x)
            image.setPixelAt (x, y, framePixel (origin + juce::Point<float> (((float) x + 0.5f) * unitsPerPixel,
                                                                              ((float) y + 0.5f) * unitsPerPixel),
                                                unitsPerPixel));
    return image;
}

//==================================================================================================
void drawCaption (juce::Graphics& g, const Picture& p, juce::Rectangle<float> r, float s, const juce::Font& font)
{
    g.setColour (captionInk);
    // The font height follows the picture's nominal height times the scale, 5% larger; at
    // makeImage's scale of 2, a caption 7 units high gets a 14.7 font.
    g.setFont (font.withHeight ((float) p.height * s * 1.05f).withExtraKerningFactor (0.12f));
    // One line, squeezed to as little as 60% width when needed.
    g.drawFittedText (juce::String::fromUTF8 (p.caption), r.toNearestInt(), juce::Justification::centredLeft, 1, 0.6f);
}

void drawActionButton (juce::Graphics& g, const Picture& p, const juce::String& name, juce::Rectangle<float> r, float s,
                       const juce::Font& font)
{
    auto fill = juce::Colour (0xff4f8fe6);
    auto ink = juce::Colours::white;
    for (const auto& c : buttonColours)
        if (name.contains (c.namePart))
        {
            fill = juce::Colour (c.fill);
            ink = juce::Colour (c.ink);
            break;
        }

    const auto variant = variantOf (name);
    if (variant == Variant::pressed)
    {
        fill = fill.darker (0.45f);
        ink = ink.withMultipliedAlpha (0.85f);
    }
    else if (variant == Variant::disabled)
    {
        fill = greyedPlate;
        ink = greyedInk;
    }

    const auto body = r.reduced (0.5f * s);
    const float radius = 4.0f * s;
    // Only the normal variant gets a brighter top; pressed and disabled use a uniform fill.
    g.setGradientFill (juce::ColourGradient (fill.brighter (variant == Variant::normal ? 0.12f : 0.0f), 0.0f, body.getY(),
                                             fill, 0.0f, body.getBottom(), false));
    g.fillRoundedRectangle (body, radius);
    g.setColour (fill.darker (0.5f).withAlpha (0.8f));
    // The outline is inset another half unit so its 0.75-unit stroke stays inside the filled body.
    g.drawRoundedRectangle (body.reduced (0.5f * s), radius, 0.75f * s);

    g.setColour (ink);
    g.setFont (font.withHeight (11.5f * s).withExtraKerningFactor (0.03f));
    g.drawFittedText (juce::String::fromUTF8 (p.caption), body.reduced (3.0f * s, 0).translated (0, 0.5f * s).toNearestInt(),
                      juce::Justification::centred, 1, 0.8f);
}

void drawWasteBin (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> r, float s)
{
    // Only _click darkens the bin; disabled names draw like normal ones.
    const auto colour = variantOf (name) == Variant::pressed ? binRed.darker (0.5f) : binRed;
    const float u = r.getWidth() / 18.0f; // one unit of the 18-unit icon
    const auto at = [&] (float x, float y) { return juce::Point<float> (r.getX() + x * u, r.getY() + y * u); };

    g.setColour (colour);
    juce::Path body;
    body.startNewSubPath (at (4.8f, 6.0f));
    body.lineTo (at (13.2f, 6.0f));
    body.lineTo (at (12.4f, 15.4f));
    body.lineTo (at (5.6f, 15.4f));
    body.closeSubPath();
    g.fillPath (body.createPathWithRoundedCorners (1.0f * u));

    // The lid is a filled bar, and the handle is an outlined rounded box above it.
    g.fillRoundedRectangle (juce::Rectangle<float> (at (3.6f, 3.9f), at (14.4f, 5.2f)), 0.6f * u);
    g.drawRoundedRectangle (juce::Rectangle<float> (at (7.2f, 2.4f), at (10.8f, 4.2f)), 0.6f * u, 0.9f * u);

    // the ribs are cut out of the body
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    for (float x : { 7.1f, 9.0f, 10.9f })
        g.fillRoundedRectangle (juce::Rectangle<float> (at (x - 0.45f, 7.6f), at (x + 0.45f, 13.8f)), 0.45f * u);
    // All sizes come from u, so s is not needed here.
    juce::ignoreUnused (s);
}

void drawBarPlate (juce::Graphics& g, juce::Rectangle<float> r, float s)
{
    // The name and the arrows sit in the top 33 units of the 49-unit bar; the window puts the arrows'
    // centres 34.5 and 194.5 units in and centres the name at 114.5, so the plate spans 20 to 207.
    const juce::Rectangle<float> plate (r.getX() + 20.0f * s, r.getY() + 1.5f * s, 187.0f * s, 31.0f * s);
    juce::Path shape;
    shape.addRoundedRectangle (plate, 8.0f * s);
    // The shadow is drawn first, under the plate, spread over 5 units and dropped 2.
    juce::DropShadow (juce::Colours::black.withAlpha (0.45f), juce::roundToInt (5.0f * s), { 0, juce::roundToInt (2.0f * s) })
        .drawForPath (g, shape);
    g.setGradientFill (juce::ColourGradient (barPlate, 0.0f, plate.getY(), barPlateLow, 0.0f, plate.getBottom(), false));
    g.fillPath (shape);
    g.setColour (barEdge);
    g.strokePath (shape, juce::PathStrokeType (0.75f * s));
}

void drawBarArrow (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> r, float s)
{
    const auto variant = variantOf (name);
    // Pressed arrows take the accent colour, and disabled ones the bar ink at 28% alpha.
    const auto colour = variant == Variant::pressed ? accent : variant == Variant::disabled ? barInk.withAlpha (0.28f) : barInk;
    const auto c = r.getCentre();
    const float halfHeight = 6.0f * s, width = 8.0f * s;
    // Any name without _next_ draws a left-pointing arrow.
    const bool next = name.contains ("_next_");

    juce::Path arrow;
    if (next)
        arrow.addTriangle (c.x - width / 2, c.y - halfHeight, c.x - width / 2, c.y + halfHeight, c.x + width / 2, c.y);
    else
        arrow.addTriangle (c.x + width / 2, c.y - halfHeight, c.x + width / 2, c.y + halfHeight, c.x - width / 2, c.y);
    g.setColour (colour);
    g.fillPath (arrow.createPathWithRoundedCorners (1.2f * s));
}
} // namespace

//==================================================================================================
const Picture* find (const juce::String& name) noexcept
{
    // Linear search by exact name; returns nullptr when no picture has that name.
    for (const auto& p : pictures)
        if (name == p.name)
            return &p;
    return nullptr;
}

void draw (juce::Graphics& g, const Picture& p, juce::Rectangle<float> r, const juce::Font& font)
{
    const juce::String name (p.name);
    // s is target pixels per nominal unit, so makeImage's doubled bounds give s = 2.
    const float s = r.getWidth() / (float) p.width;

    // Prefix order matters: pm_btn_row-delete_ names also start with pm_btn_, so the waste bin
    // test has to come before the action button test.
    if (name.startsWith ("pm_frame_"))
        g.drawImage (framePiece (name, juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight())), r);
    else if (name.startsWith ("pm_lbl_"))
        drawCaption (g, p, r, s, font);
    else if (name.startsWith ("pm_btn_row-delete_"))
        drawWasteBin (g, name, r, s);
    else if (name.startsWith ("pm_btn_"))
        drawActionButton (g, p, name, r, s, font);
    else if (name == "bg_presets.png")
        drawBarPlate (g, r, s);
    else if (name.startsWith ("btn_presets_"))
        drawBarArrow (g, name, r, s);
}

juce::Image makeImage (const Picture& p, const juce::Font& font)
{
    // The image is twice the nominal width and height, transparent until drawn into.
    juce::Image image (juce::Image::ARGB, 2 * p.width, 2 * p.height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    draw (g, p, image.getBounds().toFloat(), font);
    return image;
}
} // namespace PresetBrowserArt
