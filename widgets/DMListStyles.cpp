/*
 * Factory functions for stock styles: a frameless list style, and a row style whose font is loaded
 * from the given asset archive.
 */
#include "widgets/DMListStyles.h"

#include "widgets/DMAssetArchive.h"

DMListStyle makeDefaultListStyle()
{
    return DMListStyle ({}, 20.0f, juce::Colours::transparentBlack, DMListStyle::ScrollBarStyle());
}

DMListItemStyle makeListItemStyle (DMAssetArchive* archive)
{
    DMTextStyle text;
    text.font = DMAssetArchive::makeArchiveFont (archive, "Sofia-Pro-Regular.ttf", 13.5f, 0.0f);
    text.setFontHeight (13.5f);
    text.positionCode = 2;
    text.textColour = juce::Colour (0xffcce2f4).withAlpha (0.8f);
    text.selectedTextColour = juce::Colour (0xffffffff);
    text.pressedTextColour = juce::Colour (0xffffffff);
    text.backgroundColour = juce::Colour (0xff04070a);
    text.pressedBackgroundColour = juce::Colour (0xff04070a);
    text.selectedBackgroundColour = juce::Colours::transparentBlack;
    text.cornerRadius = 0.0f;

    // The empty image means no icon is drawn. The 10×10 size and zero margin matter only if an
    // icon is set later.
    DMListItemStyle style (text, {}, 10.0f, 10.0f, 0.0f);
    return style;
}
