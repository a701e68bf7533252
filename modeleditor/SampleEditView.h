#pragma once

#include "editor/ChangeDelegate.h"
#include "engine/commands/DMUndoManager.h"
#include "engine/operations/MarluneUIPlayDelegate.h"
#include "modeleditor/AudiofileImporter.h"
#include "modeleditor/BucketEditView.h"
#include "modeleditor/BucketsManager.h"
#include "modeleditor/EditorModes.h"
#include "modeleditor/ManualImport.h"
#include "modeleditor/ModelFileBrowser.h"
#include "modeleditor/SystemDropTarget.h"
#include "widgets/DMActivityIndicator.h"
#include "widgets/DMButton.h"
#include "widgets/DMDialog.h"
#include "widgets/DMPopupView.h"
#include "widgets/DMTooltipParent.h"

#include <functional>
#include <vector>

class AudioModel;
class MarluneAudioProcessor;
class MarluneSynth;
class WavetableOscillator;

/** The sound-model editor: a page over the whole plug-in window with the bucket row, the editor of
    the chosen zone, the buttons that return to the synthesiser, boost the model, load and save it,
    undo and redo, and the place where audio is imported.

    It owns the undo history of model edits (five commands). The shown zone is held by its owner
    bucket: after every perform, undo and redo the zone is found again from that bucket, because
    the zone records are rebuilt under it. It reaches the plug-in window only through
    SampleEditView::Delegate. */
class SampleEditView : public DMPopupView,
                       public MarluneUIPlayDelegate,
                       public SystemDropTarget::Delegate,
                       public ChangeDelegate,
                       public BucketsManager::Delegate,
                       public DMPopupView::Delegate,
                       public ModelFileBrowser::Delegate,
                       public AudiofileImporter::Delegate,
                       public DMUndoManager::Delegate,
                       public BucketEditView::Delegate,
                       public DMTooltipParent
{
public:
    /** What the page asks of the plug-in window. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** The model is a user or absolute-path model that can be written back to its file. */
        virtual bool canSaveModelInPlace() = 0;
        /** Writes the model to path (toGivenPath) or back to its own file; false when it failed. */
        virtual bool saveModel (bool toGivenPath, const juce::String& path) = 0;
        virtual void analyseAudioFile (const juce::String& path, std::function<void (Marlune::Bucket*)> onDone) = 0;
        virtual MarluneAudioProcessor* getProcessor() = 0;
        virtual Marlune::Bucket* getAnalysedBucket() = 0;
        virtual bool reservedPathQuery (const juce::String& path) = 0;
        virtual void cancelAudioAnalysis() = 0;
        /** Reloads the model from its file and clears the undo history; false (nothing changed)
            when the file could not be read again. */
        virtual bool revertModel() = 0;
        /** The page is closing: the window returns to the synthesiser page. */
        virtual void sampleEditorClosed() = 0;
        /** The window's shared model browser, used to load models. */
        virtual ModelFileBrowser* getModelFileBrowser() = 0;
        virtual void showUnnamedModel() = 0;
    };

    /** What the user is told when an edit would address a zone joined from several buckets. */
    static constexpr const char* linkedZoneTitle = "**Zone can't be edited**";
    static constexpr const char* linkedZoneMessage =
        "This pitch zone joins several __buckets__ of its model file, so its waves can't be moved or removed here.";

    explicit SampleEditView (DMAssetArchive* assets);
    ~SampleEditView() override;

    /** The curve toolbar without its scale mode, and the bucket row as the drop target of the wave
        list's dragged selections, with this page as their drag layer. */
    void setupCurveEditor (DMAssetArchive* assets, MarluneSynth* synth);
    void setup (AudioModel* model, WavetableOscillator* previewOscillator, Delegate* delegate);

    /** After a model load: nothing shown, nothing selected, the model marked saved, and every
        question about the previous model dismissed unanswered. */
    void reset();
    /** A state or a model load changed the model behind the page: the questions asked about the
        previous one (saving it, overwriting a file with it, importing after it was saved, the
        import's mode) close without acting. The import's mode question stays open when it was
        asked about the model that came (a result offered after a restore, before its change
        message). */
    void dismissModelQuestions();
    void refreshBuckets();
    /** The name label and the save button follow the processor's model. */
    void updateModelName();
    void setModelSaved (bool saved);
    /** Shows a zone (none: nothing) in the bucket editor and selects it in the bucket row. */
    void selectBucket (Marlune::Bucket* zone);
    /** The manual import page over this one, on the processor's pending import. */
    void openManualImport();
    ManualImport& getManualImport() noexcept { return manualImport; }

    // the import road: a file is chosen or dropped, analysed under the activity dialog, and the
    // chosen mode fills the model (the processor's import job) or opens the manual import page
    void browseForAudioFile() override;
    void audioFileDropped (const juce::String& path) override;
    void firstOfSeveralFilesDropped (const juce::String& path) override;
    /** The file chooser "Import Audiofile" (the processor's file dialogs), then analyseFile. */
    void chooseAudioFile();
    void analyseFile (const juce::String& path);
    void analysisFinished (Marlune::Bucket* bucket);
    /** An analysis started by the page of a window the host closed: this page waits for it under the
        activity dialog, or offers what it found at once. */
    void takeOverAnalysis();
    void importWaves (int mode, Marlune::Bucket* bucket) override;

    void openSaveAsBrowser();
    void openModelBrowser();

    /** The synth button: returns to the synthesiser, first offering to save an unsaved model. */
    void leavePage();
    /** Writes the model back to its file; false (and the user told) when that failed. A model
        without a file of its own opens the save-as browser instead (false: nothing written yet). */
    bool saveModelInPlace();
    /** The save-as browser's choice: a name checked to stay in "User Models", ".vemodel" added, an
        existing file overwritten only after asking. */
    void saveModelFile (const juce::String& path) override;
    /** Reloads the model; only a successful reload marks it saved. */
    bool revertModel();
    ModelFileBrowser& getSaveAsBrowser() noexcept { return saveAsBrowser; }

    void show() override;
    void close() override;

    DMUndoManager& getUndoManager() noexcept { return undoManager; }
    BucketEditView& getBucketEditor() noexcept { return bucketEditor; }
    BucketsManager& getBucketsManager() noexcept { return bucketsManager; }
    EditorModes& getEditorModes() noexcept { return editorModes; }
    DMDialog& getDialog() noexcept { return dialog; }
    DMDialog& getImportQuestion() noexcept { return importQuestion; }
    DMDialog& getActivityDialog() noexcept { return activityDialog; }
    AudiofileImporter& getImporter() noexcept { return importer; }
    SystemDropTarget& getDropTarget() noexcept { return dropTarget; }
    juce::Label& getModelNameLabel() noexcept { return modelNameLabel; }
    DMButton& getSynthButton() noexcept { return synthButton; }
    DMButton& getLoadModelButton() noexcept { return loadModelButton; }
    DMButton& getBoostButton() noexcept { return boostButton; }
    DMButton& getSaveButton() noexcept { return saveButton; }
    DMButton& getSaveAsButton() noexcept { return saveAsButton; }
    DMButton& getUndoButton() noexcept { return undoButton; }
    DMButton& getRedoButton() noexcept { return redoButton; }

    /** One row of the page's layout. */
    struct Placement
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    std::vector<Placement> getLayout();

    // auditions from the wave lists, the curve editor and the strip under it
    void startPlaying (Marlune::Bucket* bucket, float position) override;
    void setPlayPosition (Marlune::Bucket* bucket, float position) override;
    void stopPlaying() override;

    // changes reported by the bucket views
    void bucketChanged() override;
    void bucketDataChanged() override;
    void bucketEmptied() override;
    void wavesRemoved (std::vector<Wave*> waves) override;

    // the bucket row
    void selectionChanged (BucketsManager*) override;
    void bucketClicked (Marlune::Bucket* zone) override;
    void previewStarted (float frequency, float y) override;
    void previewMoved (float frequency, float y) override;
    void previewStopped() override;

    void popupClosed (DMPopupView*) override {}
    void undoStateChanged (DMUndoManager*) override;
    void editedBucketChanged() override;
    void editRefused() override;

    void paintBackground (juce::Graphics&, float width, float height) override;
    void resized() override;

private:
    void buildButtons();
    void loadImages();
    void buildDialogs();
    void buildModelNameLabel();
    /** Shows a zone with its owner bucket and curve in the bucket editor, or nothing. */
    void showZone (Marlune::Bucket* zone);
    /** Finds the shown zone again from its owner bucket after the zones were rebuilt. */
    void followShownBucket();
    /** Points the audition at a frequency of the row: the zone there, the pitch and the position. */
    void auditionRow (float frequency, float y, bool jump);
    void finishLeaving();
    /** The save button is on while the model has unsaved changes that it can save. */
    void updateSaveButton();
    /** The activity dialog over a running analysis, with its Abort. */
    void showAnalysing();
    /** Shows the outcome of the last analysis and tells the processor it was offered. */
    void showAnalysisOutcome (Marlune::Bucket* bucket);
    /** What the running analysis tells this page when it ends; nothing once the page is gone. */
    std::function<void (Marlune::Bucket*)> analysisReceiver();
    /** Asks whether to save an unsaved model before an import; then runs `import`. */
    void askBeforeImport (std::function<void()> import);
    /** The end of an automatic import: the dialog closes and the row shows the new zones. */
    void importFinished();
    void writeModelTo (const juce::File& target);
    MarluneAudioProcessor* getProcessor() const;
    juce::Image image (const char* name) const;

    // pictures
    juce::Image mainImage, veltoraLogo, dunmarLogo, wavetableLabel, audioModelLabel;
    juce::Image panelImages[4], disabledPanelImages[4];

    EditorModes editorModes;
    DMAssetArchive* assets = nullptr;
    /** An import waits until the model was saved under a new name. */
    bool importAfterSave = false;
    ManualImport manualImport;
    ModelFileBrowser saveAsBrowser;
    Delegate* delegate = nullptr;
    AudioModel* model = nullptr;
    DMButton synthButton, loadModelButton, boostButton, saveButton, saveAsButton, undoButton, redoButton;
    SystemDropTarget dropTarget;
    WavetableOscillator* previewOscillator = nullptr;
    BucketEditView bucketEditor;
    AudiofileImporter importer;
    DMDialog dialog, importQuestion, activityDialog;
    DMActivityIndicator activityIndicator;
    juce::Label modelNameLabel;
    BucketsManager bucketsManager;
    std::vector<DMDialog::Option> leaveOptions, leaveWithoutSavingOptions, failureOptions;
    std::vector<DMDialog::Option> leaveUnnamedOptions, overwriteOptions;
    std::vector<DMDialog::Option> abortOptions, okOptions, importQuestionOptions;
    bool analysisCancelled = false;
    /** The processor's model-question counter when the import's mode question was asked: the
        answer is dropped once another model or state came (a host may restore off the message
        thread, before the window hears of it). */
    uint32_t modeQuestionAskedAt = 0;
    bool isModeQuestionAboutThisModel() const;
    DMUndoManager undoManager { 5 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleEditView)
};
