/*
 * Implements the sound-model editor page. It builds its buttons, dialogs and pictures, then wires
 * the bucket row (BucketsManager), the zone editor (BucketEditView) and the preview oscillator
 * together. Leaving, saving, reverting and loading go through the processor, reached via the
 * page's Delegate. Edits run as commands in the page's DMUndoManager, and each change of its state
 * finds the shown zone again from its bucket. The processor's modelHasUnsavedChanges and
 * modelHasFile flags, together with its model location type, decide which save and leave choices
 * are offered. Until setup has given the page a delegate, getProcessor returns null and many
 * actions return early.
 */
#include "modeleditor/SampleEditView.h"

#include "engine/commands/NormaliseAllCommand.h"
#include "engine/model/AudioModel.h"
#include "engine/operations/ModelOperations.h"
#include "engine/oscillator/WavetableOscillator.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "engine/storage/UserModelFiles.h"
#include "widgets/DMAssetArchive.h"

#include <algorithm>

namespace
{
    // Text and guide-line colours, then the plate and fill colours shared by the dialogs;
    // fillColour also clears the page background.
    const juce::Colour textColour (0xffcce2f4), guideColour (0xff415260);
    const juce::Colour plateColour (0x7f000000), fillColour (0xff202020);

    // Upper bound for preview positions, so that a position of exactly 1 (y = 0 in auditionRow) is
    // pulled just below the end.
    constexpr float maxAuditionPosition = 0.99999f;

    // A button's picture names for each state and its size; a null disabled name leaves the button
    // without a disabled picture.
    struct ButtonArt
    {
        const char* normal;
        const char* pressed;
        const char* disabled;
        float width, height;
    };

    // A panel's two pictures and its area in page coordinates; paintBackground picks the picture
    // by whether a zone is shown.
    struct PanelArt
    {
        const char* enabled;
        const char* disabled;
        juce::Rectangle<float> area;
    };
    // normalise, smooth, clean up and curve panels behind the bucket editor's controls
    const PanelArt panelArt[4] = {
        { "e_bg_normalize.png", "e_bg_normalize_disabled.png", { 590.0f, 9.0f, 79.0f, 120.0f } },
        { "e_bg_smooth.png", "e_bg_smooth_disabled.png", { 696.0f, 9.0f, 79.0f, 120.0f } },
        { "e_bg_cleanup.png", "e_bg_cleanup_disabled.png", { 802.0f, 9.0f, 79.0f, 120.0f } },
        { "e_bg_curve.png", "e_bg_curve_disabled.png", { 914.0f, 46.0f, 89.0f, 84.0f } },
    };
}

SampleEditView::SampleEditView (DMAssetArchive* archive)
    : assets (archive), saveAsBrowser (archive), bucketEditor (archive, this, editorModes, this), importer (archive)
{
    // The pictures are loaded before the buttons are built, because the button table reads its
    // images through the same archive.
    setOpaque (true);
    loadImages();
    buildDialogs();
    buildButtons();
    buildModelNameLabel();

    editorModes.setup (assets, this);
    addAndMakeVisible (editorModes);
    // The drop target takes the import-audio button art and reports to this page.
    dropTarget.setup (image ("e_btn_importaudio_default.png"), image ("e_btn_importaudio_click.png"), this);
    addAndMakeVisible (dropTarget);

    // Registering first and then calling undoStateChanged once sets the undo and redo buttons for
    // the empty history before any command runs.
    undoManager.setDelegate (this);
    undoStateChanged (&undoManager);
}

SampleEditView::~SampleEditView()
{
    // Any running audition is stopped before the page goes away.
    stopPlaying();
    // the commands' callbacks reach the views: they go first
    undoManager.setDelegate (nullptr);
    undoManager.clear();
    dialog.dismiss();
}

// Loads one named picture from the archive. The result may be invalid, which the drawing code
// checks with isValid.
juce::Image SampleEditView::image (const char* name) const
{
    return DMAssetArchive::loadImage (assets, name);
}

void SampleEditView::loadImages()
{
    mainImage = image ("e_bg_main.png");
    veltoraLogo = image ("logo_veltora.png");
    dunmarLogo = image ("logo_dunmar.png");
    wavetableLabel = image ("e_lbl_wavetable.png");
    audioModelLabel = image ("e_lbl_audiomodel.png");
    // Index i here matches index i of panelArt and of the loop in paintBackground.
    for (int i = 0; i < 4; ++i)
    {
        panelImages[i] = image (panelArt[i].enabled);
        disabledPanelImages[i] = image (panelArt[i].disabled);
    }
}

void SampleEditView::buildDialogs()
{
    // The three dialogs share the plate and fill colours and ignore clicks on the backdrop, so a
    // click beside a question does not close it.
    for (auto* d : { &dialog, &importQuestion, &activityDialog })
    {
        d->setup (this, {}, nullptr, plateColour, fillColour);
        d->setPlateEnabled (true);
        d->setIgnoresBackdropClicks();
    }
    // The importer gets the same plate but not setIgnoresBackdropClicks.
    importer.setup (this, {}, nullptr, plateColour, fillColour);
    importer.setPlateEnabled (true);
    // The base popup setup is called by name, since ModelFileBrowser keeps it visible with a using
    // declaration; the browser's own setup then puts it in save mode with this page as its
    // delegate.
    saveAsBrowser.MarlunePopup::setup (this, nullptr, assets, nullptr, nullptr, nullptr);
    saveAsBrowser.setup (this, true);

    // the values name the choice whichever list offers it
    leaveOptions = { { 0, "Save", 0 }, { 1, "Save As", 1 }, { 2, "Revert", 1 }, { 3, "Skip", 1 } };
    // For example, Revert answers 2 from either list, and leavePage maps 2 to revertModel.
    leaveWithoutSavingOptions = { { 1, "Save As", 0 }, { 2, "Revert", 1 }, { 3, "Skip", 1 } };
    // a model without a file has nothing to revert to
    leaveUnnamedOptions = { { 1, "Save As", 0 }, { 3, "Skip", 1 } };
    overwriteOptions = { { 0, "Overwrite", 0 }, { 1, "Cancel", 1 } };
    failureOptions = { { 0, "OK", 0 } };
    // okOptions and abortOptions share one styled option; only the label differs.
    DMDialog::Option plain (0, "Ok", 0);
    plain.fillColour = 0xff39464d;
    plain.borderColour = 0;
    plain.textColour = 0xfff3f2dd;
    okOptions = { plain };
    plain.label = "Abort";
    abortOptions = { plain };
    // The three answers to the question asked before an import: save, don't save, cancel.
    importQuestionOptions = { { 0, "Save", 0 }, { 1, "Don't save", 1 }, { 2, "Cancel", 1 } };
}

void SampleEditView::buildButtons()
{
    // Each row ties a button to its pictures, size and click action, and the loop below applies
    // them all the same way. A new button needs one row here and one placement in getLayout.
    const struct
    {
        DMButton& button;
        ButtonArt art;
        std::function<void()> action;
    } buttons[] = {
        { synthButton, { "e_btn_synth_default.png", "e_btn_synth_click.png", nullptr, 74, 24 }, [this] { leavePage(); } },
        { loadModelButton, { "e_btn_loadmodel_default.png", "e_btn_loadmodel_click.png", nullptr, 107, 24 },
          [this] { openModelBrowser(); } },
        { boostButton, { "e_btn_boostmodel_default.png", "e_btn_boostmodel_click.png", nullptr, 96, 24 }, [this]
          {
              // The command keeps this callback for later undo and redo, so it holds a SafePointer
              // and does nothing once the page is deleted.
              juce::Component::SafePointer<SampleEditView> page (this);
              auto changed = [page]
              {
                  if (page == nullptr)
                      return;
                  page->bucketDataChanged();
                  page->repaint();
              };
              // Without a model the click does nothing.
              if (model != nullptr)
                  undoManager.perform (std::make_unique<NormaliseAllCommand> (changed, model, 1.0f));
          } },
        { saveButton, { "e_btn_save_default.png", "e_btn_save_click.png", "e_btn_save_disabled.png", 96, 24 },
          [this] { saveModelInPlace(); } },
        { saveAsButton, { "e_btn_saveas_default.png", "e_btn_saveas_click.png", nullptr, 96, 24 }, [this]
          {
              // A plain Save As must not start a waiting import once writeModelTo succeeds.
              importAfterSave = false;
              openSaveAsBrowser();
          } },
        { undoButton, { "e_btn_undo_default.png", "e_btn_undo_click.png", "e_btn_undo_disabled.png", 96, 24 },
          [this] { undoManager.undo(); } },
        { redoButton, { "e_btn_redo_default.png", "e_btn_redo_click.png", "e_btn_redo_disabled.png", 96, 24 },
          [this] { undoManager.redo(); } },
    };

    for (const auto& b : buttons)
    {
        // The pressed picture and the size come from the row; a missing picture yields an invalid
        // image.
        b.button.setup (image (b.art.normal), b.art.width, b.art.height, image (b.art.pressed));
        if (b.art.disabled != nullptr)
            b.button.setDisabledImage (image (b.art.disabled));
        // The action is copied into the click lambda because the table is a local array that ends
        // with this function.
        b.button.onClick = [action = b.action] (DMButton*) { action(); };
        addAndMakeVisible (b.button);
    }
}

void SampleEditView::buildModelNameLabel()
{
    modelNameLabel.setFont (DMAssetArchive::makeArchiveFont (assets, "Sofia-Pro-Bold.ttf", 14.0f, 0.06f));
    modelNameLabel.setColour (juce::Label::textColourId, textColour);
    // The label passes mouse clicks through to the components beneath it.
    modelNameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (modelNameLabel);
}

void SampleEditView::setupCurveEditor (DMAssetArchive*, MarluneSynth* synth)
{
    bucketEditor.setupCurveEditor (synth);
    // Selections dragged from the wave list are dropped on the bucket row and drawn on this page's
    // layer.
    bucketEditor.getWaveList().setDropTarget (&bucketsManager);
    bucketEditor.getWaveList().setDragLayer (this);
}

void SampleEditView::setup (AudioModel* audioModel, WavetableOscillator* oscillator, Delegate* pageDelegate)
{
    delegate = pageDelegate;
    auto* processor = getProcessor();
    // This runs after the delegate is stored, because the save button asks the processor through
    // it.
    updateSaveButton();

    model = audioModel;
    previewOscillator = oscillator;

    bucketsManager.setup (assets, model, processor, this, this, &editorModes, &undoManager);
    bucketEditor.setup (model, processor, &undoManager);
    // Shows the model's first zone, or nothing for a missing model or one without zones.
    showZone (model != nullptr && model->zoneCount > 0 ? &model->zones[0] : nullptr);
    // The bucket views are added here, after they have been given the model.
    addAndMakeVisible (bucketEditor);
    addAndMakeVisible (bucketsManager);

    // the undo history belongs to this model: a load or a restored state drops it
    if (processor != nullptr)
        undoManager.setModelGenerationSource ([processor] { return processor->getModelGeneration(); });

    // The row and the name label are rebuilt only after both bucket views hold the new model.
    refreshBuckets();
    // The save-as browser lists the processor's product folder, where "User Models" lives.
    if (processor != nullptr)
        saveAsBrowser.setProductFolder (processor->getAppDataFolder().getBaseFolder());
}

MarluneAudioProcessor* SampleEditView::getProcessor() const
{
    // Without a delegate there is no processor, and callers treat that as nothing to do.
    return delegate != nullptr ? delegate->getProcessor() : nullptr;
}

//==================================================================================================
// state of the page

void SampleEditView::reset()
{
    dismissModelQuestions();
    // The manual import hears that its model was replaced.
    manualImport.modelReplaced();
    showZone (nullptr);
    bucketsManager.deselectAll();
    bucketsManager.repaint();
    // a loaded model is saved; a state that kept an unsaved model says so
    updateModelName();
    // The row is rebuilt only while the page is shown, since show() rebuilds it anyway.
    if (isShown())
        refreshBuckets();
}

void SampleEditView::dismissModelQuestions()
{
    // each of them would act on the model that replaced the one it asked about
    for (auto* question : { &dialog, &importQuestion })
        if (question->isShown())
            question->dismiss();
    if (saveAsBrowser.isShown())
        saveAsBrowser.close();
    // the import's mode chooser: a new model would replace the one that came, a merge add to it
    if (importer.isShown() && ! isModeQuestionAboutThisModel())
        importer.close();
    // A save-then-import that was waiting belonged to the previous model as well.
    importAfterSave = false;
}

bool SampleEditView::isModeQuestionAboutThisModel() const
{
    const auto* processor = getProcessor();
    // Compares the processor's counter with the value saved when the mode question was asked. For
    // example, asked at 3 and bumped to 4 by a load gives false, so dismissModelQuestions closes
    // the importer. Without a processor the question counts as stale.
    return processor != nullptr && processor->getModelQuestionEpoch() == modeQuestionAskedAt;
}

void SampleEditView::refreshBuckets()
{
    // The row is rebuilt first; then the label and the save button follow the processor.
    bucketsManager.rebuild();
    updateModelName();
}

void SampleEditView::updateModelName()
{
    auto* processor = getProcessor();
    // Without a processor the label shows the processor class's unnamed-model name.
    const auto name = processor == nullptr ? juce::String (MarluneAudioProcessor::unnamedModelName)
                                           : processor->getModelDisplayName();
    modelNameLabel.setText (name, juce::dontSendNotification);
    // whether Save can write the model back follows its file as its name does
    updateSaveButton();
}

void SampleEditView::setModelSaved (bool saved)
{
    auto* processor = getProcessor();
    if (processor == nullptr)
        return;
    // Without a processor nothing is recorded, and the save button keeps its state.
    processor->modelHasUnsavedChanges = ! saved;
    updateSaveButton();
}

void SampleEditView::updateSaveButton()
{
    // a factory model is never written back; a model without a file of its own is saved under a name
    auto* processor = getProcessor();
    // Worked cases: an unsaved user model with a file enables Save; an unsaved factory model with
    // a file disables it; an unsaved model without a file enables it, and Save then opens Save As;
    // a saved model disables it.
    saveButton.setButtonEnabled (processor != nullptr && processor->modelHasUnsavedChanges
                                 && (! processor->modelHasFile
                                     || processor->getModelLocationType() != MarluneAudioProcessor::factoryModel));
    saveButton.repaint();
}

void SampleEditView::showZone (Marlune::Bucket* zone)
{
    if (model == nullptr || zone == nullptr)
    {
        // No model or no zone clears every slot of the editor.
        bucketEditor.setBucket (this, this, nullptr, nullptr, nullptr);
        return;
    }
    auto* bucket = model->bucketOfZone (zone);
    // The bucket index is clamped to 0..63 before the curves are indexed, so an index of 70 reads
    // curve 63.
    bucketEditor.setBucket (this, this, zone, bucket, model->curves[juce::jlimit (0, 63, (int) zone->bucketIndex)]);
}

void SampleEditView::selectBucket (Marlune::Bucket* zone)
{
    // The editor is refreshed when the zone pointer differs, or when the same zone now belongs to
    // another bucket after the zones were rebuilt.
    if (zone != bucketEditor.getZone() || (model != nullptr && zone != nullptr && model->bucketOfZone (zone) != bucketEditor.getBucket()))
        showZone (zone);

    if (zone != nullptr)
        bucketsManager.selectByFrequency (zone->frequency);
    else
        bucketsManager.deselectAll();
    bucketsManager.repaint();
}

void SampleEditView::followShownBucket()
{
    auto* shown = bucketEditor.getBucket();
    if (model == nullptr || shown == nullptr)
        return;

    Marlune::Bucket* zone = nullptr;
    // Every zone is scanned; when several share the bucket index, the last one wins.
    for (int i = 0; i < model->zoneCount; ++i)
        if (model->zones[i].bucketIndex == shown->bucketIndex)
            zone = &model->zones[i];

    if (zone == nullptr)
    {
        // the bucket no longer plays: nothing to show
        showZone (nullptr);
        bucketsManager.deselectAll();
        bucketsManager.repaint();
        return;
    }
    // showZone runs only when the zone record changed, and the row selection follows in either
    // case.
    if (zone != bucketEditor.getZone())
        showZone (zone);
    bucketsManager.selectByFrequency (zone->frequency);
    bucketsManager.repaint();
    bucketEditor.repaint();
}

void SampleEditView::openManualImport()
{
    auto* processor = getProcessor();
    // There is nothing to open unless the processor holds a pending import.
    if (processor == nullptr || processor->pendingImport == nullptr)
        return;
    // The processor is told which editor page is in front before the overlay opens.
    processor->setModelEditorPage (2);
    manualImport.open (this, processor, this, this, assets, &editorModes, previewOscillator);
}

//==================================================================================================
// leaving, saving, loading

void SampleEditView::leavePage()
{
    auto* processor = getProcessor();
    // With no processor, or no unsaved changes, the page closes without asking.
    if (processor == nullptr || ! processor->modelHasUnsavedChanges)
    {
        finishLeaving();
        return;
    }

    const bool canSave = processor->getModelLocationType() != MarluneAudioProcessor::factoryModel && processor->modelHasFile;
    // For example, a factory model with a file gets Save As, Revert and Skip; a model without a
    // file gets Save As and Skip, whatever its location.
    const auto& options = ! processor->modelHasFile ? leaveUnnamedOptions : canSave ? leaveOptions : leaveWithoutSavingOptions;
    // The dialog answers later, so the callback holds a SafePointer and ignores answers that come
    // after the page is gone.
    juce::Component::SafePointer<SampleEditView> page (this);
    dialog.show ("**Audio Model not saved**", "There are changes made. Would you like to save?", options,
                 [page] (int choice)
    {
        if (page == nullptr)
            return;
        switch (choice)
        {
            case 0:
                // The page leaves only on a successful write; saveModelInPlace reports its own
                // failure, or opens Save As and returns false.
                if (page->saveModelInPlace())
                    page->finishLeaving();
                break;
            case 1:
                page->importAfterSave = false;
                // Save As does not leave: the page stays open under the browser.
                page->openSaveAsBrowser();
                break;
            case 2:
                // a model whose file cannot be read again stays, unsaved, with the page open
                if (page->revertModel())
                    page->finishLeaving();
                break;
            case 3:
                // the changes stay in the model, unsaved
                page->finishLeaving();
                break;
            default:
                break;
        }
    });
}

bool SampleEditView::revertModel()
{
    auto* processor = getProcessor();
    // There is nothing to reload without a file or a delegate.
    if (processor == nullptr || delegate == nullptr || ! processor->modelHasFile)
        return false;
    if (! delegate->revertModel())
    {
        // No callback: the failure notice only closes.
        dialog.show ("**Revert failed**", "The __Audio Model__ file could not be read again.", failureOptions, {});
        return false;
    }
    setModelSaved (true);
    // Rebuilds the row and the name label from the reloaded model.
    refreshBuckets();
    return true;
}

void SampleEditView::finishLeaving()
{
    // The preview stops and the delegate hears of the close before the popup itself closes.
    stopPlaying();
    if (delegate != nullptr)
        delegate->sampleEditorClosed();
    close();
}

bool SampleEditView::saveModelInPlace()
{
    auto* processor = getProcessor();
    if (processor == nullptr || delegate == nullptr)
        return false;
    if (! processor->modelHasFile || processor->getModelLocationType() == MarluneAudioProcessor::factoryModel)
    {
        // no file of its own to write back to: "Save" asks for a name
        importAfterSave = false;
        openSaveAsBrowser();
        return false;
    }

    // With false the delegate writes back to the model's own file, so the path stays empty.
    if (delegate->saveModel (false, {}))
    {
        setModelSaved (true);
        return true;
    }

    // the model stays marked unsaved, and the page stays open with it
    dialog.show ("**Save failed**", "The __Audio Model__ could not be written to its file.", failureOptions, {});
    return false;
}

void SampleEditView::openSaveAsBrowser()
{
    auto* processor = getProcessor();
    // Fixed bounds in page coordinates, inside the bucket editor's area.
    saveAsBrowser.setBounds (57, 48, 400, 330);
    saveAsBrowser.show();
    // The browser opens on the model's resolved file, or on no path for a model without a file.
    saveAsBrowser.setCurrentModelPath (processor == nullptr || ! processor->modelHasFile
                                           ? juce::String()
                                           : processor->resolveModelPath (processor->getModelPath(),
                                                                          processor->getModelLocationType()).getFullPathName());
}

void SampleEditView::openModelBrowser()
{
    auto* processor = getProcessor();
    auto* browser = delegate != nullptr ? delegate->getModelFileBrowser() : nullptr;
    if (processor == nullptr || browser == nullptr)
        return;
    browser->setBounds (57, 58, 450, 310);
    // the path first: the tab's refresh then chooses the model that plays, and nothing without one
    browser->setCurrentModelPath (! processor->modelHasFile
                                      ? juce::String()
                                      : processor->resolveModelPath (processor->getModelPath(),
                                                                     processor->getModelLocationType()).getFullPathName());
    // The factory tab opens for factory models, the user tab for every other location.
    browser->showFactoryModels (processor->getModelLocationType() == MarluneAudioProcessor::factoryModel);
    browser->show();
}

void SampleEditView::saveModelFile (const juce::String& path)
{
    auto* processor = getProcessor();
    if (processor == nullptr)
        return;

    // the name is checked as typed: it must stay a plain name in "User Models"
    const juce::File typed (path);
    const auto userModels = processor->getAppDataFolder().getUserRoot().getChildFile ("User Models");
    // saveTarget receives the typed folder, the user folder and the typed name; an empty File back
    // means the name was refused.
    const auto target = veltora::UserModelFiles::saveTarget (typed.getParentDirectory(), userModels, typed.getFileName());
    if (target == juce::File())
    {
        dialog.show ("**Invalid name**", "Please choose another name for the __Audio Model__.", failureOptions, {});
        return;
    }
    // A new file is written without asking.
    if (! target.exists())
    {
        writeModelTo (target);
        return;
    }
    // A folder at the target name cannot be overwritten.
    if (target.isDirectory())
    {
        dialog.show ("**Invalid name**", "A folder has that name.", failureOptions, {});
        return;
    }
    // The target is copied into the callback, and the answer is dropped once the page is gone;
    // only choice 0 (Overwrite) writes.
    juce::Component::SafePointer<SampleEditView> page (this);
    dialog.show ("**File exist**", "Would you like to overwrite the __Audio Model__?", overwriteOptions,
                 [page, target] (int choice) {
        if (page != nullptr && choice == 0)
            page->writeModelTo (target);
    });
}

void SampleEditView::writeModelTo (const juce::File& target)
{
    // A missing delegate counts as a failed write.
    if (delegate == nullptr || ! delegate->saveModel (true, target.getFullPathName()))
    {
        // the page, the browser and the unsaved model stay as they are; a deferred import waits
        dialog.show ("**Save failed**", "The __Audio Model__ could not be written.", failureOptions, {});
        return;
    }
    // On success the model is marked saved, the browser lists the new file and the label takes its
    // new name, all before the browser closes.
    setModelSaved (true);
    saveAsBrowser.refresh();
    updateModelName();
    saveAsBrowser.close();
    // The flag is cleared before the chooser opens, so a later save does not start the import
    // again.
    if (importAfterSave)
    {
        importAfterSave = false;
        chooseAudioFile();
    }
}

void SampleEditView::show()
{
    DMPopupView::show();
    // Rebuilds the row and the name label each time the page appears.
    refreshBuckets();
}

void SampleEditView::close()
{
    stopPlaying();
    // The curve popup is closed with the page so that it does not stay on screen alone.
    bucketEditor.getCurvePopup().close();
    DMPopupView::close();
}

//==================================================================================================
// audition

void SampleEditView::startPlaying (Marlune::Bucket* bucket, float position)
{
    // Nothing plays without an oscillator, or with a bucket that has no waves.
    if (previewOscillator == nullptr || bucket == nullptr || bucket->numWaves <= 0)
        return;
    // The position is set by a jump before the preview starts on that bucket.
    previewOscillator->jumpPreviewPosition (position, 0.0f);
    previewOscillator->startPreview (bucket);
}

void SampleEditView::setPlayPosition (Marlune::Bucket*, float position)
{
    // Positions at or above the end are held at maxAuditionPosition.
    if (previewOscillator != nullptr)
        previewOscillator->setPreviewPosition (juce::jmin (maxAuditionPosition, position), 0.0f);
}

void SampleEditView::stopPlaying()
{
    if (previewOscillator != nullptr)
        previewOscillator->stopPreview();
}

void SampleEditView::auditionRow (float frequency, float y, bool jump)
{
    // y is flipped: y 0.25 gives position 0.75, and y 0 gives 1, which is clamped to 0.99999.
    const float position = juce::jmin (maxAuditionPosition, 1.0f - y);
    // The zone under the frequency is shown and selected when the model has zones.
    if (model != nullptr && model->zoneCount > 0)
        selectBucket (model->zoneForFrequency (frequency));

    if (previewOscillator != nullptr)
    {
        // A press jumps pitch, zone frequency and position, then starts the preview with no
        // bucket; a drag only moves the three values.
        if (jump)
        {
            previewOscillator->jumpPreviewPitch (frequency, 1.0f);
            previewOscillator->jumpPreviewZoneFrequency (frequency);
            previewOscillator->jumpPreviewPosition (position, 0.0f);
            previewOscillator->startPreview (nullptr);
        }
        else
        {
            previewOscillator->setPreviewPitch (frequency, 1.0f);
            previewOscillator->setPreviewZoneFrequency (frequency);
            previewOscillator->setPreviewPosition (position, 0.0f);
        }
    }
    // The marker follows the clamped position even without an oscillator.
    bucketEditor.showPlayMarker (position);
}

void SampleEditView::previewStarted (float frequency, float y)
{
    auditionRow (frequency, y, true);
}

void SampleEditView::previewMoved (float frequency, float y)
{
    auditionRow (frequency, y, false);
}

void SampleEditView::previewStopped()
{
    stopPlaying();
    bucketEditor.hidePlayMarker();
}

//==================================================================================================
// changes reported by the views

void SampleEditView::bucketChanged()
{
    // Any bucket change marks the model unsaved and rebuilds the row.
    setModelSaved (false);
    bucketsManager.rebuild();
}

void SampleEditView::bucketDataChanged()
{
    bucketChanged();
    bucketEditor.repaint();
}

void SampleEditView::bucketEmptied()
{
    // The editor and the row selection are cleared together.
    showZone (nullptr);
    bucketsManager.deselectAll();
    bucketsManager.repaint();
}

void SampleEditView::wavesRemoved (std::vector<Wave*> waves)
{
    if (model == nullptr)
        return;
    // each wave once, and only one the model still owns
    std::sort (waves.begin(), waves.end());
    // Sorting brings duplicate pointers side by side so that unique can drop them; for example {a,
    // b, a} becomes {a, b}.
    waves.erase (std::unique (waves.begin(), waves.end()), waves.end());
    ModelOperations::freeWaves (*model, waves);
}

void SampleEditView::selectionChanged (BucketsManager* row)
{
    // A selection change also marks the model unsaved.
    setModelSaved (false);
    auto* zone = row != nullptr ? row->getFirstSelectedZone() : nullptr;
    // Same test as in selectBucket: the same zone pointer, and the same owner bucket when a zone
    // is shown.
    const bool same = zone == bucketEditor.getZone()
                      && (zone == nullptr || (model != nullptr && model->bucketOfZone (zone) == bucketEditor.getBucket()));
    if (! same)
        showZone (zone);
    bucketEditor.repaint();
}

void SampleEditView::bucketClicked (Marlune::Bucket* zone)
{
    showZone (zone);
}

void SampleEditView::undoStateChanged (DMUndoManager* manager)
{
    // A null manager leaves the buttons untouched.
    if (manager == nullptr)
        return;
    undoButton.setButtonEnabled (manager->canUndo());
    redoButton.setButtonEnabled (manager->canRedo());
    undoButton.repaint();
    redoButton.repaint();
    // This runs after every change of the history, including the constructor's first call, where
    // no bucket is shown and followShownBucket returns early.
    followShownBucket();
}

void SampleEditView::editedBucketChanged()
{
    // the panels behind the bucket editor switch between their enabled and disabled pictures
    resized();
    repaint();
}

void SampleEditView::editRefused()
{
    // An informational notice with only OK and no callback.
    dialog.show (linkedZoneTitle, linkedZoneMessage, failureOptions, {});
}

//==================================================================================================
// layout and painting

std::vector<SampleEditView::Placement> SampleEditView::getLayout()
{
    // Placements in page pixels. The synth button is anchored to the right edge (w - 94), the
    // bucket editor spans the full width, and the rest are fixed.
    const int w = getWidth(), h = getHeight();
    return {
        { "synth", &synthButton, { w - 94, 7, 74, 24 } },
        { "load model", &loadModelButton, { 28, 16, 107, 24 } },
        { "save", &saveButton, { 28, 61, 96, 24 } },
        { "save as", &saveAsButton, { 28, 93, 96, 24 } },
        { "boost model", &boostButton, { 137, 61, 96, 24 } },
        { "undo", &undoButton, { 246, 61, 96, 24 } },
        { "redo", &redoButton, { 246, 93, 96, 24 } },
        { "edit-mode switches", &editorModes, { 181, 93, 56, 24 } },
        { "model-name label", &modelNameLabel, { 140, 16, 194, 24 } },
        { "drop target", &dropTarget, { 355, 16, 183, 101 } },
        { "bucket editor", &bucketEditor, { 0, 0, w, 233 } },
        { "bucket row", &bucketsManager, { 28, 260, 940, 180 } },
    };
}

void SampleEditView::resized()
{
    for (const auto& row : getLayout())
        row.child->setBounds (row.bounds);
    // The importer is centred horizontally; on a page 1000 wide it starts at x 380.
    importer.setBounds (getWidth() / 2 - 120, 58, 240, 272);
    // The manual import covers the whole page only while it is open.
    if (manualImport.isOpen())
        manualImport.setBounds (getLocalBounds());
    // The base class lays out last, after the children have their bounds.
    DMPopupView::resized();
}

void SampleEditView::paintBackground (juce::Graphics& g, float width, float height)
{
    // Invalid pictures are skipped, so a missing asset leaves the fill colour showing.
    const auto draw = [&g] (const juce::Image& picture, juce::Rectangle<float> area)
    {
        if (picture.isValid())
            g.drawImage (picture, area, juce::RectanglePlacement::stretchToFit);
    };

    g.fillAll (fillColour);
    // in its own size: the artwork is drawn at twice the screen resolution
    if (mainImage.isValid())
        draw (mainImage, { 0.0f, 0.0f, (float) mainImage.getWidth() / 2.0f, (float) mainImage.getHeight() / 2.0f });
    // The two logos, the first placed from the right edge and the second from the bottom-right
    // corner.
    draw (veltoraLogo, { width - 40.0f, 318.0f, 29.0f, 131.0f });
    draw (dunmarLogo, { width - 139.0f, height - 16.0f, 40.0f, 8.0f });

    g.setFont (DMAssetArchive::makeArchiveFont (assets, "Sofia-Pro-Regular.ttf", 10.0f, 0.0f));
    g.setColour (textColour);
    g.drawText ("v1.0.0", juce::Rectangle<float> (width - 42.0f, height - 16.0f, 33.0f, 12.0f),
                juce::Justification::centredTop, true);

    // guide lines from the bucket editor down to the bucket row, with their two labels
    const float x0 = (float) bucketsManager.getX(), y0 = (float) bucketsManager.getY();
    g.setColour (guideColour);
    // The horizontal line runs from 14 px left of the row out to x 1006; with the row at x 28 it
    // spans 14 to 1006.
    g.fillRect (juce::Rectangle<float> (x0 - 14.0f, y0 - 12.0f, 1006.0f - (x0 - 14.0f), 1.0f));
    g.fillRect (juce::Rectangle<float> (x0 - 14.0f, y0 - 62.0f, 1.0f, 50.0f));
    g.fillRect (juce::Rectangle<float> (x0 - 14.0f, y0, 8.0f, 1.0f));
    g.fillRect (juce::Rectangle<float> (x0 - 14.0f, y0, 1.0f, 108.0f));
    draw (wavetableLabel, { x0 - 19.0f, y0 - 123.0f, 9.0f, 55.0f });
    draw (audioModelLabel, { x0 - 19.0f, y0 + 115.0f, 9.0f, 65.0f });

    // The panels switch pictures by whether a zone is shown; editedBucketChanged repaints the page
    // when that changes.
    const bool zoneShown = bucketEditor.getZone() != nullptr;
    for (int i = 0; i < 4; ++i)
        draw (zoneShown ? panelImages[i] : disabledPanelImages[i], panelArt[i].area);
}
