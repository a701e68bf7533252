/*
 * Builds and lays out a pop-up list. setup copies the style, prepares the pop-up frame and puts
 * either a scrolling view around the row container or the bare container in place. addItem takes
 * ownership of rows and numbers them, showItems puts them into the container, and resized flows
 * them into columns. A clicked row comes back through listItemClicked, which selects it, updates
 * the attached button and then tells the list delegate.
 */
#include "widgets/DMList.h"

DMList::DMList()
{
    style.rowHeight = 20.0f;
    style.backdropColour = juce::Colour (0x7f000000);
}

DMList::~DMList()
{
    // the rows die before the content they hang in
    content.removeAllChildren();
}

DMListItem* DMList::getItem (int index) const noexcept
{
    // Any index outside the rows, negative ones included, gives nullptr.
    return index >= 0 && index < (int) items.size() ? items[(size_t) index].get() : nullptr;
}

void DMList::setup (const DMListStyle& newStyle, juce::Component* parentComponent, Delegate* delegate)
{
    style = newStyle;
    // The style is copied first because the frame image and backdrop colour come from it.
    DMPopupView::setup (parentComponent, style.frameImage, nullptr, style.backdropColour, juce::Colour (0xff202020));
    listDelegate = delegate;
    if (style.attachedButton != nullptr)
        style.attachedButton->setDelegate (this);

    if (style.scrollable)
    {
        auto& laf = scrollView.getListLookAndFeel();
        scrollBarThickness = (int) style.scrollBar.thickness;
        // A style thickness of zero or less falls back to the look-and-feel's default width.
        if (scrollBarThickness <= 0)
            scrollBarThickness = laf.getDefaultScrollbarWidth();
        scrollView.setScrollBarsShown (true, false);
        scrollView.setScrollBarThickness (scrollBarThickness);
        // false: the viewport does not take ownership of the content, which is a member of this
        // list.
        scrollView.setViewedComponent (&content, false);
        scrollView.getVerticalScrollBar().setLookAndFeel (&laf);
        // set on the list's own look-and-feel, never the shared default one
        laf.setColour (juce::ScrollBar::backgroundColourId, style.scrollBar.backgroundColour);
        laf.cornerRadius = style.scrollBar.cornerRadius;
        laf.thumbColour = style.scrollBar.thumbColour;
        laf.trackColour = style.scrollBar.trackColour;
        laf.trackWidthRatio = style.scrollBar.trackWidthRatio;
        addAndMakeVisible (scrollView);
    }
    else
    {
        addAndMakeVisible (content);
    }
}

void DMList::addItem (DMListItem* item)
{
    if (item == nullptr)
        return;
    // The index is the row's position in the vector (0, 1, 2 in the order added), and selectItem
    // matches rows by it. A null row is ignored and takes no index.
    item->setListIndex ((int) items.size());
    item->setDelegate (this);
    items.emplace_back (item);
}

void DMList::showItems()
{
    for (auto& item : items)
        content.addAndMakeVisible (item.get());
}

void DMList::resized()
{
    const int m = (int) getCornerSize().x;
    const int width = getWidth(), height = getHeight();
    int cw;
    if (style.scrollable)
    {
        scrollView.setBounds (m, m, width - 2 * m, height - 2 * m);
        // The rows' width leaves room for the scroll bar plus 4 pixels.
        cw = width - 2 * m - (scrollBarThickness + 4);
    }
    else
    {
        content.setBounds (m, m, width - 2 * m, height - 2 * m);
        cw = width - 2 * m;
    }

    const int columns = juce::jmax (1, style.columns);
    // Example: cw 200, two columns and spacing 10 give rows (200 − 10) / 2 = 95 wide at x 0 and
    // 105. After the second row, x = 210 passes the limit and wraps to the next row.
    const float w = ((float) cw - (float) (columns - 1) * style.columnSpacing) / (float) columns;
    const int rowHeight = (int) style.rowHeight;
    float x = 0.0f, y = 0.0f;
    for (auto& item : items)
    {
        item->setBounds ((int) x, (int) y, (int) w, rowHeight);
        x += w + style.columnSpacing;
        // a small tolerance so that float steps of a full row still wrap
        if (x >= (float) cw - 0.001f)
        {
            x = 0.0f;
            y += (float) rowHeight + style.rowSpacing;
        }
    }

    if (style.scrollable)
        content.setBounds (0, 0, cw, (int) (y - style.rowSpacing));

    // The base pop-up is laid out after the rows are placed.
    DMPopupView::resized();
}

void DMList::buttonClicked (DMButton*)
{
    show();
}

void DMList::listItemClicked (DMListItem* item)
{
    // Selecting first means the delegate already sees the new selection and button text.
    selectItem (item->getListIndex());
    if (listDelegate != nullptr)
        listDelegate->itemSelected (this, item);
}

void DMList::selectItem (int listIndex)
{
    // Every row is updated, so only rows with the matching index stay selected; an index that
    // matches none clears the selection.
    for (auto& item : items)
        item->setSelected (item->getListIndex() == listIndex);

    auto* chosen = getItem (listIndex);
    auto* button = style.attachedButton;
    if (chosen == nullptr || button == nullptr)
        return;

    // The second text wins when it is not empty. The icon changes only when the chosen row has a
    // valid one, so a row without an icon leaves the previous icon on the button.
    button->setText (chosen->getSecondText().isNotEmpty() ? chosen->getSecondText() : chosen->getText());
    const auto& itemStyle = chosen->getStyle();
    if (itemStyle.icon.isValid())
        button->setIcon (itemStyle.icon, (float) itemStyle.icon.getWidth(), (float) itemStyle.icon.getHeight());
}

void DMList::close()
{
    // A repeated close returns here, so listClosed is not sent again.
    if (! isShown())
        return;
    DMPopupView::close();
    if (listDelegate != nullptr)
        listDelegate->listClosed (this);
}
