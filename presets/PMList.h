#pragma once

#include "presets/PMListItemDelegate.h"
#include "presets/PMSimpleButton.h"

#include <memory>
#include <vector>

/** A list of the preset browser (categories or presets): rows of 24 pixels, one of them selected,
    user presets with a delete icon. Shows "[EMPTY]" when it has no rows. */
class PMList : public juce::Component,
               public PMListItemDelegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void listItemSelected (int listId, int index) = 0;
        virtual void listItemDeleteClicked (int listId, int index) = 0;
    };

    /** One row: a category or preset name, the index it stands for and, when deletable, a delete icon. */
    class Item : public juce::Component,
                 public PMSimpleButton::Delegate
    {
    public:
        Item (const juce::String& text, int index, bool deletable, bool selected, PMListItemDelegate* delegate,
              juce::Font& listFont);

        const juce::String& getText() const noexcept { return text; }
        int getIndex() const noexcept { return index; }
        bool isDeletable() const noexcept { return deletable; }
        bool isSelected() const noexcept { return selected; }
        void setSelected (bool shouldBeSelected);
        PMSimpleButton& getDeleteButton() noexcept { return deleteButton; }

        void simpleButtonClicked (PMSimpleButton*) override;
        void paint (juce::Graphics&) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        /** The list's offset in its scrolling frame: a press that scrolled the list is not a click. */
        int listY() const;

        juce::Font font;
        int mouseDownListY = 0;
        bool pressed = false;
        PMListItemDelegate* delegate = nullptr;
        PMSimpleButton deleteButton;
        juce::String text;
        int index = 0;
        bool deletable = false;
        bool selected = false;
    };

    static constexpr int rowHeight = 24;

    PMList (Delegate* delegate, int listId);
    ~PMList() override;

    /** Appends a row (made visible and added as a child). */
    Item& addRow (const juce::String& text, int index, bool deletable, bool selected);
    /** Every row's selected flag becomes (its index == index); -1 selects none. */
    void selectRow (int index);
    void clearRows();

    int getListId() const noexcept { return listId; }
    int getNumRows() const noexcept { return (int) rows.size(); }
    Item* getRow (int position) const noexcept;
    juce::Font& getFont() noexcept { return font; }

    void itemClicked (int index) override;
    void itemDeleteClicked (int index) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Font font;
    int listId = 0;
    Delegate* delegate = nullptr;
    std::vector<std::unique_ptr<Item>> rows;
};
