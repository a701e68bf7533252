/*
 * A picture button that arms on press and fires on a release inside its bounds. It calls the
 * delegate first and then onClick, and after each call it checks whether it still exists. paint
 * chooses the disabled, pressed or normal picture and lowers the opacity when the picture it needs
 * is missing. Without a normal picture it draws a plain rounded box instead.
 */
#include "widgets/DMButton.h"

void DMButton::setup (const juce::Image& normal, float width, float height, const juce::Image& pressedPicture)
{
    normalImage = normal;
    drawWidth = width;
    drawHeight = height;
    // An invalid pressed picture keeps any earlier one, and hasPressedImage is never cleared here.
    if (pressedPicture.isValid())
        setPressedImage (pressedPicture);
    delegate = nullptr;
}

void DMButton::setPressedImage (const juce::Image& image)
{
    pressedImage = image;
    hasPressedImage = true;
}

void DMButton::setButtonEnabled (bool shouldBeEnabled)
{
    buttonEnabled = shouldBeEnabled;
    repaint();
}

void DMButton::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled() || ! buttonEnabled)
        return;
    pressed = true;
    repaint();
}

void DMButton::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! buttonEnabled)
        return;

    pressed = false;
    const auto p = e.position;
    // The test includes the edges, so a release exactly on the right or bottom edge still counts
    // as a click.
    if (p.x >= 0.0f && p.x <= (float) getWidth() && p.y >= 0.0f && p.y <= (float) getHeight())
    {
        // a click may close the view that owns the button, and the button with it
        const juce::Component::SafePointer<DMButton> alive (this);
        if (delegate != nullptr)
            delegate->buttonClicked (this);
        if (alive == nullptr)
            return;
        if (onClick)
        {
            // called through a copy: the handler may destroy the button and this member with it
            const auto callback = onClick;
            callback (this);
        }
        if (alive == nullptr)
            return;
    }
    repaint();
}

void DMButton::paint (juce::Graphics& g)
{
    if (! normalImage.isValid())
    {
        paintDefaultButton (g);
        return;
    }

    float opacity = 1.0f;
    if (pressed && ! (hasPressedImage && pressedImage.isValid()))
        opacity = 0.8f;
    // The disabled opacity overrides the pressed one when both apply.
    if (! buttonEnabled && ! disabledImage.isValid())
        opacity = 0.3f;

    const juce::Image* picture = &normalImage;
    // A valid disabled picture wins over a pressed one, and a pressed one wins over the normal
    // one.
    if (! buttonEnabled && disabledImage.isValid())
        picture = &disabledImage;
    else if (pressed && hasPressedImage && pressedImage.isValid())
        picture = &pressedImage;

    const float w = (float) getWidth(), h = (float) getHeight();
    g.setOpacity (opacity);
    // The picture is centred at its set size, not at the component's size. A 40×30 button with a
    // 20×20 draw size puts it at (10, 5).
    g.drawImage (*picture, juce::Rectangle<float> (w / 2 - drawWidth / 2, h / 2 - drawHeight / 2, drawWidth, drawHeight),
                 juce::RectanglePlacement::stretchToFit);
}

void DMButton::paintDefaultButton (juce::Graphics& g)
{
    g.setColour (juce::Colour (pressed ? 0x80222222 : 0xa0222222));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    if (showFallbackText)
    {
        g.setColour (juce::Colour (pressed ? 0xf0f0f0f0 : 0xf0ffffff));
        g.drawText ("Button", getLocalBounds(), juce::Justification::centred, false);
    }
}
