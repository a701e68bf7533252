/*
 * Owns the list's rows and lays them out top to bottom at a fixed height. A click on a row selects
 * it and tells the delegate, along with the list id. A delete click goes to the delegate without
 * changing the selection.
 */
#include "presets/PMList.h"

#include "widgets/DMSharedFonts.h"

PMList::PMList (Delegate* d, int id) : listId (id), delegate (d)
{
    if (auto typeface = getCompiledTypeface ("OverpassSemiBold_ttf"))
        font = juce::Font (typeface);
}

PMList::~PMList()
{
    clearRows();
}

PMList::Item& PMList::addRow (const juce::String& text, int index, bool deletable, bool selected)
{
    rows.push_back (std::make_unique<Item> (text, index, deletable, selected, this, font));
    addAndMakeVisible (*rows.back());
    return *rows.back();
}

PMList::Item* PMList::getRow (int position) const noexcept
{
    // An out-of-range position, including a negative one, gives nullptr instead of indexing the
    // vector.
    return juce::isPositiveAndBelow (position, (int) rows.size()) ? rows[(size_t) position].get() : nullptr;
}

void PMList::selectRow (int index)
{
    for (auto& row : rows)
        row->setSelected (row->getIndex() == index);
}

void PMList::clearRows()
{
    // Children are detached before the rows they point to are destroyed.
    for (auto& row : rows)
        removeChildComponent (row.get());
    rows.clear();
}

void PMList::itemClicked (int index)
{
    selectRow (index);
    if (delegate != nullptr)
        delegate->listItemSelected (listId, index);
}

void PMList::itemDeleteClicked (int index)
{
    if (delegate != nullptr)
        delegate->listItemDeleteClicked (listId, index);
}

void PMList::paint (juce::Graphics& g)
{
    if (! rows.empty())
        return;
    g.setColour (juce::Colour (0xff202020));
    g.setFont (font);
    g.drawText ("[EMPTY]", getLocalBounds(), juce::Justification::centred, true);
}

void PMList::resized()
{
    // Row i sits at y = i * 24, so the third row starts at 48.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, (int) i * rowHeight, getWidth(), rowHeight);
    repaint();
}
