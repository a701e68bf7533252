/*
 * Handles one list row. mouseDown records where the row's parent sits and marks the row pressed.
 * mouseUp clears the press and reports a click only when the release is inside the row, the row is
 * not already selected and the parent moved less than two pixels. paint fills the background by
 * selected, pressed or normal state, then draws the text beside the optional icon.
 */
#include "widgets/DMListItem.h"

DMListItem::DMListItem (const DMListItemStyle& itemStyle, const juce::String& itemText, int itemValue)
    : style (itemStyle), text (itemText), value (itemValue)
{
}

void DMListItem::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    // the content holding the rows moves when the list scrolls
    parentYAtPress = getParentComponent() != nullptr ? getParentComponent()->getY() : 0;
    pressed = true;
    repaint();
}

void DMListItem::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    pressed = false;

    const auto p = e.position;
    // The test uses the row's local coordinates, so a release outside the row cancels the click.
    const bool inside = p.x >= 0.0f && p.y >= 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight();
    const int parentY = getParentComponent() != nullptr ? getParentComponent()->getY() : 0;
    // Example: the parent at −40 on press and −43 on release moved 3 pixels, so this counts as a
    // scroll and no click is sent.
    const bool scrolled = std::abs (parentY - parentYAtPress) >= 2;
    repaint();

    // A click on the row that is already selected reports nothing.
    if (inside && ! selected && ! scrolled && delegate != nullptr)
        delegate->listItemClicked (this); // last: the list may act on itself from here
}

void DMListItem::paint (juce::Graphics& g)
{
    const auto& ts = style.textStyle;
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (selected ? ts.selectedBackgroundColour : pressed ? ts.pressedBackgroundColour : ts.backgroundColour);
    g.fillRoundedRectangle (bounds, ts.cornerRadius);

    if (text.isNotEmpty())
    {
        auto colour = selected ? ts.selectedTextColour : pressed ? ts.pressedTextColour : ts.textColour;
        if (! selected && ! pressed && ! isEnabled())
            colour = colour.withAlpha ((juce::uint8) 0x66);

        float x = ts.offsetX;
        float width = (float) getWidth() - ts.offsetX;
        if (style.icon.isValid())
        {
            // The text area shrinks by the icon's width plus margin, and shifts right only when
            // the icon is on the left.
            width -= style.iconWidth + style.iconMargin;
            if (! style.iconOnRight)
                x += style.iconWidth + style.iconMargin;
        }
        // positionCode 1 aligns right, 3 aligns left, and any other value centres the text.
        const auto justification = ts.positionCode == 1   ? juce::Justification::centredRight
                                   : ts.positionCode == 3 ? juce::Justification::centredLeft
                                                          : juce::Justification::centred;
        g.setColour (colour);
        g.setFont (ts.font);
        // When the icon leaves no room, jmax keeps the text width at zero instead of negative.
        g.drawText (text, juce::Rectangle<float> (x, 0.0f, juce::jmax (0.0f, width), (float) getHeight()), justification, true);
    }

    if (style.icon.isValid())
    {
        // The icon sits one margin in from its side and is centred vertically.
        const float ix = style.iconOnRight ? (float) getWidth() - style.iconMargin - style.iconWidth : style.iconMargin;
        g.drawImage (style.icon, juce::Rectangle<float> (ix, ((float) getHeight() - style.iconHeight) / 2.0f,
                                                         style.iconWidth, style.iconHeight),
                     juce::RectanglePlacement::stretchToFit);
    }
}
