/*
 * Implements one row of the preset browser list: it paints a name, filled grey when selected, and
 * an optional delete icon at its right end. A press marks the row. A release inside an unselected
 * row reports itemClicked to the delegate, but only if the parent list moved less than 2 pixels
 * since the press, so a drag that scrolled the list does not count as a click. The delete icon
 * reports itemDeleteClicked with the same index.
 */
#include "presets/PMImages.h"
#include "presets/PMList.h"

PMList::Item::Item (const juce::String& t, int i, bool canDelete, bool isSelected, PMListItemDelegate* d, juce::Font& listFont)
    : delegate (d), text (t), index (i), deletable (canDelete), selected (isSelected)
{
    // The font is taken by reference, so setHeight also changes the caller's font; the row keeps
    // its own copy at 13 units.
    listFont.setHeight (13.0f);
    font = listFont;

    if (deletable)
    {
        const auto icon = PMImages::load ("pm_btn_row-delete_default.png");
        deleteButton.setImages (icon, PMImages::load ("pm_btn_row-delete_click.png"), icon, this, 18.0f, 18.0f);
        addAndMakeVisible (deleteButton);
    }
}

void PMList::Item::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

int PMList::Item::listY() const
{
    const auto* list = getParentComponent();
    return list != nullptr ? list->getY() : 0;
}

void PMList::Item::mouseDown (const juce::MouseEvent&)
{
    mouseDownListY = listY();
    pressed = true;
    repaint();
}

void PMList::Item::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;
    pressed = false;

    const auto p = e.getPosition();
    const bool inside = p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight();
    // A press with the list at y 0, released after scrolling moved it to y -30, gives a difference
    // of 30, so no click is reported.
    if (inside && ! selected && std::abs (listY() - mouseDownListY) < 2 && delegate != nullptr)
    {
        // what the click starts may rebuild the list this row belongs to
        juce::Component::SafePointer<Item> self (this);
        delegate->itemClicked (index);
        if (self == nullptr)
            return;
    }
    repaint();
}

void PMList::Item::simpleButtonClicked (PMSimpleButton*)
{
    if (delegate != nullptr)
        delegate->itemDeleteClicked (index);
}

void PMList::Item::resized()
{
    // The icon takes a 20-pixel strip at the right, the same 20 pixels that paint keeps free of
    // text.
    if (deletable)
        deleteButton.setBounds (getWidth() - 20, 0, 20, getHeight());
}

void PMList::Item::paint (juce::Graphics& g)
{
    if (selected)
        g.fillAll (juce::Colour (0xff555555));
    g.setColour (juce::Colours::white);
    g.setFont (font);
    // a long name ends before the delete icon instead of running under it
    const int textRight = deletable ? getWidth() - 20 : getWidth();
    g.drawText (text, juce::Rectangle<int> (5, 0, textRight - 5, getHeight()), juce::Justification::centredLeft, true);
}
