/*
 * Draws the list button: first the base button, then the current choice's text inset by the style,
 * then the icon. The icon is scaled to a share of the button's height and aligned left, right or
 * centred. The setters repaint only when the style shows the part that changed.
 */
#include "widgets/DMListButton.h"

DMListButton::DMListButton()
{
    setShowFallbackText (false);
}

void DMListButton::setText (const juce::String& newText)
{
    text = newText;
    if (style.showText)
        repaint();
}

void DMListButton::setIcon (const juce::Image& picture, float width, float height)
{
    icon = picture;
    iconWidth = width;
    iconHeight = height;
    if (style.showIcon)
        repaint();
}

void DMListButton::paint (juce::Graphics& g)
{
    DMButton::paint (g);
    g.setOpacity (1.0f);

    const float w = (float) getWidth(), h = (float) getHeight();
    if (style.showText)
    {
        g.setColour (pressed ? style.pressedTextColour : style.textColour);
        g.setFont (style.font);
        g.drawText (text, juce::Rectangle<float> (style.textInsetX, style.textInsetY, w - style.textInsetX, h - style.textInsetY),
                    style.justification, true);
    }

    // Checking iconHeight keeps the aspect division below from dividing by zero.
    if (style.showIcon && icon.isValid() && iconHeight > 0.0f)
    {
        const float d = h * style.iconHeightRatio;
        // The width keeps the icon's aspect: height 30 with ratio 0.8 gives d = 24, and a 40×20
        // icon becomes 48 wide.
        const float e = d * iconWidth / iconHeight;
        const float y = (h - d) / 2.0f + style.iconOffsetY;
        // The offsets apply in every alignment. Right alignment puts the icon's right edge on the
        // button's edge before the offset is added.
        const float x = style.iconAlignment == DMListButtonStyle::iconLeft    ? style.iconOffsetX
                        : style.iconAlignment == DMListButtonStyle::iconRight ? w - e + style.iconOffsetX
                                                                              : (w - e) / 2.0f + style.iconOffsetX;
        g.drawImage (icon, juce::Rectangle<float> (x, y, e, d), juce::RectanglePlacement::stretchToFit);
    }
}
