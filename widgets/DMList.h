#pragma once

#include "widgets/DMListButton.h"
#include "widgets/DMListItem.h"
#include "widgets/DMListStyle.h"
#include "widgets/DMPopupView.h"
#include "widgets/DMScrollableListView.h"

#include <memory>
#include <vector>

/** A drop-down or context list: a pop-up of rows laid out in columns, optionally scrolling and
    optionally opened by an attached list button that shows the current choice. */
class DMList : public DMPopupView,
               public DMButton::Delegate,
               public DMListItem::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void itemSelected (DMList* list, DMListItem* item) = 0;
        virtual void listClosed (DMList*) {}
    };

    DMList();
    ~DMList() override;

    void setup (const DMListStyle& style, juce::Component* parent, Delegate* delegate);
    /** Takes ownership of the row. */
    void addItem (DMListItem* item);
    void showItems();
    void selectItem (int listIndex);

    void close() override;

    int getNumItems() const noexcept { return (int) items.size(); }
    DMListItem* getItem (int index) const noexcept;
    const DMListStyle& getStyle() const noexcept { return style; }
    juce::Component& getContent() noexcept { return content; }
    DMScrollableListView& getScrollView() noexcept { return scrollView; }
    int getScrollBarThickness() const noexcept { return scrollBarThickness; }

    void resized() override;
    void buttonClicked (DMButton*) override;
    void listItemClicked (DMListItem*) override;

private:
    DMListStyle style;
    std::vector<std::unique_ptr<DMListItem>> items;
    juce::Component content;
    DMScrollableListView scrollView;
    Delegate* listDelegate = nullptr;
    int scrollBarThickness = 0;
};
