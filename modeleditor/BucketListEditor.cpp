/*
 * Draws one bar per wave of a bucket and lets the user select a range of waves, audition it, drag
 * it to a new place or onto a drop target, and edit it from a context menu. The selection lives in
 * selectionStart and selectionEnd as fractions of the width, and wave indices are derived from
 * them only when needed. mouseDown decides through dragMode whether the following drag extends the
 * selection, moves it, or is ignored, and mouseUp then commits the move or hands the selection to
 * the drop target. setup has to run before the first setBucket that carries a delegate, because
 * that call builds the menu from owner and assets.
 */
#include "modeleditor/BucketListEditor.h"

#include "engine/model/AudioModel.h"
#include "engine/operations/BucketOperations.h"
#include "engine/operations/MarluneUIPlayDelegate.h"
#include "modeleditor/EditorModes.h"
#include "modeleditor/ModelEditorMenus.h"
#include "modeleditor/SelectionDropTarget.h"
#include "widgets/DMAssetArchive.h"
#include "widgets/DMListStyles.h"

#include <cmath>

namespace
{
    // setup picks sourceBackground or wavetableBackground from its sourceStyle flag.
    const juce::Colour sourceBackground (0xff29435a), wavetableBackground (0xff0f1825);
    const juce::Colour emptyTextColour (0xff70777e);
    const juce::Colour farBarColour (0x8f5269a6), nearBarColour (0xffd3d7da);
    const juce::Colour selectedBarColour (0xffe7d24c), selectedShadeColour (0x80203240);
    const juce::Colour cutColour (0xff6fbb91), dragBarColour (0xff008000);

    // Compared with the largest distance from the press point seen during the drag, so moving away
    // and back still counts as a drag.
    constexpr float clickSlop = 10.0f;           // a press that moved less is a click

    // One possible context-menu item; present is asked once, when the menu is built, and a null
    // present adds the item unconditionally.
    struct MenuEntry
    {
        const char* text;
        BucketListEditor::MenuItem value;
        bool (BucketListEditor::Delegate::*present) (BucketListEditor*);
    };
    // "Select All" is always there
    const MenuEntry menuEntries[] = {
        { "Select All", BucketListEditor::selectAllItem, nullptr },
        { "Smooth", BucketListEditor::smoothItem, &BucketListEditor::Delegate::canSmooth },
        { "Delete", BucketListEditor::deleteItem, &BucketListEditor::Delegate::canDelete },
        { "Reverse", BucketListEditor::reverseItem, &BucketListEditor::Delegate::canReverse },
        { "Send to pitch zone", BucketListEditor::sendToZoneItem, &BucketListEditor::Delegate::canSendToPitchZone },
    };
}

BucketListEditor::BucketListEditor() = default;

// Takes the drag picture off whatever layer holds it and closes the menu before the members are
// destroyed.
BucketListEditor::~BucketListEditor()
{
    stopDraggingSelection();
    contextMenu.close();
}

void BucketListEditor::setup (juce::Component* ownerComponent, DMAssetArchive* archive, EditorModes* editorModes,
                              bool sourceStyle)
{
    owner = ownerComponent;
    assets = archive;
    modes = editorModes;
    background = sourceStyle ? sourceBackground : wavetableBackground;
    cornerImage = DMAssetArchive::loadImage (archive, sourceStyle ? "e_overlay_blurcorner_sourceaudio.png"
                                                                  : "e_overlay_blurcorner_wavetable.png");
    labelFont = DMAssetArchive::makeArchiveFont (archive, "Sofia-Pro-Regular.ttf", 14.0f, 0.06f);
}

// The old fractions would cover different waves in a new list, so the selection and its dominant
// key are reset.
void BucketListEditor::setBucket (Marlune::Bucket* newList, MarluneUIPlayDelegate* newPlayDelegate,
                                  Delegate* newDelegate, bool listIsFromModel)
{
    fromModel = listIsFromModel;
    selectionStart = selectionEnd = -1.0f;
    dominantKey = -1;
    list = newList;
    playDelegate = newPlayDelegate;
    delegate = newDelegate;
    // The menu is built only once, so later delegates' can* answers do not change which items
    // exist.
    if (! menuBuilt)
        buildContextMenu();
    repaint();
}

void BucketListEditor::buildContextMenu()
{
    // menuBuilt stays false here, so a later setBucket that brings a delegate still builds the
    // menu.
    if (delegate == nullptr)
        return;
    menuBuilt = true;
    contextMenu.setup (makeDefaultListStyle(), owner, this);
    const auto itemStyle = ModelEditorMenus::itemStyle (assets);
    for (const auto& entry : menuEntries)
        if (entry.present == nullptr || (delegate->*entry.present) (this))
            contextMenu.addItem (new DMListItem (itemStyle, entry.text, entry.value));
    contextMenu.showItems();
}

//==================================================================================================
int BucketListEditor::numWaves() const noexcept
{
    return list != nullptr && list->waves != nullptr ? list->numWaves : 0;
}

// Truncates: with 10 waves a start of 0.25 gives wave 2, and with no selection the start is -1,
// which gives -10.
int BucketListEditor::getFirstSelected() const noexcept
{
    return (int) ((float) numWaves() * selectionStart);
}

// An end of 1.0 would give n, so it is clamped: with 10 waves an end of 1.0 gives 9 and an end of
// 0.55 gives 5.
int BucketListEditor::getLastSelected() const noexcept
{
    return juce::jmin ((int) ((float) numWaves() * selectionEnd), numWaves() - 1);
}

// Both ends at -1 is what hasSelection reads as no selection.
void BucketListEditor::clearSelection()
{
    selectionStart = selectionEnd = -1.0f;
    dominantKey = -1;
    repaint();
}

// The ends may come in either order; they are sorted and clamped to 0..1 before the dominant zone
// is looked up.
void BucketListEditor::selectRange (float start, float end)
{
    selectionStart = juce::jlimit (0.0f, 1.0f, juce::jmin (start, end));
    selectionEnd = juce::jlimit (0.0f, 1.0f, juce::jmax (start, end));
    dominantKey = list != nullptr ? BucketOperations::findDominantZone (*list, selectionStart, selectionEnd) : -1;
    repaint();
}

// Positions beyond the edges pin to 0 or 1; a zero width returns 0 rather than dividing by zero.
float BucketListEditor::fractionAt (juce::Point<float> p) const noexcept
{
    return getWidth() > 0 ? juce::jlimit (0.0f, 1.0f, p.x / (float) getWidth()) : 0.0f;
}

bool BucketListEditor::isInside (juce::Point<float> p) const noexcept
{
    return p.x >= 0.0f && p.y >= 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight();
}

// Dropping anywhere inside the selection, its edges included, moves nothing.
bool BucketListEditor::dropWouldMove() const noexcept
{
    return dropPosition < selectionStart || dropPosition > selectionEnd;
}

// The double modulo keeps negative notes in 0..11, so -1 reads "B", while integer division
// truncates toward zero, giving octave -2 for both -1 and 0; 60 reads "C3".
juce::String BucketListEditor::noteName (int midiNote)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (names[((midiNote % 12) + 12) % 12]) + juce::String (midiNote / 12 - 2);
}

//==================================================================================================
void BucketListEditor::mouseDown (const juce::MouseEvent& e)
{
    const int n = numWaves();
    if (n <= 0)
        return;

    const float x = fractionAt (e.position);
    // Each press restarts the drag bookkeeping; dragMode starts as selecting and the branches
    // below may change it.
    pressPosition = mousePosition = e.position;
    dragMode = selecting;
    maxPressDistance = 0.0f;
    const bool rightButton = e.mods.isPopupMenu();

    // A left press outside the selection only clears it, and idle makes the rest of this drag do
    // nothing, so starting a new selection takes another press.
    if (hasSelection() && ! rightButton && (x < selectionStart || x > selectionEnd))
    {
        clearSelection();
        dragMode = idle;
        return;
    }

    // Read once per press, so a mode change during a drag does not start playback.
    previewActive = modes != nullptr && modes->isPreviewActive();

    if (rightButton)
    {
        dragMode = idle;
        openContextMenu (x, e.position);
        return;
    }

    // Shift leaves dragMode at selecting, so the drag that follows extends the nearer end of the
    // existing selection.
    if (e.mods.isShiftDown() && hasSelection())
    {
        dropPosition = x;
        return;
    }

    if (hasSelection() && x >= selectionStart && x <= selectionEnd)
    {
        dragMode = draggingSelection;
        dropPosition = x;
        startDraggingSelection (e.position);
        return;
    }

    // Any other press starts a zero-width selection at the press point.
    selectionStart = selectionEnd = x;
    repaint();
    if (previewActive && playDelegate != nullptr)
        playDelegate->startPlaying (list, x);
}

// Enables or disables each item for the wave under the click, then opens the menu.
void BucketListEditor::openContextMenu (float x, juce::Point<float> press)
{
    if (! menuBuilt || owner == nullptr)
        return;

    const int n = numWaves();
    const int first = getFirstSelected(), last = getLastSelected();
    // Scaling by 0.99999 keeps x = 1.0 inside the list: with 8 waves it gives wave 7 rather than
    // 8.
    const int clicked = (int) (x * 0.99999f * (float) n);
    const bool singleWave = first == last && first >= 0;
    for (int i = 0; i < contextMenu.getNumItems(); ++i)
    {
        auto* item = contextMenu.getItem (i);
        const int value = item->getValue();
        const bool needsRange = value == smoothItem || value == reverseItem;
        // Without a selection, first and last are negative, so every item except Select All is
        // disabled.
        const bool outside = value != selectAllItem && (clicked < first || clicked > last);
        item->setEnabled (! ((singleWave && needsRange) || outside));
        item->setSelected (false);
    }

    // The menu is wider when it can hold "Send to pitch zone", the longest label.
    const int width = delegate != nullptr && delegate->canSendToPitchZone (this) ? 150 : 70;
    ModelEditorMenus::openAt (contextMenu, *owner, *this, press, width);
}

void BucketListEditor::itemSelected (DMList* menu, DMListItem* item)
{
    if (item == nullptr)
        return;

    // the list and its selection as they were when the menu opened; the edit may clear them
    auto* shown = list;
    const int first = getFirstSelected(), last = getLastSelected();
    // The SafePointer becomes null if the delegate's edit deletes this editor, and it is checked
    // before any member is touched again.
    const juce::Component::SafePointer<BucketListEditor> alive (this);

    switch (item->getValue())
    {
        // Select All is handled here; the other items pass the snapshot taken above to the
        // delegate.
        case selectAllItem: selectRange (0.0f, 1.0f); break;
        case smoothItem: if (delegate != nullptr) delegate->smoothWaves (this, shown, first, last); break;
        case deleteItem: if (delegate != nullptr) delegate->removeWaves (this, shown, first, last); break;
        case reverseItem: if (delegate != nullptr) delegate->reverseWaves (this, shown, first, last); break;
        case sendToZoneItem: if (delegate != nullptr) delegate->sendToPitchZone (this, shown, first, last); break;
        default: break;
    }

    if (alive == nullptr)
        return;
    // a context menu has no current choice: every item can be chosen again next time
    item->setSelected (false);
    if (menu != nullptr)
        menu->close();
}

// Without a drag layer no picture is shown, but dragMode is still draggingSelection, so dropping
// still works.
void BucketListEditor::startDraggingSelection (juce::Point<float> mouse)
{
    if (dragLayer == nullptr)
        return;

    const int first = getFirstSelected(), last = getLastSelected();
    const int count = juce::jmax (0, last - first + 1);
    // At least one pixel each way, so a zero-width selection still yields a valid image.
    const int w = juce::jmax (1, (int) ((selectionEnd - selectionStart) * (float) getWidth()));
    const int h = juce::jmax (1, getHeight());

    juce::Image picture (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (picture);
        g.setColour (dragBarColour);
        // Each selected wave gets an equal slice of the picture; bar heights follow paintBars, so
        // a gain of 2 draws half height and a gain of 0.5 is clipped to full height.
        const float barWidth = count > 0 ? (float) w / (float) count : 0.0f;
        for (int k = 0; k < count; ++k)
        {
            const Wave* wave = list->waves[first + k];
            const float peak = wave != nullptr && wave->gain > 0.0f ? 1.0f / wave->gain : 0.0f;
            const float barHeight = juce::jmin ((float) h, (float) h * peak);
            g.fillRect ((float) k * barWidth, (float) h - barHeight, barWidth, barHeight);
        }
    }
    dragImage.setImage (picture);

    // The picture starts at the selection's left edge in layer coordinates; the offset keeps the
    // grab point under the mouse when mouseDrag moves it.
    const auto topLeft = dragLayer->getLocalPoint (this, juce::Point<float> (selectionStart * (float) getWidth(), 0.0f)).toInt();
    dragImageOffset = topLeft - dragLayer->getLocalPoint (this, mouse).toInt();
    dragImage.setBounds (topLeft.x, topLeft.y, w, h);
    dragLayer->addAndMakeVisible (dragImage);
    dragImage.toFront (false);
}

// Does nothing when the picture has no parent, so both mouseUp and the destructor may call it.
void BucketListEditor::stopDraggingSelection()
{
    if (auto* layer = dragImage.getParentComponent())
        layer->removeChildComponent (&dragImage);
}

void BucketListEditor::mouseDrag (const juce::MouseEvent& e)
{
    const int n = numWaves();
    if (n <= 0 || dragMode == idle || e.mods.isPopupMenu())
        return;

    mousePosition = e.position;
    // The largest distance reached during the drag is kept, which is what mouseUp compares with
    // clickSlop.
    maxPressDistance = juce::jmax (maxPressDistance, e.position.getDistanceFrom (pressPosition));
    const float x = fractionAt (e.position);

    if (dragMode == selecting)
    {
        if (playDelegate != nullptr)
            playDelegate->setPlayPosition (list, x);
        // Moves the nearer end, with ties going to the end: with 0.2..0.5 and the mouse at 0.3,
        // the start moves to 0.3.
        if (std::abs (x - selectionEnd) <= std::abs (x - selectionStart))
            selectionEnd = x;
        else
            selectionStart = x;
        if (selectionStart > selectionEnd)
            std::swap (selectionStart, selectionEnd);
        dominantKey = BucketOperations::findDominantZone (*list, selectionStart, selectionEnd);
    }
    else if (dragMode == draggingSelection)
    {
        dropPosition = x;
        if (dragLayer != nullptr && dragImage.getParentComponent() != nullptr)
            dragImage.setTopLeftPosition (dragLayer->getLocalPoint (this, e.position).toInt() + dragImageOffset);
        // Outside the strip the drop target is told about every move, with the current indices.
        if (! isInside (e.position) && dropTarget != nullptr)
            dropTarget->selectionDragMoved (list, getFirstSelected(), getLastSelected(), this, e.position, fromModel);
    }
    repaint();
}

void BucketListEditor::mouseUp (const juce::MouseEvent& e)
{
    const int n = numWaves();
    if (n <= 0)
        return;

    // Audition stops on every release, whatever the drag was.
    if (playDelegate != nullptr)
        playDelegate->stopPlaying();

    // Both the delegate and the drop target may delete this editor during their calls.
    const juce::Component::SafePointer<BucketListEditor> alive (this);
    if (dragMode == draggingSelection && ! e.mods.isPopupMenu())
    {
        stopDraggingSelection();
        const int first = getFirstSelected(), last = getLastSelected();
        if (isInside (e.position))
        {
            if (dropWouldMove() && delegate != nullptr && delegate->canMoveWaves (this))
            {
                // Moving right puts the new start one width plus half a wave before the drop
                // point, while moving left starts at the drop point: with 10 waves, 0.2..0.4
                // dropped at 0.75 gives destination 7 and a new selection of 0.5..0.7.
                const float width = selectionEnd - selectionStart;
                const float newStart = selectionStart < dropPosition ? dropPosition - width - 0.5f / (float) n
                                                                    : dropPosition;
                const int destination = (int) ((float) n * dropPosition);
                if (delegate->moveWaves (this, list, first, last, destination) && alive != nullptr)
                {
                    selectionStart = newStart;
                    selectionEnd = newStart + width;
                }
            }
            else if (! dropWouldMove() && maxPressDistance < clickSlop)
            {
                clearSelection();
            }
        }
        else if (dropTarget != nullptr)
        {
            // a selection let go over nothing that takes it stays where it was
            dropTarget->selectionDropped (list, first, last, this, e.position, fromModel);
        }
    }

    if (alive == nullptr)
        return;
    // Resetting to selecting also ends the idle state that mouseDown may have set.
    dragMode = selecting;
    repaint();
}

//==================================================================================================
void BucketListEditor::paint (juce::Graphics& g)
{
    // Below one pixel in either direction there is nothing to draw.
    const float w = (float) getWidth(), h = (float) getHeight();
    if (w < 1.0f || h < 1.0f)
        return;

    g.fillAll (background);

    if (numWaves() <= 0)
    {
        g.setColour (emptyTextColour);
        g.setFont (labelFont.withHeight (13.0f));
        g.drawText ("[no pitch zone selected]", getLocalBounds(), juce::Justification::centred, false);
        return;
    }

    paintBars (g, w, h);
    paintDominantKey (g);

    if (dragMode == draggingSelection && isInside (mousePosition) && delegate != nullptr
        && delegate->canMoveWaves (this) && dropWouldMove())
    {
        const int n = numWaves();
        // The insertion line snaps to a wave boundary: with w 200, 10 waves and a drop at 0.73, it
        // is drawn at x 140.
        const float x = w * (float) (int) (dropPosition * (float) n) / (float) n;
        g.setColour (cutColour);
        g.fillRect (x, 0.0f, 1.0f, h);
    }
}

void BucketListEditor::paintBars (juce::Graphics& g, float w, float h)
{
    const int n = numWaves();
    // Each slot is b wide; bars lose half a pixel to leave gaps, but slots under 4 px gain half a
    // pixel so thin bars overlap instead of vanishing (b 3 gives 3.5, b 30 gives 29.5).
    const float b = w / (float) n;
    const float m = b < 4.0f ? b + 0.5f : b - 0.5f;
    // The bucket index is clamped to the model's range before its nominal frequency is looked up.
    const float nominal = AudioModel::bucketFrequency (juce::jlimit (0, AudioModel::numBuckets - 1, (int) list->bucketIndex));
    const bool plain = delegate != nullptr && delegate->usesPlainBars (this);
    const bool cuts = modes != nullptr && modes->showsCuts();
    const bool selection = hasSelection();
    const int first = getFirstSelected(), last = getLastSelected();

    for (int i = 0; i < n; ++i)
    {
        const Wave* wave = list->waves[i];
        if (wave == nullptr)
            continue;

        float x = w * (float) i / (float) n;
        float barWidth = m;

        juce::Colour colour = nearBarColour;
        if (! plain)
        {
            // Relative distance from the nominal frequency, with no frequency counting as fully
            // off; nominal 110 over 100 gives 0.1, whose square root 0.316 puts the colour 68% of
            // the way toward nearBarColour.
            const float deviation = wave->frequency > 0.0f ? std::abs (nominal / wave->frequency - 1.0f) : 1.0f;
            colour = farBarColour.interpolatedWith (nearBarColour, 1.0f - std::sqrt (juce::jlimit (0.0f, 1.0f, deviation)));
        }

        // A cut line takes the first 1.5 px of the slot, and the bar shifts right by the same
        // amount, narrowing only when it is wider than 2 px.
        if (cuts && i > 0 && BucketOperations::isCutBefore (*list, i))
        {
            g.setColour (cutColour);
            g.fillRect (x, 0.0f, 1.5f, h);
            x += 1.5f;
            if (m > 2.0f)
                barWidth -= 1.5f;
        }

        // Height is h divided by gain, clipped to the strip; a gain of zero or below draws no bar.
        const float peak = wave->gain > 0.0f ? 1.0f / wave->gain : 0.0f;
        const float barHeight = juce::jlimit (0.0f, h, h * peak);
        const bool selected = selection && i >= first && i <= last;
        g.setColour (selected ? selectedBarColour : colour);
        g.fillRect (x, h - barHeight, barWidth, barHeight);

        // The space above a selected bar is shaded only when it is more than a pixel tall.
        if (selected && h - barHeight > 1.0f)
        {
            g.setColour (selectedShadeColour);
            g.fillRect (x, 0.0f, barWidth, h - barHeight);
        }
    }
}

void BucketListEditor::paintDominantKey (juce::Graphics& g)
{
    // The label shows only while there is both a selection and a dominant zone; the key is offset
    // by AudioModel::firstNote before being named.
    if (dominantKey < 0 || ! hasSelection())
        return;
    if (cornerImage.isValid())
        g.drawImage (cornerImage, juce::Rectangle<float> (0.0f, 0.0f, 61.0f, 30.0f), juce::RectanglePlacement::stretchToFit);
    g.setColour (selectedBarColour);
    g.setFont (labelFont);
    g.drawText (noteName (dominantKey + AudioModel::firstNote), juce::Rectangle<int> (5, 3, 60, 15),
                juce::Justification::topLeft, false);
}
