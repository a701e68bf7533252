#pragma once

#include "widgets/DMBackgroundElement.h"
#include "widgets/DMParameterComponent.h"
#include "widgets/DMRadioButtonDelegate.h"

#include <array>

/** Up to ten choices mapped evenly onto one parameter value: with n buttons, button i stands
    for i / (n - 1), and a value selects the nearest button. */
class DMRadioButtons : public DMParameterComponent,
                       public DMRadioButtonDelegate,
                       public DMBackgroundElement
{
public:
    static constexpr int maxButtons = 10;

    /** One choice: its pictures (normal, selected, pressed) or, without pictures, a coloured box
        with its text or letter. It reports to its group only when clicked while not selected. */
    class RadioButton : public juce::Component,
                        public DMBackgroundElement
    {
    public:
        void setup (const juce::Image& normal, const juce::Image& selectedPicture, const juce::Image& pressedPicture,
                    DMRadioButtonDelegate* group, int index);

        void setSelected (bool shouldBeSelected);
        bool isSelected() const noexcept { return selected; }
        bool isPressed() const noexcept { return pressed; }
        bool isHovered() const noexcept { return hovered; }
        int getIndex() const noexcept { return index; }
        void setGroup (DMRadioButtonDelegate* g, int newIndex) noexcept { group = g; index = newIndex; }

        void setText (const juce::String& t) { text = t; }
        void setFont (const juce::Font& f) { font = f; }
        void setColours (juce::Colour normalText, juce::Colour selectedText, juce::Colour hoveredText,
                         juce::Colour normalFill, juce::Colour selectedFill, juce::Colour hoveredFill);
        void setLayoutSize (float w, float h, float space) noexcept { layoutWidth = w; layoutHeight = h; spacing = space; }
        float getLayoutWidth() const noexcept { return layoutWidth; }
        float getLayoutHeight() const noexcept { return layoutHeight; }
        float getSpacing() const noexcept { return spacing; }

        void paint (juce::Graphics&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        juce::Image normalImage, selectedImage, pressedImage;
        int index = 0;
        DMRadioButtonDelegate* group = nullptr;
        bool selected = false, hovered = false, pressed = false;
        juce::String text;
        juce::Font font;
        juce::Colour normalTextColour { 0 }, selectedTextColour { 0 }, hoveredTextColour { 0 };
        juce::Colour normalFillColour { 0 }, selectedFillColour { 0 }, hoveredFillColour { 0 };
        float layoutWidth = 0.0f, layoutHeight = 0.0f, spacing = 0.0f;
    };

    class MouseDelegate
    {
    public:
        virtual ~MouseDelegate() = default;
        virtual void radioMouseEntered (DMRadioButtons*, int /*index*/) {}
        virtual void radioMouseExited (DMRadioButtons*, int /*index*/) {}
    };

    DMRadioButtons() = default;

    void setup (int index, DMParameterDelegate* newDelegate, bool isVertical, MouseDelegate* mouse);
    /** Adds the next button; ignored once ten are in use. */
    void addButton (const juce::Image& normal, const juce::Image& selectedPicture, const juce::Image& pressedPicture,
                    float width, float height, float spacing);

    int getNumButtons() const noexcept { return numButtons; }
    RadioButton& getButton (int i) { return buttons[(size_t) juce::jlimit (0, maxButtons - 1, i)]; }
    int getSelectedIndex() const noexcept;

    /** The nearest button for a value, always one of the buttons in use (0 when there are none). */
    int valueToIndex (float v) const noexcept;
    float indexToValue (int i) const noexcept;

    using DMParameterComponent::setValue;
    void setValue (float newValue) override;

    using DMParameterComponent::updateFromDelegate;
    /** Takes the delegate's value (or the own one without a delegate) and returns the selected index. */
    int updateFromDelegate();

    void radioButtonClicked (int index) override;
    void radioButtonEntered (int index) override;
    void radioButtonExited (int index) override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;

private:
    std::array<RadioButton, maxButtons> buttons;
    int numButtons = 0;
    bool vertical = false;
    MouseDelegate* mouseDelegate = nullptr;
};
