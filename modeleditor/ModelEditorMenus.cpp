/*
 * Gives the model editor's pop-up menus a shared row style and a shared way to place them at a
 * press.
 */
#include "modeleditor/ModelEditorMenus.h"

#include "widgets/DMListStyles.h"

DMListItemStyle ModelEditorMenus::itemStyle (DMAssetArchive* assets)
{
    auto style = makeListItemStyle (assets);
    style.textStyle.backgroundColour = juce::Colour (0xff04070a);
    return style;
}

void ModelEditorMenus::openAt (DMList& menu, juce::Component& owner, juce::Component& source, juce::Point<float> press,
                               int width)
{
    // The height is the number of rows times the row height, plus two corner margins: 5 rows of 20
    // with a corner y of 4 give 108.
    const int height = (int) ((float) menu.getNumItems() * menu.getStyle().rowHeight + 2.0f * menu.getCornerSize().y);
    auto at = owner.getLocalPoint (&source, press).toInt();
    if (at.x + width >= owner.getWidth())
        at.x = owner.getWidth() - width;
    menu.setBounds (at.x, at.y, width, height);
    menu.show();
    menu.toFront (false);
}
