/*
 * Draws the model browser's rows, empty columns, scroll bars and text-field ground, using images
 * and a font loaded once from the asset archive. When a delegate is set, it decides two things at
 * paint time: whether the empty column shows the save or the load picture, and whether file rows
 * leave room for a delete button. Folder rows end in a chevron, and file rows show their size from
 * sizeText.
 */
#include "modeleditor/LookAndFeelFB.h"

#include "widgets/DMAssetArchive.h"
#include "widgets/DMDirectoryListComponent.h"

namespace
{
    const juce::Colour rowText (0xffcce2f4), thumbColour (0xff616365), trackColour (0xff181a1c);
}

LookAndFeelFB::LookAndFeelFB (DMAssetArchive* assets)
{
    rowFont = DMAssetArchive::makeArchiveFont (assets, "Sofia-Pro-Regular.ttf", 12.5f, 0.03f);
    loadEmpty = DMAssetArchive::loadImage (assets, "lbl_popup_load-model_empty.png");
    saveEmpty = DMAssetArchive::loadImage (assets, "lbl_popup_save-model_empty.png");
    deleteIcon = DMAssetArchive::loadImage (assets, "e_btn_deleteicon_default.png");
    deleteIconPressed = DMAssetArchive::loadImage (assets, "e_btn_deleteicon_click.png");
    // The thumb colour is also registered under its colour id, so anything asking the
    // look-and-feel for it gets the same grey that drawScrollbar paints.
    setColour (juce::ScrollBar::thumbColourId, thumbColour);
}

juce::String LookAndFeelFB::sizeText (juce::int64 n)
{
    // The cut-offs are 999, 999999 and 999999999, with integer division, so results always round
    // down: 1999 gives "1 KB" and 1500000 gives "1 MB".
    if (n <= 999)
        return juce::String (n) + " bytes";
    if (n <= 999999)
        return juce::String (n / 1000) + " KB";
    if (n <= 999999999)
        return juce::String (n / 1000000) + " MB";
    return juce::String (n / 1000000000) + " GB";
}

void LookAndFeelFB::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int, int, int width, int height, bool vertical,
                                   int thumbStart, int thumbSize, bool, bool)
{
    // The track fills the whole bar. The thumb is inset 3 px on each side across the bar, is 2 px
    // shorter than thumbSize along it, and has 5 px rounded corners.
    g.setColour (trackColour);
    g.fillRect (0, 0, width, height);
    g.setColour (thumbColour);
    // a horizontal bar lays its thumb out along x
    if (vertical)
        g.fillRoundedRectangle ({ 3.0f, (float) thumbStart, (float) width - 6.0f, (float) thumbSize - 2.0f }, 5.0f);
    else
        g.fillRoundedRectangle ({ (float) thumbStart, 3.0f, (float) thumbSize - 2.0f, (float) height - 6.0f }, 5.0f);
}

void LookAndFeelFB::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle ({ 0.0f, 0.0f, (float) width, (float) height }, 2.0f);
}

void LookAndFeelFB::drawEmptyColumn (juce::Graphics& g, juce::Rectangle<float> area)
{
    const bool save = delegate != nullptr && delegate->isSaveMode();
    const auto& picture = save ? saveEmpty : loadEmpty;
    if (! picture.isValid())
        return;
    // The picture width is fixed per mode, 245 for save and 133 for load, and the height is 14.
    // The image is centred horizontally, with its 14 px height centred vertically.
    const float w = area.getWidth(), h = area.getHeight(), pw = save ? 245.0f : 133.0f;
    g.drawImage (picture, { area.getX() + w / 2.0f - pw / 2.0f, area.getY() + h / 2.0f - 7.0f, pw, 14.0f });
}

void LookAndFeelFB::drawDirectoryListRow (juce::Graphics& g, const juce::String& path, bool highlighted, int width,
                                          int height)
{
    if (highlighted)
        g.fillAll (juce::Colour (0x20ffffff));
    g.setFont (rowFont);
    g.setColour (rowText);

    const juce::File file (path);
    const bool folder = file.isDirectory();
    // Only file rows reserve 24 px for the delete button. Example at width 300 with the button: w
    // is 268, the name gets 225 px from x 3, and the size column starts at 232 and is 40 wide.
    const int reserve = ! folder && delegate != nullptr && delegate->showsDeleteButton() ? 24 : 0;
    const int w = width - 8 - reserve;
    g.drawText (DMDirectoryListComponent::nameOf (path), 3, 0, (int) (0.85 * (w - 3)), height, juce::Justification::centredLeft, true);

    if (folder)
    {
        // A folder row ends in a right-pointing chevron 4 px wide, drawn as two lines meeting at
        // mid-height, and returns before any size is drawn.
        g.drawLine ((float) width - 8.0f, 8.0f, (float) width - 4.0f, (float) height / 2.0f);
        g.drawLine ((float) width - 8.0f, (float) height - 8.0f, (float) width - 4.0f, (float) height / 2.0f);
        return;
    }
    g.setFont (rowFont.withHeight (11.0f));
    g.drawText (sizeText (file.getSize()), (int) (0.85 * w) + 5, 0, (int) (0.15 * w), height,
                juce::Justification::centredRight, true);
}
