/*
 * Edits one zone of a model and its owner bucket: the waves in a list, the curve in a pop-up with
 * presets and an audition strip, and three slider panels. setBucket points every child at the
 * given zone, or at nothing, and enables the panels only when there is a zone. Wave edits are
 * built by ModelEditCommands and passed to performEdit, which runs them on the undo manager or
 * reports a null command to the delegate as refused. Their callbacks hold a SafePointer to this
 * view, so a command run after the view is gone does nothing. setup must come first: until it
 * does, model and undo manager are null and every edit returns early.
 */
#include "modeleditor/BucketEditView.h"

#include "editor/ChangeDelegate.h"
#include "editor/PopupControls.h"
#include "engine/commands/DMUndoManager.h"
#include "engine/commands/ModelEditCommands.h"
#include "engine/commands/NormaliseBucketCommand.h"
#include "engine/envelope/BreakpointEnvelope.h"
#include "engine/operations/MarluneUIPlayDelegate.h"
#include "engine/storage/BinaryData.h"
#include "modeleditor/EditorModes.h"
#include "widgets/DMAssetArchive.h"
#include "widgets/DMListStyles.h"

namespace
{
    // normalise: level; smooth cuts: the share of the distance to the neighbouring cuts; clean up:
    // the share of the longest run below which runs are removed
    const BucketEditView::SliderLaw sliderLaws[BucketEditView::numPanels] = {
        { 1.0f, 1.0f, 0.9f, 0.1f },
        { 0.25f, 0.25f, 0.39f, 0.01f },
        { 0.0f, 0.5f, 0.19f, 0.01f },
    };

    // These names are in the same order as curvePresetResources; a menu item's value is the index
    // into both.
    const char* const presetNames[] = { "Linear", "Reversed", "Ping-Pong", "Pong-Ping", "S-curved" };

    // Dragged auditions send at most this position, so a drag to 1.0 reaches the play delegate as
    // 0.99999.
    constexpr float maxAuditionPosition = 0.99999f;

    /** The preset menu's frame: a light plate, so the menu's dark text stands out, with corners of
        five units, the margin of a frameless list. */
    juce::Image presetMenuFrame()
    {
        // A 20 by 20 image with a rounded plate of radius 4.
        juce::Image frame (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (frame);
        g.setColour (juce::Colour (0xffcad1d7));
        g.fillRoundedRectangle (0.0f, 0.0f, 20.0f, 20.0f, 4.0f);
        return frame;
    }
}

const char* const BucketEditView::curvePresetResources[5] = {
    "linear_envstate", "linear_bw_envstate", "pingpong_envstate", "pongping_envstate", "scurved_envstate",
};

const BucketEditView::SliderLaw& BucketEditView::lawOf (int panel) noexcept
{
    // An out-of-range panel is clamped, so -1 gives the normalise law and 7 the clean-up law, and
    // no caller reads past the table.
    return sliderLaws[juce::jlimit (0, numPanels - 1, panel)];
}

BucketEditView::BucketEditView (DMAssetArchive* archive, juce::Component* page, EditorModes& pageModes,
                                Delegate* viewDelegate)
    : assets (archive), ownerPage (page), delegate (viewDelegate)
{
    applyTooltipStyle (tooltip, assets);
    // the view lies over the page's buttons: only its own controls take the mouse
    setInterceptsMouseClicks (false, true);
    // The marker is added hidden; only the audition handlers show it.
    addChildComponent (marker);

    buildPresetList();

    presetButton.setup (image ("e_btn_popup_curve_hamburger_default.png"), 24.0f, 24.0f,
                        image ("e_btn_popup_curve_hamburger_click.png"));
    presetButton.setDisabledImage (image ("e_btn_popup_curve_hamburger_active.png"));
    // Opening the menu disables the button; listClosed enables it again.
    presetButton.onClick = [this] (DMButton*)
    {
        presetList.show();
        presetButton.setButtonEnabled (false);
    };

    curvePopup.setup (ownerPage, this, assets, nullptr, nullptr, nullptr);
    curveButton.onClick = [this] (DMButton*) { curvePopup.show(); };

    buildPanels();

    auditionStrip.setup (this, nullptr, nullptr);
    waveList.setup (ownerPage, assets, &pageModes, false);

    // The curve editor and edit modes join the pop-up later, in setupCurveEditor.
    curvePopup.addAndMakeVisible (presetButton);
    curvePopup.addAndMakeVisible (auditionStrip);
    addAndMakeVisible (waveList);
    // Raised after the wave list is added, so the marker draws above it.
    marker.toFront (false);
    addAndMakeVisible (curveButton);

    // nothing is shown yet: the panels start disabled
    setBucket (nullptr, nullptr, nullptr, nullptr, nullptr);
}

BucketEditView::~BucketEditView()
{
    // The preset list and curve pop-up are closed before the view's members go.
    presetList.close();
    curvePopup.close();
}

juce::Image BucketEditView::image (const char* name) const
{
    return DMAssetArchive::loadImage (assets, name);
}

void BucketEditView::buildPresetList()
{
    auto style = makeDefaultListStyle();
    style.frameImage = presetMenuFrame();
    style.rowHeight = 20.0f;
    style.columns = 1;
    style.backdropColour = juce::Colour (0xff04070a);
    presetList.setup (style, &curvePopup, this);

    DMTextStyle text (juce::Colour (0xff020202), 18.0f, juce::Font (18.0f));
    text.positionCode = 8;
    // Selected and pressed rows look like normal ones; itemSelected also clears the selection at
    // once.
    text.selectedTextColour = text.pressedTextColour = text.textColour;
    text.cornerRadius = 0.0f;
    const DMListItemStyle itemStyle (text, {}, 0.0f, 0.0f, 0.0f);
    // Item values 0 to 4 are the preset indices used by chooseCurvePreset.
    for (int i = 0; i < (int) std::size (presetNames); ++i)
        presetList.addItem (new DMListItem (itemStyle, presetNames[i], i));
    presetList.showItems();
}

void BucketEditView::buildPanels()
{
    for (int panel = 0; panel < numPanels; ++panel)
    {
        auto& apply = applyButtons[panel];
        apply.setup (image ("e_btn_apply_default.png"), 32.0f, 16.0f, image ("e_btn_apply_click.png"));
        // The panel is captured by value, so each button applies its own panel.
        apply.onClick = [this, panel] (DMButton*) { applyPanel (panel); };
        addAndMakeVisible (apply);

        auto& slider = sliders[panel];
        slider.setup (panel, this, image ("fader_handle_default.png"), 20, {}, 0.0f);
        slider.setInactiveThumbImage (image ("e_btn_sliderhandle_disabled.png"));
        slider.setColour (juce::Colour (0xffe0e0e0));
        // Sliders start at the law's start: 1.0 for normalise, 0.25 for smooth cuts and 0.0 for
        // clean up.
        slider.setValue (lawOf (panel).start);
        addAndMakeVisible (slider);
    }
}

void BucketEditView::setup (AudioModel* m, MarluneAudioProcessor* p, DMUndoManager* u)
{
    model = m;
    processor = p;
    undoManager = u;
}

void BucketEditView::setupCurveEditor (MarluneSynth* synth)
{
    // The editor and modes are added after the preset button, so the button is raised again to
    // stay above them. resized then lays them out.
    editModes.setup (assets, synth, false);
    curvePopup.addAndMakeVisible (curveEditor);
    curvePopup.addAndMakeVisible (editModes);
    presetButton.toFront (false);
    resized();
}

//==================================================================================================
void BucketEditView::setBucket (MarluneUIPlayDelegate* newPlayDelegate, ChangeDelegate* newChangeDelegate,
                                Marlune::Bucket* newZone, Marlune::Bucket* newBucket, BreakpointEnvelope* newCurve)
{
    // Computed before zone is replaced. It is true only when switching between no zone and some
    // zone.
    const bool presenceChanged = (newZone == nullptr) != (zone == nullptr);

    bucket = newBucket;
    curve = newCurve;
    changeDelegate = newChangeDelegate;
    zone = newZone;

    // Panels and the curve button are enabled only when a zone is shown.
    const bool shown = zone != nullptr;
    for (int panel = 0; panel < numPanels; ++panel)
    {
        applyButtons[panel].setButtonEnabled (shown);
        sliders[panel].setEnabled (shown);
        sliders[panel].setActive (shown);
        applyButtons[panel].repaint();
    }
    curveButton.setButtonEnabled (shown);
    curveButton.repaint();

    // The audition strip and wave list are pointed at the new zone each time, including at null.
    auditionStrip.setup (this, zone, curve);
    waveList.setBucket (zone, newPlayDelegate, this, true);

    curveEditor.setChangeDelegate (changeDelegate);
    curveEditor.setUIDelegate (this);
    // With a null curve, the editor's setup is skipped.
    if (curve != nullptr)
        curveEditor.setup (assets, DMEnvelopeEditor::bucketCurve, curve, false, false, false, &editModes);

    curveButton.setCurve (curve);
    curveButton.renderThumbnail();

    playDelegate = newPlayDelegate;

    // The delegate hears only of presence changes, and only while the view is visible.
    if (presenceChanged && isVisible() && delegate != nullptr)
        delegate->editedBucketChanged();
}

//==================================================================================================
// edits

std::function<void()> BucketEditView::bucketChangedCallback()
{
    // The undo manager may run the command's callback after the view is deleted; the SafePointer
    // then makes it do nothing.
    juce::Component::SafePointer<BucketEditView> view (this);
    return [view]
    {
        if (view == nullptr)
            return;
        if (view->changeDelegate != nullptr)
            view->changeDelegate->bucketChanged();
        view->repaint();
    };
}

void BucketEditView::performEdit (std::unique_ptr<Command> command)
{
    // With no undo manager the edit is dropped silently, even a refusal, so editRefused is not
    // called.
    if (undoManager == nullptr)
        return;
    if (command == nullptr)
    {
        // the zone's indices address no single bucket: nothing is changed, and the user hears why
        if (delegate != nullptr)
            delegate->editRefused();
        return;
    }
    undoManager->perform (std::move (command));
}

bool BucketEditView::moveWaves (BucketListEditor*, Marlune::Bucket* list, int first, int last, int destination)
{
    // Only move checks last >= first; the other edits check only that both indices are
    // non-negative.
    if (model == nullptr || list == nullptr || first < 0 || last < first)
        return false;
    auto command = ModelEditCommands::moveWavetables (processor, *model, list, first, last, destination,
                                                      bucketChangedCallback());
    // The result says whether a command was built; a null one becomes a refusal in performEdit.
    const bool made = command != nullptr;
    performEdit (std::move (command));
    return made;
}

void BucketEditView::smoothWaves (BucketListEditor*, Marlune::Bucket* list, int first, int last)
{
    if (model == nullptr || list == nullptr || first < 0 || last < 0)
        return;
    performEdit (ModelEditCommands::smoothWavetables (processor, *model, list, first, last, bucketChangedCallback()));
}

void BucketEditView::reverseWaves (BucketListEditor*, Marlune::Bucket* list, int first, int last)
{
    if (model == nullptr || list == nullptr || first < 0 || last < 0)
        return;
    performEdit (ModelEditCommands::reverseWavetables (processor, *model, list, first, last, bucketChangedCallback()));
}

void BucketEditView::removeWaves (BucketListEditor*, Marlune::Bucket* list, int first, int last)
{
    if (model == nullptr || list == nullptr || first < 0 || last < 0)
        return;

    // The command takes the range out of the bucket with the checked removal and frees exactly the
    // waves that left it; an undo puts copies back. So the page is told the bucket emptied, but it
    // is handed no waves to free.
    auto* target = ModelEditCommands::editableBucket (*model, list);
    juce::Component::SafePointer<BucketEditView> view (this);
    // The removed indices are gone, so the selection is cleared. bucketEmptied fires only when the
    // edited bucket is the shown one and now holds no waves, for example after removing 0 to 3
    // from a four-wave bucket.
    auto changed = [view, target]
    {
        if (view == nullptr)
            return;
        view->waveList.clearSelection();
        if (view->changeDelegate != nullptr)
        {
            if (target != nullptr && target == view->bucket && target->numWaves == 0)
                view->changeDelegate->bucketEmptied();
            view->changeDelegate->bucketChanged();
        }
        view->repaint();
    };
    performEdit (ModelEditCommands::removeWavetables (processor, *model, list, first, last, changed));
}

void BucketEditView::applyPanel (int panel)
{
    // Needs a shown zone and a model; the panel index is checked here because sliders is indexed
    // directly.
    if (zone == nullptr || model == nullptr || panel < 0 || panel >= numPanels)
        return;

    // the value is taken now: a redo after the slider moved repeats this very edit
    const float value = lawOf (panel).map (sliders[panel].getValue());
    juce::Component::SafePointer<BucketEditView> view (this);

    // For example, slider 0.5 gives 0.1 + 0.5 × 0.9 = 0.55 for normalise, 0.01 + 0.5 × 0.39 =
    // 0.205 for smooth cuts, and 0.01 + 0.5 × 0.19 = 0.105 for clean up.
    switch (panel)
    {
        // Normalise works on the zone itself and bypasses performEdit, so it has no refusal path.
        // It reports bucketDataChanged rather than bucketChanged.
        case normalisePanel:
        {
            auto changed = [view]
            {
                if (view != nullptr && view->changeDelegate != nullptr)
                    view->changeDelegate->bucketDataChanged();
            };
            if (undoManager != nullptr)
                undoManager->perform (std::make_unique<NormaliseBucketCommand> (changed, zone, value));
            break;
        }
        case smoothCutsPanel:
            performEdit (ModelEditCommands::smoothCuts (processor, *model, zone, value, bucketChangedCallback()));
            break;
        case cleanUpPanel:
        {
            // The selection is cleared before the shared callback runs, since cleaning can remove
            // waves.
            auto changed = [view, inner = bucketChangedCallback()]
            {
                if (view != nullptr)
                    view->waveList.clearSelection();
                inner();
            };
            performEdit (ModelEditCommands::cleanBucket (processor, *model, zone, value, changed));
            break;
        }
        default:
            break;
    }
}

//==================================================================================================
// curve presets

void BucketEditView::chooseCurvePreset (int index)
{
    // Only indices 0 to 4 are accepted; any other index, or no curve, leaves the curve as it is.
    if (curve == nullptr || index < 0 || index >= (int) std::size (curvePresetResources))
        return;

    int size = 0;
    // An unknown resource name gives a null pointer, and nothing happens.
    if (const char* data = BinaryData::getNamedResource (curvePresetResources[index], size))
    {
        // the blob reader takes the curve's lock; the voices see the new curve at their next block
        if (curve->loadFromBlob (data, size))
        {
            // Nothing is published, redrawn or reported when the blob is refused.
            curve->publishSnapshot();
            curveEditor.refresh();
            curveEditor.repaint();
            // the thumbnail behind the pop-up follows at once rather than when the pop-up closes
            curveButton.renderThumbnail();
            if (changeDelegate != nullptr)
                changeDelegate->bucketChanged();
        }
    }
}

void BucketEditView::itemSelected (DMList* list, DMListItem* item)
{
    if (item != nullptr)
        chooseCurvePreset (item->getValue());
    // The item is deselected so the menu shows no chosen preset the next time it opens.
    if (item != nullptr)
        item->setSelected (false);
    if (list != nullptr)
    {
        list->toFront (false);
        list->close();
    }
}

void BucketEditView::listClosed (DMList*)
{
    // The preset button works again once the menu has closed.
    presetButton.setButtonEnabled (true);
}

void BucketEditView::popupClosed (DMPopupView*)
{
    // The button's thumbnail is redrawn from the curve as edited in the pop-up.
    curveButton.renderThumbnail();
}

//==================================================================================================
// audition

void BucketEditView::showPlayMarker (float position)
{
    // The position scales the list's width. For example, 0.5 on a list at x 28 and 800 wide puts
    // the one-pixel marker at x 428, spanning the list's height.
    const int x = waveList.getX() + (int) ((float) waveList.getWidth() * position);
    marker.setBounds (x, waveList.getY(), 1, waveList.getHeight());
    marker.setVisible (true);
    marker.toFront (false);
}

void BucketEditView::hidePlayMarker()
{
    marker.setVisible (false);
}

// This set comes from the audition strip and always plays. The set from the curve editor below
// plays only when its flag says so.
void BucketEditView::previewStarted (float position)
{
    if (playDelegate != nullptr)
        playDelegate->startPlaying (zone, position);
    showPlayMarker (position);
}

void BucketEditView::previewMoved (float position)
{
    if (playDelegate != nullptr)
        playDelegate->setPlayPosition (zone, position);
    showPlayMarker (position);
}

void BucketEditView::previewStopped()
{
    if (playDelegate != nullptr)
        playDelegate->stopPlaying();
    hidePlayMarker();
}

void BucketEditView::previewStarted (float position, bool play)
{
    // The marker is shown even when play is false.
    showPlayMarker (position);
    if (play && playDelegate != nullptr)
        playDelegate->startPlaying (zone, position);
}

void BucketEditView::previewMoved (float position, bool play)
{
    if (play && playDelegate != nullptr)
    {
        // Each move starts playing again before setting the position, which is capped by
        // maxAuditionPosition.
        playDelegate->startPlaying (zone, position);
        playDelegate->setPlayPosition (zone, juce::jmin (maxAuditionPosition, position));
    }
    showPlayMarker (position);
}

void BucketEditView::previewEnded()
{
    if (playDelegate != nullptr)
        playDelegate->stopPlaying();
    hidePlayMarker();
}

//==================================================================================================
// the panels' sliders

void BucketEditView::parameterChanged (DMParameterComponent*, int index, float value)
{
    // The tooltip shows the mapped value, not the raw slider position, and changes only while it
    // is showing.
    if (tooltip.showing)
        tooltip.setText (juce::String (lawOf (index).map (value)));
}

void BucketEditView::parameterGestureBegan (DMParameterComponent* component, int index)
{
    if (component == nullptr)
        return;
    tooltip.showFor (component, 40, 20, 0, 10.0f, {}, juce::Justification::centred);
    tooltip.setText (juce::String (lawOf (index).map (component->getValue())));
}

void BucketEditView::parameterGestureEnded (DMParameterComponent*, int)
{
    tooltip.showing = false;
}

float BucketEditView::getDefaultValue (int index)
{
    return lawOf (index).defaultValue;
}

float BucketEditView::getParameterValue (int index)
{
    // Unlike lawOf, which clamps, an out-of-range index gives 0 here.
    return index >= 0 && index < numPanels ? sliders[index].getValue() : 0.0f;
}

//==================================================================================================
void BucketEditView::resized()
{
    // The panels are 106 apart: sliders at x 615, 721 and 827, apply buttons at 651, 757 and 863.
    const int panelStep = 106;
    PopupControls::place ({
        { &waveList, 28, 135, getWidth() - 48, 96 },
        { &curveButton, 914, 66, 89, 50 },
        { &applyButtons[0], 651, 38, 32, 16 },
        { &applyButtons[1], 651 + panelStep, 38, 32, 16 },
        { &applyButtons[2], 651 + 2 * panelStep, 38, 32, 16 },
        { &sliders[0], 615, 31, 32, 82 },
        { &sliders[1], 615 + panelStep, 31, 32, 82 },
        { &sliders[2], 615 + 2 * panelStep, 31, 32, 82 },
    });
    // The pop-up is placed in the view's parent coordinates, 573 to the right of and 47 below the
    // view's top-left corner.
    curvePopup.setBounds (getX() + 573, getY() + 47, CurveEnvelopePopup::contentWidth, CurveEnvelopePopup::contentHeight);

    // inside the curve pop-up
    PopupControls::place ({
        { &curveEditor, 16, 38, 300, 146 },
        { &editModes, 172, 9, 110, 30 },
        { &presetButton, 151, 9, 24, 24 },
        { &presetList, 118, 41, 87, 110 },
        { &auditionStrip, 16, 223, 300, 26 },
    });
}
