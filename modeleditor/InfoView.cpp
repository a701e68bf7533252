/*
 * Lays out markup text in two archive fonts, reports the height it needs at a given width, and
 * paints it over a dark fill inside a one-pixel frame.
 */
#include "modeleditor/InfoView.h"

#include "widgets/DMAssetArchive.h"
#include "widgets/MarkupText.h"

InfoView::InfoView (DMAssetArchive* assets)
{
    setOpaque (true);
    fonts.normal = DMAssetArchive::makeArchiveFont (assets, "Sofia-Pro-Regular.ttf", 10.5f, 0.06f);
    fonts.strong = DMAssetArchive::makeArchiveFont (assets, "Sofia-Pro-Bold.ttf", 11.5f, 0.06f);
    fonts.emphasis = juce::Font();
}

float InfoView::setText (const juce::String& text, float width)
{
    plainText = text;
    attributed = createMarkupText (text, fonts);
    attributed.setColour (juce::Colour (0xffcce2f4));
    layout.createLayout (attributed, width);
    // The returned height is the layout's height less 2; paint draws the text 10 in from the left
    // and 7 down.
    return layout.getHeight() - 2.0f;
}

void InfoView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff171a1c));
    const float w = (float) getWidth(), h = (float) getHeight();
    layout.draw (g, { 10.0f, 7.0f, w > 20.0f ? w - 20.0f : 0.0f, h > 20.0f ? h - 20.0f : 0.0f });
    g.setColour (juce::Colour (0xff454c51));
    g.drawRect (getLocalBounds(), 1);
}
