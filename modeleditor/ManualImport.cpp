/*
 * Runs the page for sorting waves by hand, which lays itself over an owner page. The source strip
 * shows the processor's pending import, the wavetable strip shows one editable bucket, and the
 * bucket row shows the model's zones. open() may be called many times, but children, buttons and
 * history are wired only on the first call; later calls refresh pointers, images and the shown
 * buckets. Each edit is a command from ModelEditCommands run through the page's own undoManager,
 * and most carry a rebuildLater callback. finish() hands the modes back, frees the pending import
 * and removes the page from its owner.
 */
#include "modeleditor/ManualImport.h"

#include "editor/ChangeDelegate.h"
#include "engine/commands/ModelEditCommands.h"
#include "engine/oscillator/WavetableOscillator.h"
#include "engine/operations/MarluneUIPlayDelegate.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "widgets/DMAssetArchive.h"

namespace
{
    const juce::Colour guideColour (0xff415260), textColour (0xffcce2f4);
    // the switches sit 16 pixels from the window's top: a hint above them would be cut off
    constexpr int belowTheSwitches = 2;
}

ManualImport::ManualImport()
{
    setOpaque (true);
    background.setDelegate (this);
    background.setBackgroundColour (juce::Colours::transparentBlack);
    addAndMakeVisible (sourceList);
    addAndMakeVisible (wavetableList);
}

ManualImport::~ManualImport()
{
    // The delegate is detached before the history is cleared, so no notification from the clear
    // can reach undoStateChanged during destruction.
    undoManager.setDelegate (nullptr);
    undoManager.clear();
}

void ManualImport::open (juce::Component* ownerPage, MarluneAudioProcessor* p, MarluneUIPlayDelegate* play,
                         ChangeDelegate* changes, DMAssetArchive* archive, EditorModes* modes,
                         WavetableOscillator* oscillator)
{
    previewOscillator = oscillator;
    pageModes = modes;
    assets = archive;
    owner = ownerPage;
    processor = p;
    playDelegate = play;
    changeDelegate = changes;
    // These pointers are replaced on every opening. With no processor, both model and source
    // bucket stay null, and the edit handlers that need a model return early.
    model = processor != nullptr ? &processor->getAudioModel() : nullptr;
    sourceBucket = processor != nullptr ? processor->pendingImport : nullptr;

    const auto image = [archive] (const char* name) { return DMAssetArchive::loadImage (archive, name); };
    mainImage = image ("e_bg_main.png");
    veltoraLogo = image ("logo_veltora.png");
    dunmarLogo = image ("logo_dunmar.png");
    sourceLabel = image ("e_lbl_sourceaudio.png");
    wavetableLabel = image ("e_lbl_wavetable.png");
    audioModelLabel = image ("e_lbl_audiomodel.png");
    titleImage = image ("e_lbl_manualaudioimport.png");
    // A copy left from an earlier opening cannot be pasted here; a new copy is needed.
    hasCopiedWaves = false;

    if (! opened)
    {
        // Only the first opening runs these setups, with the model, processor and owner given at
        // that moment.
        bucketsManager.setup (assets, model, processor, owner, this, &ownModes, &undoManager);
        sourceList.setup (owner, assets, &ownModes, true);
        wavetableList.setup (owner, assets, &ownModes, false);
        // the history belongs to this model: a load or a restored state drops it
        if (processor != nullptr)
            undoManager.setModelGenerationSource ([q = processor] { return q->getModelGeneration(); });
        undoManager.setDelegate (this);

        doneButton.setup (image ("e_btn_done_default.png"), 66, 24, image ("e_btn_done_click.png"));
        doneButton.onClick = [this] (DMButton*) { finish(); };
        undoButton.setup (image ("e_btn_undo_default.png"), 96, 24, image ("e_btn_undo_click.png"));
        undoButton.setDisabledImage (image ("e_btn_undo_disabled.png"));
        undoButton.onClick = [this] (DMButton*) { undoManager.undo(); };
        redoButton.setup (image ("e_btn_redo_default.png"), 96, 24, image ("e_btn_redo_click.png"));
        redoButton.setDisabledImage (image ("e_btn_redo_disabled.png"));
        redoButton.onClick = [this] (DMButton*) { undoManager.redo(); };
        addAndMakeVisible (doneButton);
        addAndMakeVisible (undoButton);
        addAndMakeVisible (redoButton);
        ownModes.setup (assets, this);
        ownModes.setHintPlacement (belowTheSwitches);
        addAndMakeVisible (ownModes);
        for (auto* list : { &sourceList, &wavetableList })
        {
            list->setDropTarget (&bucketsManager);
            list->setDragLayer (this);
        }
        addAndMakeVisible (bucketsManager);
        opened = true;
    }
    // The page works on its own mode switches: they are seeded from the owner page's switches here
    // and copied back in finish().
    if (pageModes != nullptr)
        ownModes.copyStateFrom (*pageModes);

    // The source strip always shows the pending import. The wavetable strip starts empty until a
    // zone is picked.
    sourceList.setBucket (sourceBucket, playDelegate, this, false);
    wavetableList.setBucket (nullptr, playDelegate, this, true);
    // Syncs the undo and redo buttons with the history as it stands now.
    undoStateChanged (&undoManager);

    if (owner != nullptr)
    {
        setBounds (owner->getLocalBounds());
        owner->addAndMakeVisible (this);
    }
    bucketsManager.rebuild();
    resized();
}

void ManualImport::finish()
{
    if (pageModes != nullptr)
        pageModes->copyStateFrom (ownModes);
    // Both strips are detached before the pending import is freed, so neither keeps a pointer to
    // the freed bucket.
    sourceList.setBucket (nullptr, playDelegate, this, false);
    wavetableList.setBucket (nullptr, playDelegate, this, true);
    if (processor != nullptr)
    {
        processor->freePendingImport();
        processor->setModelEditorPage (1);
    }
    sourceBucket = nullptr;
    copyBuffer.clear();
    hasCopiedWaves = false;
    if (changeDelegate != nullptr)
        changeDelegate->bucketDataChanged();
    if (auto* p = getParentComponent())
        p->removeChildComponent (this);
    // The history is dropped on leaving, and the buttons are resynced with the now empty history.
    undoManager.clear();
    undoStateChanged (&undoManager);
}

void ManualImport::modelReplaced()
{
    // A closed page has no parent and nothing shown to refresh.
    if (! isOpen())
        return;
    // The shown bucket belonged to the old model, so the strip is emptied before the history is
    // checked and the row rebuilt.
    wavetableList.setBucket (nullptr, playDelegate, this, true);
    undoManager.dropHistoryIfModelReplaced();
    bucketsManager.deselectAll();
    bucketsManager.rebuild();
    repaint();
}

void ManualImport::showBucketOf (Marlune::Bucket* list)
{
    auto* bucket = model != nullptr ? ModelEditCommands::editableBucket (*model, list) : nullptr;
    // setBucket runs only when the bucket changes, so clicking the zone already shown leaves the
    // strip as it is.
    if (bucket != wavetableList.getList())
        wavetableList.setBucket (bucket, playDelegate, this, true);
}

//==================================================================================================
// edits

std::function<void()> ManualImport::rebuildLater()
{
    // The SafePointer turns the callback into a no-op if it runs after the page is deleted.
    juce::Component::SafePointer<ManualImport> page (this);
    return [page] {
        if (page == nullptr)
            return;
        auto* shown = page->wavetableList.getList();
        // An edit that leaves the shown bucket with no waves empties the strip, instead of showing
        // an empty bucket.
        if (shown != nullptr && shown->numWaves == 0)
            page->wavetableList.setBucket (nullptr, page->playDelegate, page, true);
        page->bucketsManager.rebuild();
        page->repaint();
    };
}

void ManualImport::perform (std::unique_ptr<Command> command)
{
    // A null command is dropped without touching the history.
    if (command != nullptr)
        undoManager.perform (std::move (command));
}

void ManualImport::sendToPitchZone (BucketListEditor*, Marlune::Bucket* source, int first, int last)
{
    // With no model or a negative index, nothing is sent.
    if (model == nullptr || first < 0 || last < 0)
        return;
    perform (ModelEditCommands::sendToProperBucket (processor, *model, source, first, last, rebuildLater()));
}

bool ManualImport::moveWaves (BucketListEditor* editor, Marlune::Bucket* list, int first, int last, int destination)
{
    // Waves in the source strip cannot be moved. Returning false tells the strip that the move did
    // not happen.
    if (model == nullptr || editor == &sourceList)
        return false;
    juce::Component::SafePointer<ManualImport> page (this);
    auto command = ModelEditCommands::moveWavetables (processor, *model, list, first, last, destination,
                                                      [page] { if (page != nullptr) page->repaint(); });
    // A null command means there is nothing to move: false is returned and nothing is recorded. A
    // move only repaints, with no strip reset.
    if (command == nullptr)
        return false;
    perform (std::move (command));
    return true;
}

void ManualImport::removeWaves (BucketListEditor* editor, Marlune::Bucket* list, int first, int last)
{
    if (model == nullptr || editor == &sourceList || first < 0 || last < 0)
        return;
    perform (ModelEditCommands::removeWavetables (processor, *model, list, first, last, rebuildLater()));
    // The selection is cleared after the removal, since its indices would now name other waves or
    // run past the end.
    wavetableList.clearSelection();
}

void ManualImport::copyWaves (BucketListEditor*, Marlune::Bucket* list, int first, int last)
{
    // Only a full range inside the bucket is copied: first 2 and last 4 copy three waves. A wave
    // whose clone is null is skipped.
    if (list == nullptr || first < 0 || last < first || last >= list->numWaves)
        return;
    // owned copies: the buffer never points at waves an edit may free
    copyBuffer.clear();
    for (int k = first; k <= last; ++k)
        if (auto* copy = list->waves[k]->clone())
            copyBuffer.emplace_back (copy);
    // The flag is set only when at least one clone was made.
    hasCopiedWaves = ! copyBuffer.empty();
}

void ManualImport::pasteWaves (BucketListEditor*, Marlune::Bucket* list, int position)
{
    // Clearing hasCopiedWaves after the paste allows one paste per copy, although copyBuffer keeps
    // its waves.
    if (model == nullptr || ! hasCopiedWaves)
        return;
    // The command receives non-owning pointers into copyBuffer, in copy order.
    std::vector<const Wave*> waves;
    for (const auto& w : copyBuffer)
        waves.push_back (w.get());
    perform (ModelEditCommands::pasteWaves (processor, *model, list, position, waves, rebuildLater()));
    hasCopiedWaves = false;
}

//==================================================================================================
// the bucket row

void ManualImport::selectionChanged (BucketsManager* row)
{
    // Only the first selected zone is shown in the wavetable strip.
    showBucketOf (row != nullptr ? row->getFirstSelectedZone() : nullptr);
    repaint();
}

void ManualImport::bucketClicked (Marlune::Bucket* zone)
{
    showBucketOf (zone);
    // The row selection follows the clicked zone by its frequency; a null zone deselects
    // everything.
    if (zone != nullptr)
        bucketsManager.selectByFrequency (zone->frequency);
    else
        bucketsManager.deselectAll();
    repaint();
}

void ManualImport::previewStarted (float frequency, float y)
{
    // When the model has zones, the pressed frequency picks its zone, which is shown and selected
    // as a click would do.
    if (model != nullptr && model->zoneCount > 0)
        bucketClicked (model->zoneForFrequency (frequency));
    if (previewOscillator != nullptr)
    {
        // The position is 1 − y, capped below 1: y 0.25 gives 0.75, and y 0 gives 0.99999.
        const float position = juce::jmin (0.99999f, 1.0f - y);
        // Pitch, zone frequency and position are jumped to before the preview starts, while
        // previewMoved only sets them on the running preview.
        previewOscillator->jumpPreviewPitch (frequency, 1.0f);
        previewOscillator->jumpPreviewZoneFrequency (frequency);
        previewOscillator->jumpPreviewPosition (position, 0.0f);
        previewOscillator->startPreview (nullptr);
    }
}

void ManualImport::previewMoved (float frequency, float y)
{
    if (model != nullptr && model->zoneCount > 0)
        bucketClicked (model->zoneForFrequency (frequency));
    if (previewOscillator != nullptr)
    {
        previewOscillator->setPreviewPitch (frequency, 1.0f);
        previewOscillator->setPreviewZoneFrequency (frequency);
        previewOscillator->setPreviewPosition (juce::jmin (0.99999f, 1.0f - y), 0.0f);
    }
}

void ManualImport::previewStopped()
{
    if (previewOscillator != nullptr)
        previewOscillator->stopPreview();
}

void ManualImport::undoStateChanged (DMUndoManager* manager)
{
    undoButton.setButtonEnabled (manager->canUndo());
    redoButton.setButtonEnabled (manager->canRedo());
    undoButton.repaint();
    redoButton.repaint();
}

//==================================================================================================
// layout and painting

void ManualImport::resized()
{
    const int w = getWidth();
    // The layout is fixed, and only the done button and the two strips follow the width. At w 1000
    // the done button sits at x 909 and each strip is 947 wide.
    const struct { juce::Component* child; juce::Rectangle<int> bounds; } layout[] = {
        { &doneButton, { w - 91, 6, 66, 24 } },
        { &sourceList, { 28, 48, w - 53, 96 } },
        { &wavetableList, { 28, 154, w - 53, 96 } },
        { &bucketsManager, { 28, 260, 940, 180 } },
        { &undoButton, { 642, 16, 96, 24 } },
        { &redoButton, { 750, 16, 96, 24 } },
        { &ownModes, { 857, 16, 56, 24 } },
    };
    for (const auto& row : layout)
        row.child->setBounds (row.bounds);
    // The background is rebuilt only after the first opening and only at a non-empty size.
    if (opened && getWidth() > 0 && getHeight() > 0)
        background.rebuild (*this, (float) getWidth(), (float) getHeight());
}

void ManualImport::paint (juce::Graphics& g)
{
    // The page is opaque and its background colour is transparent, so this solid fill keeps
    // whatever lies beneath from showing through.
    g.fillAll (juce::Colour (0xff202020));
    background.draw (g, getLocalBounds().toFloat());
}

void ManualImport::paintBackground (juce::Graphics& g, float w, float h)
{
    // The images are loaded in open(), so nothing is drawn before the first opening.
    if (! opened)
        return;
    const auto draw = [&g] (const juce::Image& picture, juce::Rectangle<float> area) {
        if (picture.isValid())
            g.drawImage (picture, area, juce::RectanglePlacement::stretchToFit);
    };
    if (mainImage.isValid())
        draw (mainImage, { 0.0f, 0.0f, (float) mainImage.getWidth() / 2.0f, (float) mainImage.getHeight() / 2.0f });
    draw (titleImage, { 28.0f, 16.0f, 168.0f, 16.0f });

    // The guide brackets are placed relative to the bucket row. With the row at (28, 260), they
    // run from x 14 to 22 and tie each vertical label to its strip.
    const float x0 = (float) bucketsManager.getX(), y0 = (float) bucketsManager.getY();
    g.setColour (guideColour);
    // Each guide is a filled rectangle at least 1 px thick, so horizontal and vertical guides both
    // show.
    const auto line = [&g] (float x1, float y1, float x2, float y2) { g.fillRect (juce::Rectangle<float> (x1, y1, juce::jmax (1.0f, x2 - x1), juce::jmax (1.0f, y2 - y1))); };
    line (x0 - 14.0f, 144.0f, x0 - 6.0f, 144.0f);
    line (x0 - 14.0f, 121.0f, x0 - 14.0f, 144.0f);
    draw (sourceLabel, { x0 - 19.0f, 49.0f, 9.0f, 68.0f });
    line (x0 - 14.0f, y0 - 12.0f, x0 - 6.0f, y0 - 12.0f);
    line (x0 - 14.0f, y0 - 46.0f, x0 - 14.0f, y0 - 12.0f);
    draw (wavetableLabel, { x0 - 19.0f, y0 - 105.0f, 9.0f, 55.0f });
    line (x0 - 14.0f, y0, x0 - 6.0f, y0);
    line (x0 - 14.0f, y0, x0 - 14.0f, y0 + 108.0f);
    draw (audioModelLabel, { x0 - 19.0f, y0 + 115.0f, 9.0f, 65.0f });

    draw (veltoraLogo, { w - 40.0f, 318.0f, 29.0f, 131.0f });
    draw (dunmarLogo, { w - 139.0f, h - 16.0f, 40.0f, 8.0f });
    g.setFont (DMAssetArchive::makeArchiveFont (assets, "Sofia-Pro-Regular.ttf", 10.0f, 0.0f));
    g.setColour (textColour);
    g.drawText ("v1.0.0", juce::Rectangle<float> (w - 42.0f, h - 16.0f, 33.0f, 12.0f), juce::Justification::centredTop, true);
}
