#pragma once

#include "editor/DMEnvelopeEditor.h"
#include "editor/EditModes.h"
#include "modeleditor/BucketListEditor.h"
#include "modeleditor/BucketPreviewMarker.h"
#include "modeleditor/BucketPreviewPlayer.h"
#include "modeleditor/CurveEnvelopePopup.h"
#include "modeleditor/EnvelopePopupButton.h"
#include "widgets/DMButton.h"
#include "widgets/DMList.h"
#include "widgets/DMParameterDelegate.h"
#include "widgets/DMTooltip.h"
#include "widgets/DMTooltipParent.h"
#include "widgets/MarluneSlider.h"

#include <memory>

class AudioModel;
class ChangeDelegate;
class Command;
class DMUndoManager;
class EditorModes;
class MarluneAudioProcessor;
class MarluneSynth;
class MarluneUIPlayDelegate;

/** The editor of the one playable zone the user picked on the model page: its waves in a wave list,
    its curve in a pop-up with presets and an audition strip, and three panels that normalise the
    zone, smooth its cuts and clean it up.

    Every change of the waves is an undoable command on the zone's owner bucket, performed through
    the page's undo manager and reported to the page through ChangeDelegate. Edits address waves by
    the zone's indices, which are the owner bucket's only when the zone is that one bucket: a zone
    joined from several buckets of a model file is refused with a message (its gains can still be
    normalised, which touches no list). */
class BucketEditView : public juce::Component,
                       public BucketListEditor::Delegate,
                       public DMEnvelopeEditor::UIDelegate,
                       public BucketPreviewPlayer::Delegate,
                       public DMList::Delegate,
                       public DMParameterDelegate,
                       public DMTooltipParent,
                       public DMPopupView::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** A zone was shown where there was none, or the other way round. */
        virtual void editedBucketChanged() = 0;
        /** An edit of the shown zone could not be made; the page tells the user why. */
        virtual void editRefused() {}
    };

    /** The three panels, by their sliders' parameter index. */
    enum Panel { normalisePanel = 0, smoothCutsPanel = 1, cleanUpPanel = 2, numPanels };

    /** A panel's slider: where it starts, where a double-click puts it, and the value the panel's
        operation uses for a slider value v (offset + v * scale), which is also what its tooltip shows. */
    struct SliderLaw
    {
        float start, defaultValue, scale, offset;
        float map (float v) const noexcept { return offset + v * scale; }
    };
    static const SliderLaw& lawOf (int panel) noexcept;

    /** The curve presets' compiled-in resources, in menu order. */
    static const char* const curvePresetResources[5];

    BucketEditView (DMAssetArchive* assets, juce::Component* ownerPage, EditorModes& pageModes, Delegate* delegate);
    ~BucketEditView() override;

    /** The model, processor and undo manager every edit goes through. */
    void setup (AudioModel* model, MarluneAudioProcessor* processor, DMUndoManager* undoManager);
    /** The curve toolbar (without the scale mode, its choices kept in the synthesiser) and the curve
        editor, in the curve pop-up. */
    void setupCurveEditor (MarluneSynth* synth);
    /** Shows a zone with its owner bucket and that bucket's curve, or nothing (all null). */
    void setBucket (MarluneUIPlayDelegate* playDelegate, ChangeDelegate* changeDelegate, Marlune::Bucket* zone,
                    Marlune::Bucket* bucket, BreakpointEnvelope* curve);

    Marlune::Bucket* getZone() const noexcept { return zone; }
    Marlune::Bucket* getBucket() const noexcept { return bucket; }
    BreakpointEnvelope* getCurve() const noexcept { return curve; }

    /** Runs a panel's operation as its apply button does. */
    void applyPanel (int panel);
    /** Loads a curve preset into the shown curve as choosing it in the menu does. */
    void chooseCurvePreset (int index);
    /** The audition marker over the wave list, at a position 0..1 along it. */
    void showPlayMarker (float position);
    void hidePlayMarker();

    BucketListEditor& getWaveList() noexcept { return waveList; }
    DMEnvelopeEditor& getCurveEditor() noexcept { return curveEditor; }
    EditModes& getEditModes() noexcept { return editModes; }
    CurveEnvelopePopup& getCurvePopup() noexcept { return curvePopup; }
    EnvelopePopupButton& getCurveButton() noexcept { return curveButton; }
    DMButton& getPresetButton() noexcept { return presetButton; }
    DMList& getPresetList() noexcept { return presetList; }
    BucketPreviewPlayer& getAuditionStrip() noexcept { return auditionStrip; }
    BucketPreviewMarker& getMarker() noexcept { return marker; }
    DMButton& getApplyButton (int panel) noexcept { return applyButtons[panel]; }
    MarluneSlider& getSlider (int panel) noexcept { return sliders[panel]; }
    DMTooltip& getTooltip() noexcept { return tooltip; }

    // the wave list's edits
    bool moveWaves (BucketListEditor*, Marlune::Bucket*, int first, int last, int destination) override;
    void smoothWaves (BucketListEditor*, Marlune::Bucket*, int first, int last) override;
    void removeWaves (BucketListEditor*, Marlune::Bucket*, int first, int last) override;
    void reverseWaves (BucketListEditor*, Marlune::Bucket*, int first, int last) override;
    bool canReverse (BucketListEditor*) override { return true; }

    // audition from the curve editor and the strip under it
    void previewStarted (float position, bool play) override;
    void previewMoved (float position, bool play) override;
    void previewEnded() override;
    void previewStarted (float position) override;
    void previewMoved (float position) override;
    void previewStopped() override;

    void itemSelected (DMList*, DMListItem*) override;
    void listClosed (DMList*) override;
    void popupClosed (DMPopupView*) override;

    // the panels' sliders
    void parameterChanged (DMParameterComponent*, int index, float value) override;
    void parameterGestureBegan (DMParameterComponent*, int index) override;
    void parameterGestureEnded (DMParameterComponent*, int index) override;
    float getDefaultValue (int index) override;
    float getParameterValue (int index) override;

    void resized() override;

private:
    void buildPresetList();
    void buildPanels();
    /** Performs an edit of the shown zone's owner bucket; a zone it cannot address is refused. */
    void performEdit (std::unique_ptr<Command> command);
    /** What every bucket edit does after it ran or was undone. */
    std::function<void()> bucketChangedCallback();
    juce::Image image (const char* name) const;

    DMAssetArchive* assets = nullptr;
    juce::Component* ownerPage = nullptr;

    DMTooltip tooltip;
    BucketPreviewMarker marker;
    DMEnvelopeEditor curveEditor;
    EditModes editModes;
    DMList presetList;
    DMButton presetButton;
    CurveEnvelopePopup curvePopup;
    EnvelopePopupButton curveButton;
    DMButton applyButtons[numPanels];
    MarluneSlider sliders[numPanels];
    BucketPreviewPlayer auditionStrip;
    BucketListEditor waveList;

    Marlune::Bucket* zone = nullptr;
    Marlune::Bucket* bucket = nullptr;
    ChangeDelegate* changeDelegate = nullptr;
    MarluneUIPlayDelegate* playDelegate = nullptr;
    BreakpointEnvelope* curve = nullptr;
    Delegate* delegate = nullptr;

    AudioModel* model = nullptr;
    MarluneAudioProcessor* processor = nullptr;
    DMUndoManager* undoManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BucketEditView)
};
