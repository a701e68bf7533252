/*
 * Draws the preset bar: an optional background picture, the shown preset's name, and, when the
 * style asks for them, previous and next buttons as squares as tall as the bar. The name is dimmed
 * when the preset is not marked valid. A click released inside the bar reports revealClicked, and
 * the arrow buttons report previousClicked and nextClicked.
 */
#include "presets/PMRevealButton.h"

PMRevealButton::PMRevealButton (Delegate* d, PresetManagerStyle s) : style (std::move (s)), delegate (d)
{
    // Until the owner sets shownPreset, the bar shows the name Unknown in the dimmed colour.
    shownPreset.valid = false;
    shownPreset.name = "Unknown";

    if (style.hasButtons)
    {
        previousButton.setImages (style.previousImage, style.previousPressedImage, style.previousDisabledImage, this,
                                  style.buttonImageWidth, style.buttonImageHeight);
        nextButton.setImages (style.nextImage, style.nextPressedImage, style.nextDisabledImage, this,
                              style.buttonImageWidth, style.buttonImageHeight);
        addAndMakeVisible (previousButton);
        addAndMakeVisible (nextButton);
    }
    // The height is clamped to 0.1 through 10000, so a zero, negative or very large style value
    // still gives a usable font.
    style.font = style.font.withHeight (juce::jlimit (0.1f, 10000.0f, style.fontHeight));
}

juce::Rectangle<int> PMRevealButton::getNameArea() const
{
    // The insets are added to the bar's own size. A right inset of -10 on a 200-wide bar gives a
    // name area 190 wide starting at nameInsetLeft, so a positive left inset does not shrink the
    // width by itself.
    return { nameInsetLeft, nameInsetTop, getWidth() + nameInsetRight, getHeight() + nameInsetBottom };
}

void PMRevealButton::simpleButtonClicked (PMSimpleButton* b)
{
    if (delegate == nullptr)
        return;
    if (b == &previousButton)
        delegate->previousClicked();
    else if (b == &nextButton)
        delegate->nextClicked();
}

void PMRevealButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void PMRevealButton::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;
    pressed = false;
    const auto p = e.getPosition();
    if (p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight() && delegate != nullptr)
        delegate->revealClicked();
    repaint();
}

void PMRevealButton::paint (juce::Graphics& g)
{
    if (style.backgroundImage.isValid())
        g.drawImage (style.backgroundImage, getLocalBounds().toFloat());

    g.setColour (shownPreset.valid ? style.textColour : style.dimmedTextColour);
    g.setFont (style.font);
    if (pressed)
        g.setOpacity (0.7f);
    g.drawText (shownPreset.name, getNameArea(), justification, true);
}

void PMRevealButton::resized()
{
    const int side = getHeight();
    previousButton.setBounds (previousOffset.x, previousOffset.y, side, side);
    // On a 200 by 30 bar with zero offsets, the next button covers x 170 to 200.
    nextButton.setBounds (nextOffset.x + getWidth() - side, nextOffset.y, side, side);
}
