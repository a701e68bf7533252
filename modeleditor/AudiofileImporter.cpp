/*
 * Lets the user pick one of six import modes for an analysed bucket and passes the choice to a
 * delegate. Each mode row is a list item whose value and list index are its mode number. Clicking
 * a row selects only that row and refreshes the help view. OK reports the selected row's mode and
 * Cancel reports cancelMode, both through choose, which closes the pop-up before calling the
 * delegate. The help view is not one of the pop-up's children: it is placed in the pop-up's parent
 * coordinates beside it, and removed from whatever component holds it on close and on destruction.
 */
#include "modeleditor/AudiofileImporter.h"

#include "widgets/DMAssetArchive.h"
#include "widgets/DMListStyles.h"

#include <cmath>

// modeNames and helpTexts share one index, the mode number that the delegate receives.
const char* const AudiofileImporter::modeNames[numModes] = {
    "New Automatic", "New Sorted", "New Manual", "Merge All", "Merge Empty", "Merge Manual",
};

const char* const AudiofileImporter::helpTexts[numModes] = {
    "**New Automatic** creates a new playable Audio Model automatically by sorting continuous waves into the most "
    "appropriate pitch zones.",
    "**New Sorted** clears the current Audio Model and creates a new one with all extracted waves sorted in pitch "
    "zones based on frequency. This mode may require some editing.",
    "**New Manual** clears the current Audio Model and opens the Manual Import Editor where one can distribute waves "
    "to any pitch zone manually. This mode may require some editing. ",
    "**Merge All** adds all extracted waves to the currently loaded Audio Model, sorted in pitch zones based on "
    "frequency. This mode may require some editing.",
    "**Merge Empty** adds extracted waves to the currently loaded Audio Model, only to pitch zones that are empty - "
    "new waves that correspond with pitch zones that's not empty will be ignored. This mode may require some editing.",
    "**Merge Manual** adds extracted waves to the currently loaded Audio Model and opens the Manual Import Editor "
    "where one can distribute waves to any pitch zone manually. This mode may require some editing.",
};

namespace
{
    // Rows are 24 high with a gap of 4, so row m starts at y = 40 + 28 m. For example, row 2
    // starts at 96.
    constexpr int rowHeight = 24, rowGap = 4;
    const juce::Rectangle<int> listArea (18, 40, 204, 172);
}

AudiofileImporter::AudiofileImporter (DMAssetArchive* assets)
    : infoView (assets)
{
    titleImage = DMAssetArchive::loadImage (assets, "e_lbl_ popup_importaudio.png");

    auto style = makeListItemStyle (assets);
    style.textStyle.font = DMAssetArchive::makeArchiveFont (assets, "Sofia-Pro-Regular.ttf", 14.0f, 0.0f);
    style.textStyle.setFontHeight (14.0f);
    // Selected and pressed rows share one colour. Normal rows are transparent over the dark panel
    // drawn in paintBackground.
    style.textStyle.selectedTextColour = style.textStyle.pressedTextColour = juce::Colour (0xffcce2f4);
    style.textStyle.backgroundColour = juce::Colours::transparentBlack;
    style.textStyle.selectedBackgroundColour = style.textStyle.pressedBackgroundColour = juce::Colour (0xff3a3c3e);
    style.textStyle.cornerRadius = 3.0f;
    for (int m = 0; m < numModes; ++m)
    {
        modeItems.push_back (std::make_unique<DMListItem> (style, modeNames[m], m));
        modeItems.back()->setListIndex (m);
        modeItems.back()->setDelegate (this);
        addAndMakeVisible (*modeItems.back());
    }
    // The first mode starts selected, so OK without a click reports mode 0.
    modeItems[0]->setSelected (true);

    okButton.setup (DMAssetArchive::loadImage (assets, "e_btn_popup_importaudio_ok_default.png"), 96, 24,
                    DMAssetArchive::loadImage (assets, "e_btn_popup_importaudio_ok_click.png"));
    cancelButton.setup (DMAssetArchive::loadImage (assets, "e_btn_popup_importaudio_cancel_default.png"), 96, 24,
                        DMAssetArchive::loadImage (assets, "e_btn_popup_importaudio_cancel_click.png"));
    // The selection is read when OK is clicked, not when the button is set up.
    okButton.onClick = [this] (DMButton*) { choose (getSelectedMode()); };
    cancelButton.onClick = [this] (DMButton*) { choose (cancelMode); };
    infoSwitch.setup (DMAssetArchive::loadImage (assets, "e_btn_popup_info_click.png"),
                      DMAssetArchive::loadImage (assets, "e_btn_popup_info_default.png"), true, this);
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (infoSwitch);
}

AudiofileImporter::~AudiofileImporter()
{
    // The help view may sit in another component; it is taken out of it here, as in close.
    if (auto* p = infoView.getParentComponent())
        p->removeChildComponent (&infoView);
}

// Returns the first selected row's mode, or 0 when no row is selected.
int AudiofileImporter::getSelectedMode() const
{
    for (const auto& item : modeItems)
        if (item->isSelected())
            return item->getValue();
    return 0;
}

void AudiofileImporter::selectMode (int mode)
{
    // Selection is exclusive: every other row is deselected. A mode with no row leaves all rows
    // deselected, and getSelectedMode then falls back to 0.
    for (const auto& item : modeItems)
        item->setSelected (item->getValue() == mode);
    updateInfo();
}

void AudiofileImporter::choose (int mode)
{
    // closed first: the delegate may open the manual import page or a dialog over the page
    auto* bucket = analysedBucket;
    // The bucket and delegate are read into locals, and the delegate is called with these after
    // close.
    auto* d = delegate;
    close();
    if (d != nullptr)
        d->importWaves (mode, bucket);
}

void AudiofileImporter::listItemClicked (DMListItem* item)
{
    selectMode (item->getValue());
}

void AudiofileImporter::switchChanged (DMSwitchButton*, bool)
{
    updateInfo();
}

void AudiofileImporter::updateInfo()
{
    // Also runs from resized, so the help view stays hidden until the pop-up is shown.
    if (! infoSwitch.isOn() || ! isShown())
    {
        infoView.setVisible (false);
        return;
    }
    const int r = getSelectedMode();
    const float h = infoView.setText (helpTexts[r], 160.0f);
    // The view goes 16 to the right of the pop-up, in its parent's coordinates, level with the
    // chosen row. Row r is at 40 + 28 r below the top, so row 3 is 124 below. Its height is the
    // text height for width 160, plus 20, rounded up.
    infoView.setBounds (getX() + getWidth() + 16, getY() + 40 + 28 * r, 180, (int) std::ceil (h + 20.0f));
    infoView.setVisible (true);
    infoView.repaint();
}

void AudiofileImporter::close()
{
    // The help view is detached before the base class closes the pop-up.
    if (auto* p = infoView.getParentComponent())
        p->removeChildComponent (&infoView);
    DMPopupView::close();
}

void AudiofileImporter::resized()
{
    const int w = getWidth(), h = getHeight();
    infoSwitch.setBounds (w - 28, 16, 12, 12);
    for (int m = 0; m < numModes; ++m)
        modeItems[(size_t) m]->setBounds (listArea.getX(), listArea.getY() + m * (rowHeight + rowGap), listArea.getWidth(), rowHeight);
    // Both buttons sit 42 above the bottom edge. Cancel is 16 from the left; OK ends 16 from the
    // right (w - 112 + 96).
    cancelButton.setBounds (16, h - 42, 96, 24);
    okButton.setBounds (w - 112, h - 42, 96, 24);
    DMPopupView::resized();
    // The help view follows the pop-up's position, so it is placed again after every layout.
    updateInfo();
}

void AudiofileImporter::paintBackground (juce::Graphics& g, float width, float)
{
    g.fillAll (juce::Colour (0xff1e2124));
    if (titleImage.isValid())
        g.drawImage (titleImage, { 16.0f, 14.0f, 102.0f, 16.0f });
    g.setColour (juce::Colour (0xff171a1c));
    // The dark panel behind the rows is 2 wider on each side than listArea. Its width is capped at
    // width - 32 for narrow pop-ups.
    g.fillRect (juce::Rectangle<float> (16.0f, 40.0f, juce::jmin (208.0f, width - 32.0f), 172.0f));
}
