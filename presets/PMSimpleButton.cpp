/*
 * Draws an image button with normal, pressed and disabled pictures, and reports a click to its
 * delegate when a press is released inside the button while it is still enabled. Without a normal
 * picture it falls back to a black box showing its text.
 */
#include "presets/PMSimpleButton.h"

void PMSimpleButton::setImages (const juce::Image& normal, const juce::Image& pressedPicture, const juce::Image& disabled,
                                Delegate* delegateToUse, float width, float height)
{
    normalImage = normal;
    pressedImage = pressedPicture;
    disabledImage = disabled;
    delegate = delegateToUse;
    imageWidth = width;
    imageHeight = height;
}

void PMSimpleButton::mouseDown (const juce::MouseEvent&)
{
    // A disabled button never becomes pressed, so the release that follows is ignored as well.
    if (! enabled)
        return;
    pressed = true;
    repaint();
}

void PMSimpleButton::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;

    // an owner may disable the button while it is held: it then lets go without firing
    pressed = false;
    const auto p = e.getPosition();
    if (enabled && p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight() && delegate != nullptr)
    {
        // a row's delete icon goes with its row when the click rebuilds the list
        juce::Component::SafePointer<PMSimpleButton> self (this);
        delegate->simpleButtonClicked (this);
        if (self == nullptr)
            return;
    }
    repaint();
}

void PMSimpleButton::paint (juce::Graphics& g)
{
    if (! normalImage.isValid())
    {
        g.fillAll (juce::Colours::black);
        g.setColour (enabled ? juce::Colours::white : juce::Colour (0xff808080));
        g.setFont (14.0f);
        g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    auto target = getLocalBounds().toFloat();
    if (imageWidth > 0.0f && imageHeight > 0.0f)
        target = { ((float) getWidth() - imageWidth) / 2.0f, ((float) getHeight() - imageHeight) / 2.0f, imageWidth, imageHeight };

    // Disabled wins over pressed, so a button disabled while held shows its disabled picture.
    const auto& picture = ! enabled ? disabledImage : pressed ? pressedImage : normalImage;
    g.drawImage (picture, target);
}
