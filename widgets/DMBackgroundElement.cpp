/*
 * Draws a widget's static picture and label into a shared canvas. renderBackground doubles the
 * owner's size into canvas bounds and passes them, with the canvas origin, to paintBackgroundImage
 * and paintLabel. paintBackgroundImage centres the picture. paintLabel places the text with
 * getLabelBounds and aligns it with justificationForPosition. Both read the same position code, so
 * the label box and the text alignment agree. Every step is virtual, so a widget can replace
 * either part.
 */
#include "widgets/DMBackgroundElement.h"
#include "widgets/DMDynamicImage.h"

DMBackgroundElement::DMBackgroundElement()
    : labelStyle (juce::Colour (0xff020202), 18.0f, juce::Font())
{
}

void DMBackgroundElement::paintBackgroundImage (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Point<float> origin)
{
    if (! backgroundImage.isValid())
        return;

    // artwork is drawn at twice the screen size, so it goes in unscaled
    const float x = origin.x + (float) bounds.getWidth() / 2.0f - (float) backgroundImageWidth / 2.0f + imageOffsetX;
    const float y = origin.y + (float) bounds.getHeight() / 2.0f - (float) backgroundImageHeight / 2.0f + imageOffsetY;
    // For example, canvas bounds of 100×60, a 40×20 picture, origin (10, 10) and no offset put the
    // picture's top-left at (10 + 50 - 20, 10 + 30 - 10) = (40, 30).
    g.drawImageAt (backgroundImage, juce::roundToInt (x), juce::roundToInt (y));
}

void DMBackgroundElement::paintLabel (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Point<float> origin)
{
    if (labelText.isEmpty())
        return;

    g.setFont (labelStyle.font);
    g.setColour (labelStyle.textColour);
    // Text too wide for its box is shortened with an ellipsis.
    g.drawText (labelText, getLabelBounds (bounds, origin), justificationForPosition (labelStyle.positionCode), true);
}

juce::Justification DMBackgroundElement::justificationForPosition (int positionCode) noexcept
{
    switch (positionCode)
    {
        case 0: return juce::Justification::centredBottom;
        case 1: return juce::Justification::centredLeft;
        case 2: return juce::Justification::centredTop;
        case 3: return juce::Justification::centredRight;
        case 4: return juce::Justification::bottomLeft;
        case 5: return juce::Justification::bottomRight;
        case 6: return juce::Justification::topLeft;
        case 7: return juce::Justification::topRight;
        // Code 8 and any unknown code centre the text in its box.
        default: return juce::Justification::centred;
    }
}

juce::Rectangle<float> DMBackgroundElement::getLabelBounds (juce::Rectangle<int> bounds, juce::Point<float> origin)
{
    if (labelText.isEmpty())
        return {};

    const float tw = labelStyle.font.getStringWidthFloat (labelText);
    const float th = labelStyle.font.getHeight() + 5.0f;
    const float w = (float) bounds.getWidth(), h = (float) bounds.getHeight();
    const float ox = origin.x, oy = origin.y;

    float x = 0.0f, y = 0.0f;
    switch (labelStyle.positionCode)
    {
        // Codes 0, 4 and 5 sit above the widget, 2, 6 and 7 below it, 1 to its right and 3 to its
        // left; 0 and 2 centre horizontally. For example, a widget width of 100, a text width of
        // 40 and origin x of 10 give x = 10 + 50 - 20 = 40.
        case 0: x = ox + w / 2 - tw / 2; y = oy - th; break;
        case 1: x = ox + w;              y = oy + h / 2 - th / 2; break;
        case 2: x = ox + w / 2 - tw / 2; y = oy + h; break;
        case 3: x = ox - tw;             y = oy + h / 2 - th / 2; break;
        case 4: x = ox;                  y = oy - th; break;
        case 5: x = ox + w - tw;         y = oy - th; break;
        case 6: x = ox;                  y = oy + h; break;
        case 7: x = ox + w - tw;         y = oy + h; break;
        case 8: x = ox + w / 2 - tw / 2; y = oy + h / 2 - th / 2; break;
        // An unknown code leaves the box at the canvas's top-left, moved only by the style
        // offsets.
        default: break;
    }
    return { x + labelStyle.offsetX, y + labelStyle.offsetY, tw, th };
}

void DMBackgroundElement::renderBackground (juce::Component& owner, float x, float y, DMDynamicImage& canvas)
{
    if (! canvas.getImage().isValid())
        return;

    juce::Graphics g (canvas.getImage());
    const auto b = owner.getBounds();
    // The paint methods here use only the doubled width and height. Placement comes from origin,
    // which the caller has already doubled.
    const juce::Rectangle<int> bounds (b.getX() * 2, b.getY() * 2, b.getWidth() * 2, b.getHeight() * 2);
    const juce::Point<float> origin (x, y);
    paintBackgroundImage (g, bounds, origin);
    paintLabel (g, bounds, origin);
}

void DMBackgroundElement::setup (const juce::Image& image, const juce::String& text, const DMTextStyle& style)
{
    setBackgroundImage (image);
    labelText = text;
    labelStyle = style;
}

void DMBackgroundElement::setBackgroundImage (const juce::Image& image)
{
    backgroundImage = image;
    // The size is cached for paintBackgroundImage's centring, so pictures must be set through this
    // method for the two to match.
    backgroundImageWidth = image.getWidth();
    backgroundImageHeight = image.getHeight();
}
