/*
 * Owns one radio button per tab and keeps a parallel list of unowned pages with the same indices.
 * Selecting a tab marks its button, takes every page out of whatever parent holds it, and adds the
 * chosen page to the container. A click also notifies the delegate, and resized lines the buttons
 * up one after another.
 */
#include "widgets/DMTabButtons.h"

DMTabButtons::~DMTabButtons()
{
    // Detaches the buttons while they still exist; the vector destroys them after this body runs.
    for (auto& t : tabs)
        removeChildComponent (t.button.get());
}

void DMTabButtons::setup (juce::Component* pageContainer, Delegate* d)
{
    container = pageContainer;
    delegate = d;
    vertical = false;
}

void DMTabButtons::addTab (std::unique_ptr<RadioButton> button, float width, float height, float spacing, DMTab* page)
{
    if (button == nullptr)
        return;

    // A tab's number is its position, which keeps buttons, pages and indices aligned as long as
    // tabs are only appended.
    const int number = (int) tabs.size();
    button->setGroup (this, number);
    button->setColours (juce::Colour (0xa0e0e0e0), juce::Colour (0xf0f0f0f0), juce::Colour (0xf0ffffff),
                        juce::Colour (0xf0202020), juce::Colour (0xa0202020), juce::Colour (0xf0202020));
    button->setLayoutSize (width, height, spacing);
    // A null page is allowed; selecting that tab removes all pages and shows none.
    if (page != nullptr)
        page->setTabIndex (number);

    addAndMakeVisible (*button);
    tabs.push_back ({ std::move (button), width, height, spacing });
    pages.push_back (page);
    resized();
}

DMTabButtons::RadioButton* DMTabButtons::getTabButton (int index) const
{
    return juce::isPositiveAndBelow (index, (int) tabs.size()) ? tabs[(size_t) index].button.get() : nullptr;
}

void DMTabButtons::selectTab (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) tabs.size()))
        return;

    for (auto& t : tabs)
        t.button->setSelected (t.button->getIndex() == index);

    for (auto* page : pages)
        if (page != nullptr && page->getParentComponent() != nullptr)
            page->getParentComponent()->removeChildComponent (page);

    if (auto* page = pages[(size_t) index]; page != nullptr && container != nullptr)
    {
        // addChildComponent does not make the page visible, hence setVisible first.
        page->setVisible (true);
        container->addChildComponent (page);
    }
}

void DMTabButtons::radioButtonClicked (int index)
{
    selectTab (index);
    // Only clicks reach the delegate; selectTab called from code does not notify it.
    if (delegate != nullptr && juce::isPositiveAndBelow (index, (int) pages.size()))
        delegate->tabSelected (this, pages[(size_t) index]);
}

void DMTabButtons::resized()
{
    float position = 0.0f;
    for (auto& t : tabs)
    {
        if (vertical)
        {
            // In a column each button's height includes the spacing, so the gap lies inside the
            // button; in a row the spacing is empty space. Width 80 with spacing 4 puts the
            // buttons at x 0, 84, 168.
            t.button->setBounds (0, (int) position, (int) t.width, (int) (t.height + t.spacing));
            position += t.height + t.spacing;
        }
        else
        {
            t.button->setBounds ((int) position, 0, (int) t.width, (int) t.height);
            position += t.width + t.spacing;
        }
    }
}
