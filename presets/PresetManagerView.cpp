/*
 * Implements the preset browser window: a category list and a preset list in scrollers, the preset
 * bar with previous and next arrows, a button panel, a save-as form and a delete confirmation, all
 * shown over a backdrop on the parent component. The library holds the state: each refresh reads
 * its categories and current preset again, and setCurrentPreset copies the current preset to the
 * bar and sets whether the arrows and Save are enabled. User actions go to the delegate, and the
 * library's selection moves only after the delegate reports that a preset was applied. The frame
 * and caption pictures are loaded once, at construction, into images.
 */
#include "presets/PresetManagerView.h"

#include "presets/PMImages.h"

namespace
{
// images is filled in this order, so the picture indices used by paintFrame and paintCaptions must
// follow the positions here.
constexpr const char* pictureNames[] = {
    "pm_lbl_category.png",    "pm_lbl_preset.png",   "pm_frame_topleft.png",    "pm_frame_top.png",
    "pm_frame_topright.png",  "pm_frame_left.png",   "pm_frame_centre.png",     "pm_frame_right.png",
    "pm_frame_bottomleft.png", "pm_frame_bottom.png", "pm_frame_bottomright.png",
};

/** The name the form offers for a preset: a user preset's own file name, so saving it again
    replaces that file even when its shown name dropped dots. */
juce::String nameToOffer (const PresetInfo& preset)
{
    // Factory presets, external presets and entries without a file offer their shown name instead.
    if (preset.valid && preset.inUserCategory && preset.file != juce::File())
        return preset.file.getFileNameWithoutExtension();
    return preset.name;
}
} // namespace

PresetManagerView::PresetManagerView (PresetLibrary& lib, juce::Component* parentComponent, Delegate* d, PresetManagerStyle style)
    : dialogue (this, this),
      saveAs (this),
      delegate (d),
      presetBar (this, std::move (style)),
      background (this),
      categoryList (this, 0),
      presetList (this, 1),
      panel (this),
      library (&lib),
      parent (parentComponent)
{
    // Each category row is added with the current preset's category marked selected.
    const auto current = library->getCurrentPreset();
    const auto categories = library->getCategories();
    for (int i = 0; i < categories.size(); ++i)
        categoryList.addRow (categories.getReference (i).name, i, false, i == current.categoryIndex);

    presetScroller.setList (&presetList);
    categoryScroller.setList (&categoryList);
    addAndMakeVisible (categoryScroller);
    addAndMakeVisible (presetScroller);

    for (int i = 0; i < numPictures; ++i)
        images[i] = PMImages::load (pictureNames[i]);

    // Set to -1 first so showCategory never takes its same-category shortcut and always selects
    // the category row.
    currentCategory = -1;
    if (current.valid)
        showCategory (current.categoryIndex);

    // Also covers an invalid current preset, for which showCategory is not called, so the bar and
    // the buttons still get their state.
    setCurrentPreset (current);
    // Added last, so the panel sits above the scrollers.
    addAndMakeVisible (panel);
}

//==================================================================================================
void PresetManagerView::showCategory (int a)
{
    const auto categories = library->getCategories();
    const auto current = library->getCurrentPreset();
    // Passed on to updateListBounds, so refreshing the shown category (after a save or a delete)
    // is told apart from switching categories.
    const bool sameCategory = a == currentCategory;

    if (! juce::isPositiveAndBelow (a, categories.size()))
    {
        // no valid current preset (an empty product folder): nothing is selected or listed
        categoryList.selectRow (-1);
        currentCategory = -1;
        presetList.clearRows();
        setCurrentPreset (current);
        presetScroller.updateListBounds (false);
        presetList.resized();
        return;
    }

    if (! sameCategory)
    {
        categoryList.selectRow (a);
        currentCategory = a;
        categoryScroller.updateListBounds (false);
    }

    presetList.clearRows();
    // A row is marked only for the valid current preset, and only in its own category.
    for (const auto& preset : categories.getReference (a).presets)
        presetList.addRow (preset.name, preset.presetIndex, preset.inUserCategory,
                           a == current.categoryIndex && current.valid && current.presetIndex == preset.presetIndex);

    setCurrentPreset (current);
    presetScroller.updateListBounds (sameCategory);
    presetList.resized();
}

void PresetManagerView::setCurrentPreset (const PresetInfo& info)
{
    presetBar.shownPreset = info;

    // Repaints a button only when its enabled state actually changes.
    const auto enable = [] (PMSimpleButton& button, bool shouldBeEnabled)
    {
        if (button.enabled == shouldBeEnabled)
            return;
        button.enabled = shouldBeEnabled;
        button.repaint();
    };
    enable (presetBar.previousButton, hasPrevious());
    enable (presetBar.nextButton, hasNext());
    presetBar.repaint();

    // only user presets can be saved over
    enable (panel.saveButton, info.valid && info.inUserCategory);
}

void PresetManagerView::showExternalPreset()
{
    setCurrentPreset (library->getCurrentPreset());
    // An external preset has no row in any list, so no row stays marked.
    presetList.selectRow (-1);
}

//==================================================================================================
std::optional<PresetManagerView::PresetPosition> PresetManagerView::neighbour (int direction) const
{
    // Example: current preset 0 of category 2, direction -1 gives index -1, so the loop tries
    // category 1; if it is empty it goes on to category 0, and if that has 3 presets the result is
    // {0, 2}.
    const auto current = library->getCurrentPreset();
    const auto categories = library->getCategories();
    // Without a valid current preset neither arrow has a target, so both are disabled.
    if (! current.valid || ! juce::isPositiveAndBelow (current.categoryIndex, categories.size()))
        return {};
    const int count = categories.getReference (current.categoryIndex).presets.size();
    if (! juce::isPositiveAndBelow (current.presetIndex, count))
        return {};

    const int index = current.presetIndex + direction;
    if (juce::isPositiveAndBelow (index, count))
        return PresetPosition { current.categoryIndex, index };

    for (int c = current.categoryIndex + direction; juce::isPositiveAndBelow (c, categories.size()); c += direction)
    {
        const int n = categories.getReference (c).presets.size();
        if (n > 0)
            return PresetPosition { c, direction > 0 ? 0 : n - 1 };
    }
    return {};
}

bool PresetManagerView::hasNext()
{
    return neighbour (+1).has_value();
}

bool PresetManagerView::hasPrevious()
{
    return neighbour (-1).has_value();
}

void PresetManagerView::stepTo (std::optional<PresetPosition> target)
{
    // The library follows only a preset that was applied: a failed load leaves the current preset,
    // and so the host state's record of where the sound came from, as it was.
    if (! target || delegate == nullptr || ! delegate->loadPreset (target->category, target->index))
        return;
    library->selectPreset (target->category, target->index);
    // Relists the target's category, which may differ from the one shown, and marks the new
    // current row.
    showCategory (target->category);
}

void PresetManagerView::nextClicked()
{
    stepTo (neighbour (+1));
}

void PresetManagerView::previousClicked()
{
    stepTo (neighbour (-1));
}

//==================================================================================================
void PresetManagerView::revealClicked()
{
    // The backdrop covers the whole parent, so clicks outside the browser reach the backdrop
    // instead of the window below.
    if (parent == nullptr)
        return;
    background.setBounds (0, 0, parent->getWidth(), parent->getHeight());
    // above everything the window shows, the browser above its backdrop
    parent->addAndMakeVisible (background);
    background.toFront (false);
    parent->addAndMakeVisible (this);
    toFront (false);
}

void PresetManagerView::plateClicked()
{
    // Frees the state the save-as form captured, and removes the form and the dialogue so the next
    // reveal opens without them.
    saveAs.freePendingState();
    removeChildComponent (&saveAs);
    removeChildComponent (&dialogue);
    if (parent != nullptr)
    {
        parent->removeChildComponent (this);
        parent->removeChildComponent (&background);
    }
}

//==================================================================================================
void PresetManagerView::listItemSelected (int listId, int index)
{
    // List id 0 is the category list and 1 the preset list, as given to them in the constructor.
    if (listId == 0)
    {
        // picking a category keeps the category list where it was
        const int y = categoryScroller.getViewPositionY();
        showCategory (index);
        categoryScroller.setViewPosition (0, y);
        return;
    }

    // Loads by index within the category shown, which may not be the current preset's category.
    if (delegate != nullptr && delegate->loadPreset (currentCategory, index))
    {
        library->selectPreset (currentCategory, index);
        setCurrentPreset (library->getCurrentPreset());
        return;
    }

    // the clicked row was marked by the list; the preset that is still loaded keeps the mark
    const auto current = library->getCurrentPreset();
    presetList.selectRow (current.valid && current.categoryIndex == currentCategory ? current.presetIndex : -1);
}

void PresetManagerView::listItemDeleteClicked (int listId, int index)
{
    if (listId != 1)
        return;
    // The target is stored on the dialogue and comes back through dialogueAnswered, so a later
    // category switch does not change what gets deleted.
    dialogue.pendingCategory = currentCategory;
    dialogue.pendingIndex = index;
    dialogue.titleLabel.setText ("Delete preset?", juce::dontSendNotification);
    dialogue.messageLabel.setText (library->getPresetName (currentCategory, index), juce::dontSendNotification);
    addAndMakeVisible (dialogue);
}

void PresetManagerView::dialogueAnswered (int answer, int category, int index)
{
    // Only answer 1 reaches the delegate; any other answer deletes nothing.
    if (answer == 1 && delegate != nullptr)
        delegate->deletePreset (category, index);
}

//==================================================================================================
void PresetManagerView::openSaveAsForm (std::unique_ptr<juce::MemoryBlock> state, const juce::String& name,
                                        const juce::String& status)
{
    // The first category marked as the user category, or -1 when there is none.
    int userCategory = -1;
    const auto categories = library->getCategories();
    for (int i = 0; i < categories.size() && userCategory < 0; ++i)
        if (categories.getReference (i).isUserCategory)
            userCategory = i;

    saveAs.currentPreset = library->getCurrentPreset();
    // The form takes ownership of the captured state until a save succeeds or plateClicked frees
    // it.
    saveAs.setPendingState (std::move (state), userCategory);
    saveAs.nameField.setText (name, true);
    // Run after the name is set, so the buttons match the offered name.
    saveAs.updateButtons();
    if (status.isNotEmpty())
        saveAs.showSaveFailed();
    saveAs.resized();
    addAndMakeVisible (saveAs);
    // Focus can only be taken once the view is on screen.
    if (saveAs.isShowing())
        saveAs.nameField.grabKeyboardFocus();
}

void PresetManagerView::saveAsClicked()
{
    if (delegate == nullptr)
        return;
    openSaveAsForm (delegate->getState(), nameToOffer (library->getCurrentPreset()), {});
}

void PresetManagerView::saveClicked()
{
    const auto current = library->getCurrentPreset();
    if (delegate == nullptr || ! current.valid || ! current.inUserCategory)
        return;

    // Saved over the preset's own file: its shown name may have lost dots the file name has.
    auto state = delegate->getState();
    if (state == nullptr)
        return;
    // A copy is written because the library adds its header to the block it gets; the state itself
    // stays headerless for the form if the save fails.
    juce::MemoryBlock toWrite (*state);
    if (library->savePreset (toWrite, nameToOffer (current), current.categoryIndex))
        return;

    // the state is not lost: the form offers it for another name, and says what happened
    openSaveAsForm (std::move (state), nameToOffer (current), PMSaveAs::saveFailedText);
}

void PresetManagerView::importClicked()
{
    if (delegate != nullptr)
        delegate->importPreset();
}

void PresetManagerView::exportClicked()
{
    if (delegate != nullptr)
        delegate->exportPreset();
}

//==================================================================================================
bool PresetManagerView::presetNameExists (int category, const juce::String& name)
{
    // The file the save would write decides, letter case ignored as the library does: the shown
    // names drop dots, so "My.Pad" would look new while My.Pad.vepatch is there.
    const auto target = library->getSaveTarget (name, category);
    // An empty target, meaning the library has no file for that name, counts as not existing.
    return target != juce::File() && target.exists();
}

void PresetManagerView::saveAsCancelled()
{
    removeChildComponent (&saveAs);
}

bool PresetManagerView::saveAsConfirmed (int category, const juce::String& name, juce::MemoryBlock* state)
{
    if (state == nullptr)
        return false;

    // the library puts its header on the block it writes; the form's copy stays as captured
    juce::MemoryBlock toWrite (*state);
    // On failure the form stays open with its state and shows the failure.
    if (! library->savePreset (toWrite, name, category))
    {
        saveAs.showSaveFailed();
        return false;
    }
    // On success the form closes and the category is relisted, so the new preset appears.
    removeChildComponent (&saveAs);
    showCategory (category);
    return true;
}

//==================================================================================================
bool PresetManagerView::hitTest (int x, int y)
{
    // the frame's shadow lets clicks through to the backdrop
    return x >= 11 && x < getWidth() - 11 && y >= 11 && y < getHeight() - 11;
}

void PresetManagerView::paint (juce::Graphics& g)
{
    paintFrame (g);
    paintHeader (g);
    paintCaptions (g);
    paintListBackgrounds (g);
}

// Corners are drawn at 16 by 16, the edges stretched between them and the centre filled; for a 400
// by 300 view the top edge spans 368 by 16 from x 16.
void PresetManagerView::paintFrame (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const struct
    {
        Picture picture;
        juce::Rectangle<float> area;
    } pieces[] = {
        { topLeft, { 0, 0, 16, 16 } },          { topRight, { w - 16, 0, 16, 16 } },
        { bottomLeft, { 0, h - 16, 16, 16 } },  { bottomRight, { w - 16, h - 16, 16, 16 } },
        { top, { 16, 0, w - 32, 16 } },         { bottom, { 16, h - 16, w - 32, 16 } },
        { left, { 0, 16, 16, h - 32 } },        { right, { w - 16, 16, 16, h - 32 } },
        { centre, { 16, 16, w - 32, h - 32 } },
    };
    for (const auto& piece : pieces)
        g.drawImage (images[piece.picture], piece.area);
}

void PresetManagerView::paintHeader (juce::Graphics& g)
{
    // The radius is 2 unless half the band's width is smaller; only the top corners are rounded.
    const float w = (float) getWidth() - 24.0f, radius = juce::jmin (2.0f, w / 2.0f);
    juce::Path band;
    band.addRoundedRectangle (12.0f, 12.0f, w, 40.0f, radius, radius, true, true, false, false);
    g.setColour (juce::Colour (0xff141414));
    g.fillPath (band);
}

void PresetManagerView::paintCaptions (juce::Graphics& g)
{
    // Matches the left edge of the preset list; for a view 400 wide, 368 * 0.4 + 36 = 183.2.
    const float presetX = (float) (getWidth() - 32) * 0.4f + 36.0f;
    g.drawImage (images[categoryCaption], { 19.0f, 60.0f, 41.0f, 7.0f });
    g.drawImage (images[presetCaption], { presetX, 60.0f, 30.0f, 7.0f });
}

void PresetManagerView::paintListBackgrounds (juce::Graphics& g)
{
    // For a view 400 wide the two backgrounds are 157.2 and 196.8 wide; the scrollers in resized
    // sit a pixel lower, and 2 pixels narrower, inside them.
    const float w = (float) (getWidth() - 32), h = (float) getHeight();
    g.setColour (juce::Colour (0xff2b2b2b));
    g.fillRoundedRectangle (19.0f, 70.0f, w * 0.4f + 10.0f, h - 91.0f, 2.0f);
    g.fillRoundedRectangle (w * 0.4f + 36.0f, 70.0f, w * 0.6f - 24.0f, h - 91.0f, 2.0f);
}

void PresetManagerView::resized()
{
    const int w = getWidth(), h = getHeight();
    const float inner = (float) (w - 32);
    // Keeps the backdrop covering the parent when the browser is resized.
    if (parent != nullptr)
        background.setBounds (parent->getLocalBounds());
    panel.setBounds (23, 20, w - 45, 24);
    categoryScroller.setBounds (19, 71, (int) (inner * 0.4f + 8.0f), h - 91);
    presetScroller.setBounds ((int) (inner * 0.4f + 36.0f), 71, (int) (inner * 0.6f - 26.0f), h - 91);
    // The save-as form and the dialogue cover the whole frame inside its 13-pixel shadow border.
    saveAs.setBounds (13, 13, w - 26, h - 26);
    dialogue.setBounds (13, 13, w - 26, h - 26);
}
