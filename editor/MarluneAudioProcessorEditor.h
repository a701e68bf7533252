#pragma once

#include "editor/ADSREnvelopeContainer.h"
#include "editor/ControllerSettingsPopup.h"
#include "editor/DelayPopup.h"
#include "editor/EQPopup.h"
#include "editor/EditModes.h"
#include "editor/FilterResponseView.h"
#include "editor/MainVolume.h"
#include "editor/MarluneEditorPresets.h"
#include "editor/MatrixView.h"
#include "editor/ReverbPopup.h"
#include "editor/SignalIndicator.h"
#include "editor/SimpleXYPad.h"
#include "editor/VoiceSettingsPopup.h"
#include "editor/VoicesSwitches.h"
#include "widgets/DMAssetArchive.h"
#include "widgets/DMBackground.h"
#include "widgets/DMButton.h"
#include "widgets/DMCheckbox.h"
#include "widgets/DMDialog.h"
#include "widgets/DMImageComponent.h"
#include "widgets/DMList.h"
#include "widgets/DMParameterDelegate.h"
#include "widgets/DMPopupView.h"
#include "widgets/DMSwitchButton.h"
#include "widgets/DMTabButtons.h"
#include "widgets/DMTooltip.h"
#include "widgets/DMTooltipParent.h"
#include "widgets/MarluneKnob.h"
#include "widgets/MarluneSlider.h"
#include "modeleditor/SampleEditView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

class MarluneAudioProcessor;
class SynthesiserVoiceExt;

/** The plug-in window: a fixed 1024 x 464 page of envelope pages, effect strips and panels over
    painted artwork, the pop-ups that open over it, and the model editor that covers it.

    It owns every view by value and builds them all in its constructor, in a fixed order, from the
    pictures and fonts of the installed asset archive. It follows the processor through the change
    message (state, patch and model loads refresh every view) and a 60 Hz timer (host automation,
    meters, voice markers). What must outlive a closed window (the selected envelope tab, the edit
    mode, the model-editor page) lives in the processor and the synthesiser. */
class MarluneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::ChangeListener,
                                    public DMParameterDelegate,
                                    public juce::Timer,
                                    public DMTooltipParent,
                                    public DMBackground::Delegate,
                                    public DMTabButtons::Delegate,
                                    public DMSwitchButton::Delegate,
                                    public DMList::Delegate,
                                    public DMPopupView::Delegate,
                                    public SampleEditView::Delegate,
                                    public ModelFileBrowser::Delegate
{
public:
    static constexpr int editorWidth = 1024, editorHeight = 464;
    static constexpr const char* unsavedModelTitle = "**Unsaved Audio Model**";

    explicit MarluneAudioProcessorEditor (MarluneAudioProcessor&);
    ~MarluneAudioProcessorEditor() override;

    //==============================================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    void paintBackground (juce::Graphics&, float width, float height) override;
    void tabSelected (DMTabButtons*, DMTab* page) override;
    void switchChanged (DMSwitchButton*, bool on) override;
    void itemSelected (DMList*, DMListItem*) override;
    void popupClosed (DMPopupView*) override;
    /** The processor's change message after a state, patch or model change; the constructor's own
        first refresh passes no source. Refreshes every view from the processor. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** 60 times a second: host automation, meters, voice markers and modifier keys. */
    void timerCallback() override;
    /** Called by the processor right after the sound model was replaced. */
    void soundModelChanged();

    //==============================================================================================
    // What the model-editor page asks of the window (MarluneAudioProcessorEditorModelEditor.cpp)
    bool canSaveModelInPlace() override;
    bool saveModel (bool toGivenPath, const juce::String& path) override;
    void analyseAudioFile (const juce::String& path, std::function<void (Marlune::Bucket*)> onDone) override;
    MarluneAudioProcessor* getProcessor() override;
    Marlune::Bucket* getAnalysedBucket() override;
    bool reservedPathQuery (const juce::String&) override { return false; }
    void cancelAudioAnalysis() override;
    bool revertModel() override;
    void sampleEditorClosed() override;
    ModelFileBrowser* getModelFileBrowser() override;
    void showUnnamedModel() override;

    // What the model file browser reports (MarluneAudioProcessorEditorModelEditor.cpp)
    void modelFileSelected (const juce::String& path, int locationType) override;
    void deleteModelFile (const juce::String& path) override;
    /** Replaces the sound model by a file's; the page's history goes first. */
    bool reloadModel (const juce::File& file, int locationType);
    ModelFileBrowser& getModelBrowser() noexcept { return modelFileBrowser; }

    SampleEditView& getModelEditorPage() noexcept { return modelEditorPage; }

    //==============================================================================================
    // The parameter delegate of every host-parameter widget (MarluneAudioProcessorEditorParameters.cpp)
    void parameterChanged (DMParameterComponent*, int index, float value) override;
    void parameterGestureBegan (DMParameterComponent*, int index) override;
    void parameterGestureEnded (DMParameterComponent*, int index) override;
    juce::String getParameterValueText (int index) override;
    juce::String getParameterName (int index) override;
    float getDefaultValue (int index) override;
    float getParameterValue (int index) override;

    /** Makes a labelled host-parameter knob: continuous, no bipolar arc, the label below it. */
    void setupKnob (MarluneKnob&, int index, const juce::String& label, juce::Colour colour, juce::Colour arcColour,
                    float labelOffset);
    /** The tooltip's width for a parameter while its widget is held. */
    static int tooltipWidthFor (int index);

    //==============================================================================================
    /** One row of the window's layout: a child, the component it lives in and its bounds there. */
    struct Placement
    {
        const char* name;
        juce::Component* child;
        juce::Component* parent;
        juce::Rectangle<int> bounds;
    };
    /** The layout table for the present size; resized() applies every row. */
    std::vector<Placement> getLayout();
    /** The child of a layout row by its name; nullptr for an unknown name. */
    juce::Component* findLayoutChild (const juce::String& name);

    DMAssetArchive& getAssetArchive() noexcept { return assets; }
    DMBackground& getBackground() noexcept { return background; }
    DMDialog& getDialog() noexcept { return dialog; }
    DMTooltip& getTooltip() noexcept { return tooltip; }
    DMTabButtons& getEnvelopeTabs() noexcept { return envelopeTabs; }
    juce::Label& getModelNameLabel() noexcept { return modelNameLabel; }
    DMImageComponent& getUnsavedBadge() noexcept { return unsavedBadge; }
    /** The output meter's two levels as the timer left them (0 left, 1 right). */
    float getOutputMeterLevel (int channel) noexcept
    {
        auto& meter = outputSection.getMeter();
        return (channel & 1) == 0 ? meter.levelLeft : meter.levelRight;
    }
    SimpleXYPad& getSoundModelPad() noexcept { return soundModelPad; }
    PresetManagerController& getPresetController() noexcept { return presets.getController(); }
    ReverbPopup& getReverbPopup() noexcept { return reverbPopup; }
    DelayPopup& getDelayPopup() noexcept { return delayPopup; }
    EQPopup& getEqPopup() noexcept { return eqPopup; }
    VoiceSettingsPopup& getVoiceSettingsPopup() noexcept { return voiceSettingsPopup; }
    ControllerSettingsPopup& getControllerSettingsPopup() noexcept { return controllerSettingsPopup; }

private:
    //==============================================================================================
    // construction, in the window's order
    void buildDialog();
    void loadBackgroundImages();
    void buildLoadModelButton();
    void buildSoundModelPad();
    void buildEnvelopePages();
    void buildPitchPageControls();
    void buildFilterPageControls();
    void buildDepthPageControls();
    void buildEditModes();
    void buildEnvelopeTabs();
    void buildModulationMatrix();
    void buildLayerSwitches();
    void buildSettingsButtons();
    void buildModelNameLabel();
    void buildModelEditorPage();
    void buildModelEditorButtonAndBadge();
    void buildOutputSection();
    void buildEffectStrip (DMButton& editButton, DMSwitchButton& powerSwitch, MarluneSlider& sendSlider,
                           SignalIndicator& indicator, MarlunePopup& popup, int sendParameter, bool isOff);
    void buildEqualiser();
    void openModelEditorPageStoredInProcessor();
    void offerAnalysisOfAClosedWindow();

    juce::Image image (const char* name);
    struct PageKnob
    {
        MarluneKnob& knob;
        const char* label;
        int index;
    };
    /** Makes the knobs of a page's own controls, in the given order, in the page's colour. */
    void addPageKnobs (ADSREnvelopeContainer& page, std::initializer_list<PageKnob> knobs, juce::Colour colour);
    /** Adds a label picture to a page. */
    void addLabelImage (DMImageComponent&, ADSREnvelopeContainer& page, const char* name);
    /** The bounds the layout table gives a child. */
    juce::Rectangle<int> placeOf (const juce::Component& child);
    void showPopup (MarlunePopup&);
    void openModelFileBrowser();
    void openModelEditorPage();
    void showMissingModelDialog();
    /** Tells the user, until they answer, that a restored project's model was never saved, and what
        plays instead. */
    void showUnsavedModelNotice();
    /** Every view of the model's name follows the processor: the window's label and unsaved badge,
        the model page's label and save button, the model browser's current file. */
    void showModelName();

    //==============================================================================================
    // what the refresh and the timer feed to the views of other work, one hook per step
    void refreshPresetBar();
    void refreshModulationMatrix();
    void refreshEnvelopeEditors();
    void refreshLayerSwitches();
    void resetModelEditorPage();
    void clearModelEditorHistory();
    void pointModelBrowserAtCurrentModel();
    void updateDelaySyncButton();
    void pollPopupViews();
    void setIndicatorLevels (float delayLevel, float reverbLevel);
    void feedModelEditorPage (int markerCount);
    void feedSoundModelPad (int markerCount);
    void updateEditModes();
    void repaintEqCurve();
    void renderSoundModelPad();

    //==============================================================================================
    // timer steps
    /** One pass over the voices: the frequency and zone-curve value of each voice whose gain
        envelope runs, into the synthesiser's scratch arrays, pair by pair. Returns their count. */
    int collectSoundingVoices();
    /** Every host-parameter widget takes its parameter's value, in the window or not. */
    void refreshParameterWidgets();
    /** The positions of one envelope of the voices a page marks, into the position scratch array. */
    int collectEnvelopePositions (float (SynthesiserVoiceExt::*position)() const noexcept, bool onlyGainActive);
    void showEnvelopePositions();
    void updateOutputMeter();
    void updateEffectIndicators();

    //==============================================================================================
    // members, in the order the window builds them
    DMAssetArchive assets;
    // the preset bar and browser, built first on the archive's preset pictures
    MarluneEditorPresets presets;
    DMBackground background;
    DMButton loadModelButton;
    MarluneKnob outputKnob;
    MainVolume outputSection;
    juce::Label modelNameLabel;
    DMTabButtons envelopeTabs;
    ADSREnvelopeContainer pitchPage, gainPage, filterPage, depthPage;
    DMImageComponent unsavedBadge;
    MatrixView modulationMatrix;
    SimpleXYPad soundModelPad;
    VoicesSwitches layerSwitches;
    DMButton voiceSettingsButton, controllerSettingsButton;
    SampleEditView modelEditorPage;
    DMButton modelEditorButton;
    DMButton reverbEditButton;
    DMSwitchButton reverbPowerSwitch;
    MarluneSlider reverbSendSlider;
    DMButton delayEditButton;
    DMSwitchButton delayPowerSwitch;
    MarluneSlider delaySendSlider;
    DMSwitchButton eqPowerSwitch;
    FilterResponseView eqCurve;
    EditModes editModes;
    DMDialog dialog;
    std::vector<DMDialog::Option> locateOptions, continueOptions, deleteOptions;
    ModelFileBrowser modelFileBrowser;
    juce::Image mainImage, veltoraLogo, dunmarLogo, delayPlate, reverbPlate;

    DMImageComponent pitchLfoLabel;
    MarluneKnob pitchLfoFrequency, pitchLfoAmount, pitchLfoAttack;
    DMImageComponent filterLabel;
    MarluneKnob filterFrequency, filterResonance, filterDrive;
    DMCheckbox filterSwitch;
    DMImageComponent depthLfoLabel, sampleAndHoldLabel, depthLine;
    MarluneKnob depthLfoAmount, depthLfoFrequency, depthLfoAttack, sampleAndHoldAmount, sampleAndHoldFrequency,
        sampleAndHoldSmoothing, sampleAndHoldRandom;
    DMCheckbox sampleAndHoldSwitch;

    SignalIndicator delayIndicator, reverbIndicator;
    DMTooltip tooltip;
    VoiceSettingsPopup voiceSettingsPopup;
    ReverbPopup reverbPopup;
    DelayPopup delayPopup;
    EQPopup eqPopup;
    ControllerSettingsPopup controllerSettingsPopup;
    MarluneAudioProcessor& marluneProcessor;

    /** The output section's place, computed from the width of the first layout and then kept. */
    int outputSectionOffset = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarluneAudioProcessorEditor)
};
