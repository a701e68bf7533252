/*
 * Shows the audio model as a strip: a row of note cells painted through the background delegate,
 * with marks on occupied buckets, above a pad that pictures the zones. setup must run first; until
 * then model, delegate and the other pointers are null and most methods return early. rebuild
 * copies the model's zones into views and carries any selection over by its frequency; the
 * callback from rowChangedCallback runs it again after each edit command. Presses select a zone,
 * audition by pitch while preview is active, or open the Delete menu. Drags of wave selections set
 * the hover state that selectionDropped turns into a move or copy command, performed through the
 * undo manager.
 */
#include "modeleditor/BucketsManager.h"

#include "engine/commands/AlterBucketDataCommand.h"
#include "engine/commands/DMUndoManager.h"
#include "engine/commands/ModelEditCommands.h"
#include "engine/model/AudioModel.h"
#include "engine/operations/ModelOperations.h"
#include "modeleditor/BucketListEditor.h"
#include "modeleditor/EditorModes.h"
#include "modeleditor/ModelEditorMenus.h"
#include "widgets/DMAssetArchive.h"
#include "widgets/DMListStyles.h"

#include <memory>

namespace
{
    const juce::Colour blackKeyColour (0xff0a1218), whiteKeyColour (0xffcad1d7);
    const juce::Colour blackKeyTextColour (0xff727d85), whiteKeyTextColour (0xff66747e);
    const juce::Colour emptyTextColour (0xff70777e), selectionColour (0xffd3cb5f);
    const juce::Colour dropColour (0xff6fbb91), occupiedColour (0xff415260);

    constexpr int cellHeight = 38;
    // The highest bucket index; it has no cell of its own, so bucketAtRowX and rowXOfBucket give
    // it the right half of the last cell.
    constexpr int topBucket = AudioModel::numBuckets - 1;

    bool isBlackKey (int midiNote) noexcept
    {
        // Folding the remainder keeps negative notes in 0..11: -1 gives -1 + 12 = 11, a white key.
        // The listed cases are the sharps of the names table in cellName.
        switch (((midiNote % 12) + 12) % 12)
        {
            case 1: case 3: case 6: case 8: case 10: return true;
            default: return false;
        }
    }

    juce::String cellName (int midiNote)
    {
        static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        // The octave number is note / 12 - 2, so 60 gives "C3" and 36 gives "C1".
        return juce::String (names[midiNote % 12]) + juce::String (midiNote / 12 - 2);
    }
}

BucketsManager::BucketsManager()
{
    axis.setFrequencyRange (73.0, 2794.0);
    background.setBackgroundColour (juce::Colours::transparentBlack);
    // Registering as the background's delegate lets paintBackground draw the cell row into the
    // background.
    background.setDelegate (this);
}

BucketsManager::~BucketsManager()
{
    // The menu was set up over the owner component, so it is closed before this row goes.
    contextMenu.close();
}

void BucketsManager::setup (DMAssetArchive* assets, AudioModel* m, MarluneAudioProcessor* p, juce::Component* o,
                            Delegate* d, EditorModes* editorModes, DMUndoManager* undo)
{
    model = m;
    processor = p;
    owner = o;
    delegate = d;
    modes = editorModes;
    undoManager = undo;

    labelFont = DMAssetArchive::makeArchiveFont (assets, "Sofia-Pro-Regular.ttf", 11.0f, 0.06f);
    pad.setup (model, assets);

    // The menu has a single item, and itemSelected does not check which item was chosen, so any
    // choice empties the zone under the last right-click.
    contextMenu.setup (makeDefaultListStyle(), owner, this);
    contextMenu.addItem (new DMListItem (ModelEditorMenus::itemStyle (assets), "Delete", 0));
    contextMenu.showItems();

    setOverlayImage (DMAssetArchive::loadImage (assets, "e_bg_cornershadows.png"));
}

//==================================================================================================
bool BucketsManager::hasZones() const noexcept
{
    // A model with zero zones counts as having none, so mouse handling stops and paint shows the
    // empty-model text.
    return model != nullptr && model->zoneCount > 0;
}

float BucketsManager::frequencyAt (float fraction) const noexcept
{
    return (float) axis.positionToFrequency (fraction);
}

int BucketsManager::bucketAtRowX (float x) const noexcept
{
    const float w = (float) juce::jmax (1, getWidth());
    // The last half-cell stands for the top bucket. With width 630 each cell is 10 wide, so any x
    // from 625 on gives topBucket; smaller x goes through the axis frequency to that frequency's
    // key.
    if (x >= w * ((float) numCells - 0.5f) / (float) numCells)
        return topBucket;
    return AudioModel::keyOfFrequency (frequencyAt (x / w));
}

float BucketsManager::rowXOfBucket (int bucket) const noexcept
{
    const float w = (float) getWidth();
    // Mirror of bucketAtRowX: with width 630, bucket 10 stands at 100 and the top bucket at 62.5 *
    // 10 = 625, the middle of the last cell.
    const float cell = bucket >= topBucket ? (float) numCells - 0.5f : (float) bucket;
    return cell * w / (float) numCells;
}

Marlune::Bucket* BucketsManager::zoneAtX (float x) const noexcept
{
    if (! hasZones())
        return nullptr;
    const float w = (float) juce::jmax (1, getWidth());
    // x is clamped to the width, so presses past either edge take the end zone; the key of the
    // frequency under x indexes zoneForKey.
    return model->zoneForKey[AudioModel::keyOfFrequency (frequencyAt (juce::jlimit (0.0f, 1.0f, x / w)))];
}

bool BucketsManager::isLinkedZone (const Marlune::Bucket* zone) const noexcept
{
    // A zone counts as linked when editableBucket yields no bucket for it; the const_cast only
    // matches that function's parameter type.
    return zone != nullptr && model != nullptr && ModelEditCommands::editableBucket (*model, const_cast<Marlune::Bucket*> (zone)) == nullptr;
}

Marlune::Bucket* BucketsManager::getFirstSelectedZone() const noexcept
{
    // Views are searched in order, so with several selected only the first is returned.
    for (int i = 0; i < numViews; ++i)
        if (views[i].selected)
            return views[i].zone;
    return nullptr;
}

float BucketsManager::getFirstSelectedFrequency() const noexcept
{
    for (int i = 0; i < numViews; ++i)
        if (views[i].selected)
            return views[i].frequency;
    return -1.0f;
}

void BucketsManager::rebuild()
{
    // the frequency the selection was made on, not the zone record: the records were rebuilt
    const float selected = getFirstSelectedFrequency();

    // zoneCount is clamped to the view array's range, so a larger count still fills at most
    // numBuckets views.
    numViews = model != nullptr ? juce::jlimit (0, AudioModel::numBuckets, (int) model->zoneCount) : 0;
    for (int i = 0; i < AudioModel::numBuckets; ++i)
    {
        // Views past numViews are cleared, so zone pointers and selections left from a larger
        // earlier count do not survive.
        views[i].zone = i < numViews ? &model->zones[i] : nullptr;
        views[i].frequency = i < numViews ? model->zones[i].frequency : 0.0f;
        views[i].selected = false;
    }
    // Restores the selection by exact frequency; -1 means nothing was selected, and a frequency
    // that no zone has any more leaves nothing selected.
    if (selected > 0.0f)
        selectByFrequency (selected);

    // The pad fills the area below the row, at least 10 by 10, and its image is rendered again for
    // the new zones.
    pad.setSize (juce::jmax (10, getWidth()), juce::jmax (10, getHeight() - rowHeight));
    pad.updateImage();
    repaint();
}

void BucketsManager::deselectAll()
{
    for (auto& view : views)
        view.selected = false;
}

void BucketsManager::selectByFrequency (float frequency)
{
    for (int i = 0; i < AudioModel::numBuckets; ++i)
        views[i].selected = i < numViews && views[i].frequency == frequency;
}

//==================================================================================================
// mouse

void BucketsManager::mouseDown (const juce::MouseEvent& e)
{
    if (! hasZones())
        return;

    const float w = (float) juce::jmax (1, getWidth());
    const float padHeight = (float) juce::jmax (1, getHeight() - rowHeight);
    // The cell row covers y below rowHeight; the pad area is everything from rowHeight down.
    const bool inPad = e.position.y >= (float) rowHeight;
    const bool preview = modes != nullptr && modes->isPreviewActive();

    if (e.mods.isPopupMenu())
    {
        // A right-click in the pad remembers the zone under it for removeMenuZone; a right-click
        // in the row does nothing.
        if (inPad)
        {
            menuZone = zoneAtX (e.position.x);
            openContextMenu (e.position);
        }
        return;
    }

    if (preview)
    {
        // In preview mode a press auditions instead of selecting. y is relative to the pad, 0 at
        // its top and 1 at its bottom, and presses in the row start nothing.
        if (inPad && delegate != nullptr)
        {
            previewing = true;
            delegate->previewStarted (frequencyAt (juce::jlimit (0.0f, 1.0f, e.position.x / w)),
                                      (e.position.y - (float) rowHeight) / padHeight);
        }
        return;
    }

    auto* zone = zoneAtX (e.position.x);
    // The views whose zone is the one under x become selected, and all others are cleared.
    for (int i = 0; i < numViews; ++i)
        views[i].selected = views[i].zone == zone;
    repaint();
    if (delegate != nullptr)
    {
        delegate->bucketClicked (zone);
        // picking a zone counts as a change of the model, as any change of the selection does
        delegate->selectionChanged (this);
    }
}

void BucketsManager::mouseDrag (const juce::MouseEvent& e)
{
    // Moves are passed on only while preview is active and a delegate exists. Unlike the press, y
    // is clamped to 0..1 here, so drags above or below the pad report the edge.
    if (! hasZones() || e.mods.isPopupMenu() || modes == nullptr || ! modes->isPreviewActive() || delegate == nullptr)
        return;
    const float w = (float) juce::jmax (1, getWidth());
    const float padHeight = (float) juce::jmax (1, getHeight() - rowHeight);
    delegate->previewMoved (frequencyAt (juce::jlimit (0.0f, 1.0f, e.position.x / w)),
                            juce::jlimit (0.0f, 1.0f, (e.position.y - (float) rowHeight) / padHeight));
}

void BucketsManager::mouseUp (const juce::MouseEvent&)
{
    if (! hasZones())
        return;
    // Every release stops the audition while zones exist, so the delegate must accept
    // previewStopped without a preceding previewStarted.
    previewing = false;
    if (delegate != nullptr)
        delegate->previewStopped();
}

void BucketsManager::openContextMenu (juce::Point<float> press)
{
    // Nothing opens without an owner or when the right-click found no zone.
    if (owner == nullptr || menuZone == nullptr)
        return;
    ModelEditorMenus::openAt (contextMenu, *owner, *this, press, 70);
}

void BucketsManager::itemSelected (DMList* list, DMListItem* item)
{
    // The chosen item is unmarked and the menu closed before the zone is emptied.
    if (item != nullptr)
        item->setSelected (false);
    if (list != nullptr)
        list->close();
    removeMenuZone();
}

//==================================================================================================
// edits

void BucketsManager::refuse()
{
    if (delegate != nullptr)
        delegate->editRefused();
}

std::function<void()> BucketsManager::rowChangedCallback (float keepFrequency)
{
    // If the row is deleted before the command calls back, the SafePointer is null and the
    // callback does nothing.
    juce::Component::SafePointer<BucketsManager> row (this);
    return [row, keepFrequency]
    {
        if (row == nullptr)
            return;
        // rebuild restores the old selection by frequency. The owner is told before keepFrequency
        // is applied: a positive value then replaces the selection, while -1 leaves what rebuild
        // restored.
        row->rebuild();
        if (row->delegate != nullptr)
            row->delegate->selectionChanged (row);
        if (keepFrequency > 0.0f)
            row->selectByFrequency (keepFrequency);
        row->repaint();
    };
}

void BucketsManager::removeMenuZone()
{
    if (model == nullptr || undoManager == nullptr || menuZone == nullptr)
        return;

    // the selection of a removed zone goes with it: its frequency no longer names a zone
    float noted = getFirstSelectedFrequency();
    if (getFirstSelectedZone() == menuZone)
    {
        // With nothing selected, rebuild restores no selection, and noted of -1 keeps the callback
        // from selecting anything.
        deselectAll();
        noted = -1.0f;
    }

    auto command = ModelEditCommands::removeBuckets (processor, *model, { menuZone }, rowChangedCallback (noted));
    // When removeBuckets gives no command, nothing is performed and the delegate's editRefused is
    // called.
    if (command == nullptr)
    {
        refuse();
        return;
    }
    undoManager->perform (std::move (command));
}

bool BucketsManager::selectionDragMoved (Marlune::Bucket* list, int, int, BucketListEditor* source,
                                         juce::Point<float> position, bool fromModel)
{
    // Positions arrive in the source list's coordinates and are converted to this row's.
    const auto p = source != nullptr ? getLocalPoint (source, position) : position;
    const float w = (float) getWidth(), h = (float) getHeight();
    // The previous state lets a drag that stays outside the width repaint only when the drop state
    // turns off.
    const bool wasAllowed = dropAllowed;
    dropRefusedAsLinked = false;

    if (! hasZones() && model == nullptr)
        return dropAllowed = false;

    if (p.x < 0.0f || p.x >= w)
    {
        dropAllowed = false;
        if (wasAllowed)
            repaint();
        return false;
    }

    // The frequency and key under x serve the pad area; a press in the row replaces hoverKey with
    // the bucket of its cell.
    hoverFrequency = frequencyAt (p.x / w);
    hoverKey = AudioModel::keyOfFrequency (hoverFrequency);
    hoverOverZone = true;

    // waves taken out of a joined zone would be addressed by the zone's indices: refused
    const bool sourceLinked = fromModel && isLinkedZone (list);

    if (p.y >= 0.0f && p.y < (float) rowHeight)
    {
        // An empty bucket in the row is a drop target of its own: hoverOverZone false makes
        // selectionDropped fill the bucket directly and makes paintDropHints draw its line. An
        // occupied bucket falls through to its zone.
        const int bucket = bucketAtRowX (p.x);
        if (model->buckets[bucket].numWaves == 0)
        {
            hoverKey = bucket;
            hoverOverZone = false;
            dropAllowed = ! sourceLinked;
            dropRefusedAsLinked = sourceLinked;
            repaint();
            return dropAllowed;
        }
        hoverKey = bucket;
    }
    else if (p.y < (float) rowHeight || p.y >= h)
    {
        // Having failed the row test, y here is above the component or below its bottom, and both
        // are refused.
        dropAllowed = false;
        repaint();
        return false;
    }

    // A drop where no zone covers the key, or onto the zone the waves came from, is refused
    // silently. Only a linked source or target sets dropRefusedAsLinked, which later makes
    // selectionDropped call refuse.
    auto* target = hasZones() ? model->zoneForKey[hoverKey] : nullptr;
    if (target == nullptr || target == list)
    {
        dropAllowed = false;
    }
    else
    {
        dropRefusedAsLinked = sourceLinked || isLinkedZone (target);
        dropAllowed = ! dropRefusedAsLinked;
    }
    repaint();
    return dropAllowed;
}

bool BucketsManager::selectionDropped (Marlune::Bucket* list, int first, int last, BucketListEditor*,
                                       juce::Point<float>, bool fromModel)
{
    // The drop relies on the state left by the last selectionDragMoved. Only a refusal for linked
    // zones is reported to the owner; other refusals pass silently.
    if (! dropAllowed || model == nullptr || undoManager == nullptr)
    {
        if (dropRefusedAsLinked)
            refuse();
        dropAllowed = dropRefusedAsLinked = false;
        repaint();
        return false;
    }

    // A zone target is turned into its bucket through bucketOfZone; an empty-bucket hover uses
    // hoverKey directly as the bucket index.
    Marlune::Bucket* target = hoverOverZone ? model->bucketOfZone (model->zoneForKey[hoverKey])
                                            : &model->buckets[hoverKey];
    // The current selection is handed to the callback, so the selected zone stays selected after
    // the rebuild.
    const float keep = getFirstSelectedFrequency();
    std::unique_ptr<Command> command;

    if (fromModel)
    {
        // moved, not copied: the waves keep their identity; a target that fills up takes what fits
        command = ModelEditCommands::moveWavesToBucket (processor, *model, list, first, last, target,
                                                        rowChangedCallback (keep));
    }
    else
    {
        // material from outside the model is copied in
        command = ModelEditCommands::copyWavesToBucket (processor, *model, list, first, last, target,
                                                        rowChangedCallback (keep));
    }

    // Cleared before the command is checked, so no drop line or outline stays painted whatever the
    // outcome.
    dropAllowed = false;
    if (command == nullptr)
    {
        refuse();
        repaint();
        return false;
    }
    undoManager->perform (std::move (command));
    repaint();
    return true;
}

//==================================================================================================
// painting

void BucketsManager::paintBackground (juce::Graphics& g, float width, float)
{
    // With width 630 each cell is 10 wide and is filled 9 wide, leaving a 1-pixel gap; cell k
    // shows note firstNote + k.
    const float cellWidth = width / (float) numCells;
    for (int cell = 0; cell < numCells; ++cell)
    {
        const int note = AudioModel::firstNote + cell;
        const bool black = isBlackKey (note);
        const juce::Rectangle<float> area ((float) cell * cellWidth, 0.0f, cellWidth - 1.0f, (float) cellHeight);
        g.setColour (black ? blackKeyColour : whiteKeyColour);
        g.fillRoundedRectangle (area, 2.5f);

        // the name reads upwards, centred across the cell
        juce::Graphics::ScopedSaveState state (g);
        // Rotating a quarter turn backwards about the cell's centre makes text run bottom to top.
        // turned swaps the cell's width and height about the same centre, so a 9 by 38 cell gives
        // a 38 by 9 text box that lies on the cell once rotated.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, area.getCentreX(),
                                                         area.getCentreY()));
        g.setColour (black ? blackKeyTextColour : whiteKeyTextColour);
        g.setFont (labelFont);
        const juce::Rectangle<float> turned (area.getCentreX() - area.getHeight() / 2.0f,
                                             area.getCentreY() - area.getWidth() / 2.0f, area.getHeight(),
                                             area.getWidth());
        g.drawText (cellName (note), turned, juce::Justification::centred, false);
    }
}

void BucketsManager::setFrozen (bool frozen)
{
    // The old picture is dropped before the snapshot, so createComponentSnapshot, which calls
    // paint, draws the live row and not the previous frozen image. A zero size leaves the row
    // unfrozen.
    frozenPicture = {};
    if (frozen && getWidth() > 0 && getHeight() > 0)
        frozenPicture = createComponentSnapshot (getLocalBounds(), false);
    repaint();
}

void BucketsManager::paint (juce::Graphics& g)
{
    // While frozen, only the snapshot is drawn and the model is not read.
    if (frozenPicture.isValid())
    {
        g.drawImageAt (frozenPicture, 0, 0);
        return;
    }

    const float w = (float) getWidth(), h = (float) getHeight();
    background.draw (g, getLocalBounds().toFloat());

    const juce::Rectangle<float> padArea (0.0f, (float) rowHeight, w, h - (float) rowHeight);
    if (hasZones())
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (padArea.toNearestInt());
        // The pad paints in its own coordinates, so the origin moves to the top of the pad area
        // and the clip keeps it off the row.
        g.setOrigin (0, rowHeight);
        pad.paint (g);
    }
    else
    {
        g.setColour (emptyTextColour);
        g.setFont (labelFont.withHeight (13.0f));
        g.drawText ("[audio model is empty]", padArea, juce::Justification::centred, false);
    }

    // Overlays go last, in this order, over the pad: zone lines, drop hints, then bucket marks.
    paintZones (g, w, h);
    paintDropHints (g, w, h);
    paintOccupiedMarks (g, w);
}

void BucketsManager::paintZones (juce::Graphics& g, float w, float h)
{
    // A zone is outlined only while an allowed drop hovers over it, not over an empty bucket.
    const auto hoverZone = dropAllowed && hoverOverZone && hasZones() ? model->zoneForKey[hoverKey] : nullptr;
    for (int i = 0; i < numViews; ++i)
    {
        const auto* zone = views[i].zone;
        const bool firstZone = i == 0, lastZone = i == numViews - 1;
        // Each zone spans from its own frequency to the next zone's. The first is stretched to the
        // left edge and the last to the right edge, so together the zones cover the full width.
        const float p0 = firstZone ? 0.0f : (float) axis.frequencyToPosition (zone->frequency);
        const float p1 = lastZone ? 1.0f : (float) axis.frequencyToPosition (views[i + 1].zone->frequency);
        // Rounding and then adding 0.5 puts lines on pixel centres, so 1-pixel strokes stay sharp.
        const float x0 = std::round (p0 * w) + 0.5f, x1 = std::round (p1 * w) + 0.5f;

        if (views[i].selected)
        {
            g.setColour (selectionColour);
            // The outer edge lines are wider, and the last right line is moved 3.5 inward, so both
            // still show at the component's borders.
            const float leftWidth = firstZone ? 3.5f : 1.5f;
            const float rightWidth = lastZone ? 2.5f : 1.5f;
            const float rightX = lastZone ? x1 - 3.5f : x1;
            g.drawLine (x0, (float) rowHeight, x0, h, leftWidth);
            g.drawLine (rightX, (float) rowHeight, rightX, h, rightWidth);
        }

        if (zone == hoverZone)
        {
            g.setColour (dropColour);
            g.drawRect (juce::Rectangle<float> (x0, (float) rowHeight, x1 - x0, h - (float) rowHeight), 1.0f);
        }
    }
}

void BucketsManager::paintDropHints (juce::Graphics& g, float, float h)
{
    // Only an allowed drop onto an empty bucket gets a line; drops onto zones are shown by the
    // outline in paintZones.
    if (! dropAllowed || hoverOverZone)
        return;
    g.setColour (dropColour);
    // x is truncated to a whole pixel, so the 1-pixel line fills exactly one column.
    g.fillRect ((float) (int) rowXOfBucket (hoverKey), (float) rowHeight, 1.0f, h - (float) rowHeight);
}

void BucketsManager::paintOccupiedMarks (juce::Graphics& g, float)
{
    if (model == nullptr)
        return;
    g.setColour (occupiedColour);
    for (int i = 0; i < AudioModel::numBuckets; ++i)
        if (model->buckets[i].numWaves > 0)
            g.fillRect (rowXOfBucket (i) + 0.5f, 44.0f, 1.5f, 12.0f);
}

void BucketsManager::resized()
{
    // The overlay's content rect is the area below the row, with a height that is never negative.
    setContentRect ({ 0, rowHeight, getWidth(), juce::jmax (0, getHeight() - rowHeight) });
    DMOverlay::resized();
    // The background's cell row is rebuilt only at a real size; the pad is sized as in rebuild.
    if (getWidth() > 0 && getHeight() > 0)
        background.rebuild (*this, (float) getWidth(), (float) getHeight());
    pad.setSize (juce::jmax (10, getWidth()), juce::jmax (10, getHeight() - rowHeight));
}
