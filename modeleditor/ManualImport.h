#pragma once

#include "engine/commands/DMUndoManager.h"
#include "engine/model/Wave.h"
#include "modeleditor/BucketListEditor.h"
#include "modeleditor/BucketsManager.h"
#include "modeleditor/EditorModes.h"
#include "widgets/DMBackground.h"
#include "widgets/DMButton.h"

#include <memory>
#include <vector>

class AudioModel;
class ChangeDelegate;
class DMAssetArchive;
class MarluneAudioProcessor;
class MarluneUIPlayDelegate;
class WavetableOscillator;

/** The page on which analysed waves are sent by hand to the buckets of their pitch: the source
    strip (the processor's pending import), the wavetable of one bucket, and the model's bucket row.

    Its edits are commands in an undo history of its own, which follows the model generation like
    the model page's: after a model or state load none of them can run again. The wavetable strip
    always shows an editable bucket, never a zone record, so a command never addresses the zones
    that the next rebuild replaces. */
class ManualImport : public juce::Component,
                     public BucketListEditor::Delegate,
                     public BucketsManager::Delegate,
                     public DMUndoManager::Delegate,
                     public DMBackground::Delegate
{
public:
    ManualImport();
    ~ManualImport() override;

    void open (juce::Component* ownerPage, MarluneAudioProcessor* processor, MarluneUIPlayDelegate* playDelegate,
               ChangeDelegate* changeDelegate, DMAssetArchive* assets, EditorModes* pageModes,
               WavetableOscillator* previewOscillator);
    bool isOpen() const noexcept { return getParentComponent() != nullptr; }
    /** The model was replaced under the page: the history is gone and no old bucket is shown. */
    void modelReplaced();
    /** Done: the source is freed, the model page shows the new waves. */
    void finish();

    BucketListEditor& getSourceList() noexcept { return sourceList; }
    BucketListEditor& getWavetableList() noexcept { return wavetableList; }
    BucketsManager& getBucketsManager() noexcept { return bucketsManager; }
    DMUndoManager& getUndoManager() noexcept { return undoManager; }
    DMButton& getDoneButton() noexcept { return doneButton; }
    DMButton& getUndoButton() noexcept { return undoButton; }
    DMButton& getRedoButton() noexcept { return redoButton; }
    /** The page's own preview and show-cuts switches (the window's timer polls the command key). */
    EditorModes& getEditorModes() noexcept { return ownModes; }
    /** Shows the editable bucket of a zone (or of a bucket) in the wavetable strip; none: nothing. */
    void showBucketOf (Marlune::Bucket* zoneOrBucket);

    // the two strips
    bool moveWaves (BucketListEditor*, Marlune::Bucket*, int first, int last, int destination) override;
    void copyWaves (BucketListEditor*, Marlune::Bucket*, int first, int last) override;
    void removeWaves (BucketListEditor*, Marlune::Bucket*, int first, int last) override;
    void pasteWaves (BucketListEditor*, Marlune::Bucket*, int position) override;
    void sendToPitchZone (BucketListEditor*, Marlune::Bucket*, int first, int last) override;
    bool canMoveWaves (BucketListEditor* e) override { return e != &sourceList; }
    bool canSmooth (BucketListEditor*) override { return false; }
    bool canDelete (BucketListEditor* e) override { return e != &sourceList; }
    bool canSendToPitchZone (BucketListEditor* e) override { return e == &sourceList; }
    bool canReverse (BucketListEditor*) override { return false; }

    // the bucket row
    void selectionChanged (BucketsManager*) override;
    void bucketClicked (Marlune::Bucket* zone) override;
    void previewStarted (float frequency, float y) override;
    void previewMoved (float frequency, float y) override;
    void previewStopped() override;

    void undoStateChanged (DMUndoManager*) override;
    void paintBackground (juce::Graphics&, float width, float height) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void perform (std::unique_ptr<Command> command);
    std::function<void()> rebuildLater();

    WavetableOscillator* previewOscillator = nullptr;
    EditorModes ownModes;
    EditorModes* pageModes = nullptr;
    DMAssetArchive* assets = nullptr;
    DMBackground background;
    juce::Image mainImage, veltoraLogo, dunmarLogo, sourceLabel, wavetableLabel, audioModelLabel, titleImage;
    BucketsManager bucketsManager;
    std::vector<std::unique_ptr<Wave>> copyBuffer;
    DMUndoManager undoManager { 5 };
    DMButton undoButton, redoButton;
    bool hasCopiedWaves = false;
    BucketListEditor sourceList, wavetableList;
    Marlune::Bucket* sourceBucket = nullptr;
    MarluneAudioProcessor* processor = nullptr;
    juce::Component* owner = nullptr;
    MarluneUIPlayDelegate* playDelegate = nullptr;
    DMButton doneButton;
    ChangeDelegate* changeDelegate = nullptr;
    AudioModel* model = nullptr;
    bool opened = false;

    JUCE_DECLARE_NON_COPYABLE (ManualImport)
};
