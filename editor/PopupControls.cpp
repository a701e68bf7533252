/*
 * Builds the controls shared by the settings pop-ups from the archive's regular face and one text
 * colour: labels, dials, layout tables and drop-downs. The helpers only configure widgets the
 * caller passes in and keep no state of their own, so a panel calls setupKnob and setupDropdown
 * while building and calls place from its resized.
 */
#include "editor/PopupControls.h"

#include "widgets/DMAssetArchive.h"
#include "widgets/MarluneKnob.h"

namespace PopupControls
{
juce::Font font (DMAssetArchive* assets, float height, float kerning)
{
    return DMAssetArchive::makeArchiveFont (assets, "Sofia-Pro-Regular.ttf", height, kerning);
}

DMTextStyle labelStyle (DMAssetArchive* assets, int positionCode, float offsetX, float offsetY)
{
    DMTextStyle style (juce::Colour (textColour), 23.0f, font (assets, 23.0f));
    style.positionCode = positionCode;
    style.offsetX = offsetX;
    style.offsetY = offsetY;
    return style;
}

void setupKnob (MarluneKnob& knob, int index, DMParameterDelegate* delegate, DMAssetArchive* assets,
                const KnobOptions& options)
{
    knob.setup (index, {}, delegate);
    knob.setStepCount (options.steps);
    knob.setBipolar (options.bipolar);
    knob.setKnobColour (juce::Colour (textColour));
    knob.setArcColour (juce::Colour (textColour));
    knob.setLabelStyle (labelStyle (assets, 2, 0.0f, options.labelOffsetY));
    // The value read-out uses a 13.5 face, smaller than the 23-unit label, with its own kerning.
    knob.setFont (font (assets, 13.5f, options.valueKerning));
    knob.setLabelText (options.label);
    knob.setShowValueText (options.showValueText);
}
void place (std::initializer_list<Placement> layout)
{
    for (const auto& p : layout)
        p.child->setBounds (p.x, p.y, p.width, p.height);
}

void setupDropdown (DMListButton& button, DMList& list, juce::Component* listParent, DMList::Delegate* listDelegate,
                    DMAssetArchive* assets, const juce::Image& arrow, const juce::StringArray& names,
                    juce::Colour pressedRowColour)
{
    DMListButtonStyle buttonStyle;
    // The chosen name keeps the same colour while the button is pressed.
    buttonStyle.textColour = buttonStyle.pressedTextColour = juce::Colour (textColour);
    buttonStyle.font = font (assets, 12.0f);
    buttonStyle.justification = juce::Justification::centred;
    buttonStyle.iconHeightRatio = 0.8f;
    buttonStyle.showIcon = true;
    buttonStyle.iconAlignment = DMListButtonStyle::iconRight;
    buttonStyle.iconOffsetX = -3.0f;
    // The arrow is drawn at 24 by 24, to the right of the centred name and 3 pixels in.
    button.setIcon (arrow, 24.0f, 24.0f);

    // a drop-down does not dim what lies under it; a click beside it still closes it
    DMListStyle listStyle ({}, 24.0f, juce::Colours::transparentBlack, DMListStyle::ScrollBarStyle());
    listStyle.attachedButton = &button;
    list.setup (listStyle, listParent, listDelegate);
    list.setCornerSize (0.0f, 0.0f); // the rows fill the whole list

    DMTextStyle text (juce::Colour (textColour), 12.0f, font (assets, 12.0f));
    text.backgroundColour = juce::Colour (0xff171a1c);
    text.selectedBackgroundColour = juce::Colour (0xff3b4146);
    text.pressedBackgroundColour = pressedRowColour;
    const DMListItemStyle itemStyle (text, {}, 10.0f, 10.0f, 0.0f);
    for (int i = 0; i < names.size(); ++i)
        list.addItem (new DMListItem (itemStyle, names[i], i));
    list.showItems();
    button.setStyle (buttonStyle);
}
} // namespace PopupControls
