/*
 * Builds a row or column of up to ten picture or text buttons that together edit one normalised
 * parameter. Each RadioButton reports hovering, and a completed click on itself, to its group
 * through DMRadioButtonDelegate. The group then selects that button alone, turns its index into a
 * value and sends the value to the parameter delegate inside a gesture. Values arriving the other
 * way, through setValue or updateFromDelegate, select the nearest button through valueToIndex.
 * resized lays the buttons out from each one's stored size and spacing and runs again whenever a
 * button is added.
 */
#include "widgets/DMRadioButtons.h"

#include <cmath>

//==============================================================================
void DMRadioButtons::RadioButton::setup (const juce::Image& normal, const juce::Image& selectedPicture,
                                         const juce::Image& pressedPicture, DMRadioButtonDelegate* g, int newIndex)
{
    normalImage = normal;
    selectedImage = selectedPicture;
    pressedImage = pressedPicture;
    group = g;
    index = newIndex;
    // A reused button slot starts unselected and unpressed, but its hovered flag is kept.
    selected = false;
    pressed = false;
    repaint();
}

void DMRadioButtons::RadioButton::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    repaint();
}

void DMRadioButtons::RadioButton::setColours (juce::Colour normalText, juce::Colour selectedText, juce::Colour hoveredText,
                                              juce::Colour normalFill, juce::Colour selectedFill, juce::Colour hoveredFill)
{
    normalTextColour = normalText;
    selectedTextColour = selectedText;
    hoveredTextColour = hoveredText;
    normalFillColour = normalFill;
    selectedFillColour = selectedFill;
    hoveredFillColour = hoveredFill;
}

void DMRadioButtons::RadioButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    if (group != nullptr)
        group->radioButtonEntered (index);
    repaint();
}

void DMRadioButtons::RadioButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    if (group != nullptr)
        group->radioButtonExited (index);
    repaint();
}

void DMRadioButtons::RadioButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void DMRadioButtons::RadioButton::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    const auto p = e.position;
    // right and bottom edges belong to the neighbour in a row
    const bool inside = p.x >= 0.0f && p.x < (float) getWidth() && p.y >= 0.0f && p.y < (float) getHeight();
    // A selected button reports nothing, so clicking the current choice sends no change.
    if (inside && ! selected && group != nullptr)
        group->radioButtonClicked (index);
    repaint();
}

void DMRadioButtons::RadioButton::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    if (normalImage.isValid())
    {
        const juce::Image* picture = &normalImage;
        if (selected)
            picture = &selectedImage;
        else if (pressed)
            picture = pressedImage.isValid() ? &pressedImage : &selectedImage;

        // A missing selected picture leaves the button blank rather than falling back to the
        // normal one.
        if (picture->isValid())
            g.drawImage (*picture, bounds, juce::RectanglePlacement::stretchToFit);
        return;
    }

    g.setColour (selected ? selectedFillColour : hovered ? hoveredFillColour : normalFillColour);
    g.fillRect (bounds);
    g.setColour (selected ? selectedTextColour : hovered ? hoveredTextColour : normalTextColour);
    g.setFont (font);
    // With no text, the button shows a letter taken from its index: index 2 shows C.
    const auto caption = text.isNotEmpty() ? text : juce::String::charToString ((juce::juce_wchar) ('A' + index));
    g.drawText (caption, bounds, juce::Justification::centred, false);
}

//==============================================================================
void DMRadioButtons::setup (int index, DMParameterDelegate* newDelegate, bool isVertical, MouseDelegate* mouse)
{
    setParameterIndex (index);
    setDelegate (newDelegate);
    vertical = isVertical;
    mouseDelegate = mouse;
}

void DMRadioButtons::addButton (const juce::Image& normal, const juce::Image& selectedPicture, const juce::Image& pressedPicture,
                                float width, float height, float spacing)
{
    if (numButtons >= maxButtons)
        return;

    auto& button = buttons[(size_t) numButtons];
    // The slot index is the number of buttons so far, so buttons are numbered 0, 1, 2 in the order
    // they are added.
    button.setup (normal, selectedPicture, pressedPicture, this, numButtons);
    button.setLayoutSize (width, height, spacing);
    addAndMakeVisible (button);
    ++numButtons;
    // The new button is not selected from the current value until the next setValue.
    resized();
}

int DMRadioButtons::valueToIndex (float v) const noexcept
{
    if (numButtons <= 1)
        return 0;
    // halves round away from zero; a value outside 0..1 still names a button in use
    const double scaled = (double) v * (double) (numButtons - 1);
    if (! std::isfinite (scaled))
        return scaled > 0 ? numButtons - 1 : 0;
    // Limiting before the cast keeps the conversion to long long in range.
    const auto rounded = (long long) std::round (juce::jlimit (-1.0e6, 1.0e6, scaled));
    return (int) juce::jlimit (0LL, (long long) numButtons - 1, rounded);
}

float DMRadioButtons::indexToValue (int i) const noexcept
{
    if (numButtons <= 1)
        return 0.0f;
    // With 5 buttons, index 3 gives 0.75; an index beyond the buttons is limited to 1.
    return juce::jlimit (0.0f, 1.0f, (float) i / (float) (numButtons - 1));
}

int DMRadioButtons::getSelectedIndex() const noexcept
{
    for (int i = 0; i < numButtons; ++i)
        if (buttons[(size_t) i].isSelected())
            return i;
    return -1;
}

void DMRadioButtons::setValue (float newValue)
{
    // The raw value is kept as given, even when it lies between two buttons' values.
    value = newValue;
    const int selectedIndex = valueToIndex (newValue);
    for (int i = 0; i < numButtons; ++i)
        buttons[(size_t) i].setSelected (i == selectedIndex);
}

int DMRadioButtons::updateFromDelegate()
{
    // This never notifies the delegate; without a delegate it reapplies the stored value, which
    // refreshes the selection after buttons have been added.
    setValue (delegate != nullptr ? delegate->getParameterValue (parameterIndex) : value);
    return getSelectedIndex();
}

void DMRadioButtons::radioButtonClicked (int index)
{
    // The selection changes before the delegate is told, so a delegate that reads the widget sees
    // the new choice.
    for (int i = 0; i < numButtons; ++i)
        buttons[(size_t) i].setSelected (i == index);

    value = indexToValue (index);
    if (delegate != nullptr)
    {
        // Begin, change and end are sent together, as one complete edit per click.
        delegate->parameterGestureBegan (this, parameterIndex);
        delegate->parameterChanged (this, parameterIndex, value);
        delegate->parameterGestureEnded (this, parameterIndex);
    }
}

// The buttons cover the group except for the gaps between them, so the group's own enter and
// exit come only from the gaps: a button's hover is the group's too.
void DMRadioButtons::radioButtonEntered (int index)
{
    if (mouseDelegate != nullptr)
        mouseDelegate->radioMouseEntered (this, index);
    if (delegate != nullptr)
        delegate->parameterMouseEntered (this, parameterIndex);
}

void DMRadioButtons::radioButtonExited (int index)
{
    if (mouseDelegate != nullptr)
        mouseDelegate->radioMouseExited (this, index);
    if (delegate != nullptr)
        delegate->parameterMouseExited (this, parameterIndex);
}

void DMRadioButtons::mouseEnter (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->parameterMouseEntered (this, parameterIndex);
    repaint();
}

void DMRadioButtons::mouseExit (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->parameterMouseExited (this, parameterIndex);
    repaint();
}

void DMRadioButtons::resized()
{
    float position = 0.0f;
    for (int i = 0; i < numButtons; ++i)
    {
        auto& b = buttons[(size_t) i];
        if (vertical)
        {
            // the spacing becomes part of the button, so the pictures of a column touch
            b.setBounds ((int) 0.0f, (int) position, (int) b.getLayoutWidth(), (int) (b.getLayoutHeight() + b.getSpacing()));
            position += b.getLayoutHeight() + b.getSpacing();
        }
        else
        {
            // The position is kept as a float and truncated per button, so fractions do not add
            // up: widths of 30.5 with spacing 2 start at 0, 32 and 65.
            b.setBounds ((int) position, 0, (int) b.getLayoutWidth(), (int) b.getLayoutHeight());
            position += b.getLayoutWidth() + b.getSpacing();
        }
    }
}
