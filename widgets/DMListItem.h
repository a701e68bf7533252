#pragma once

#include "widgets/DMListItemStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One row of a list. A row whose list scrolled by two pixels or more between press and
    release is not chosen, so a scroll gesture never selects. */
class DMListItem : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void listItemClicked (DMListItem* item) = 0;
    };

    DMListItem (const DMListItemStyle& style, const juce::String& text, int value);

    void setDelegate (Delegate* d) noexcept { delegate = d; }
    void setListIndex (int index) noexcept { listIndex = index; }
    int getListIndex() const noexcept { return listIndex; }
    int getValue() const noexcept { return value; }
    const juce::String& getText() const noexcept { return text; }
    void setText (const juce::String& t) { text = t; repaint(); }
    /** Shown on the list button instead of the text when not empty. */
    const juce::String& getSecondText() const noexcept { return secondText; }
    void setSecondText (const juce::String& t) { secondText = t; }
    const DMListItemStyle& getStyle() const noexcept { return style; }
    bool isSelected() const noexcept { return selected; }
    void setSelected (bool shouldBeSelected) { selected = shouldBeSelected; repaint(); }
    bool isPressed() const noexcept { return pressed; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    DMListItemStyle style;
    juce::String text, secondText;
    int value = 0;
    int listIndex = 0;
    bool selected = false, pressed = false;
    int parentYAtPress = 0;
    Delegate* delegate = nullptr;
};
