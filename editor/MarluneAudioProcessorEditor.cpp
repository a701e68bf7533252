/*
 * Builds the plug-in window from an asset archive, places every control from one layout table, and
 * keeps the views in step with the processor. The constructor runs its build steps and refreshes
 * once by calling the change callback with a null source; it then listens for change messages and
 * starts a 60 Hz timer. Each change message updates dialogs, pop-ups, switches, envelope pages and
 * the model editor. Each tick copies voice data into scratch arrays on the synthesiser for the
 * pads and envelope pages. resized applies the layout table to the window's own children, and
 * placeOf reads it for controls on the envelope pages.
 */
#include "editor/MarluneAudioProcessorEditor.h"

#include "engine/params/ParameterTable.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "engine/storage/AppDataFolder.h"
#include "engine/storage/PathPieces.h"
#include "engine/synth/SynthesiserVoiceExt.h"

#include <tuple>

namespace
{
    namespace P = veltora::ParameterTable;

    const juce::Colour labelTextColour { 0xffcce2f4 };
    // The pitch, filter and depth colours tint their pages' knobs through addPageKnobs.
    const juce::Colour pitchColour { 0xff5269a6 }, filterColour { 0xff994a89 }, depthColour { 0xffb16b32 },
        gainColour { 0xff5b8e9e };
    // plateColour and pageFillColour back both the shared dialog and the model editor page.
    const juce::Colour plateColour { 0x7f000000 }, pageFillColour { 0xff202020 }, popupPlateColour { 0xb0000000 };

    /** The archive sits in the product folder of the processor's own data root. */
    juce::String findAssetArchive (const MarluneAudioProcessor& processor)
    {
        const auto& folders = processor.getAppDataFolder();
        // Two parent steps lead from the processor's base folder to its data root, where
        // findInstalledFile looks for the archive under the product name.
        const auto dataRoot = folders.getBaseFolder().getParentDirectory().getParentDirectory();
        return veltora::AppDataFolder::findInstalledFile (dataRoot, folders.getProductName(), "appdata/Assets.dma")
            .getFullPathName();
    }
} // namespace

MarluneAudioProcessorEditor::MarluneAudioProcessorEditor (MarluneAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      assets (findAssetArchive (p)),
      presets (p, *this, &assets),
      modelEditorPage (&assets),
      modelFileBrowser (&assets),
      marluneProcessor (p)
{
    // The steps rely on this order: the envelope pages are set up before buildEnvelopeTabs adds
    // them as tabs, and layerSwitches is set up before buildSettingsButtons hands it to the
    // voice-settings pop-up.
    buildDialog();
    loadBackgroundImages();
    buildLoadModelButton();
    buildSoundModelPad();
    buildEnvelopePages();
    buildEditModes();
    buildEnvelopeTabs();
    buildModulationMatrix();
    buildLayerSwitches();
    buildSettingsButtons();
    buildModelNameLabel();
    buildModelEditorPage();
    buildModelEditorButtonAndBadge();
    buildOutputSection();
    // Reverb and delay are built by one function, and each power switch starts on unless the
    // processor reports that effect off.
    buildEffectStrip (reverbEditButton, reverbPowerSwitch, reverbSendSlider, reverbIndicator, reverbPopup,
                      P::reverbSend, marluneProcessor.isReverbOff());
    buildEffectStrip (delayEditButton, delayPowerSwitch, delaySendSlider, delayIndicator, delayPopup, P::delaySend,
                      marluneProcessor.isDelayOff());
    buildEqualiser();
    applyTooltipStyle (tooltip, &assets);
    // The model-name label also follows a name change that the preset system reports.
    presets.onModelNameChanged = [this]
    { modelNameLabel.setText (marluneProcessor.getModelDisplayName(), juce::dontSendNotification); };
    presets.getController().showCurrentPreset();
    addAndMakeVisible (presets.getController().getPresetBar());

    // setSize runs resized at the new size. That first layout fixes outputSectionOffset from this
    // width and places each of the window's children.
    setSize (editorWidth, editorHeight);

    // With a null source this is the opening refresh. It skips dismissing the model editor's
    // questions and resetting the page, which only a real change message does, and it runs before
    // the editor is registered as a listener.
    changeListenerCallback (nullptr);
    marluneProcessor.addChangeListener (this);
    // a model or state load after this window closed must not reach it: the destructor clears it
    marluneProcessor.onSoundModelChanged = [this] { soundModelChanged(); };

    modelEditorPage.selectBucket (nullptr);
    // The badge starts from the processor's unsaved-changes flag, and showModelName keeps it
    // current afterwards.
    unsavedBadge.setVisible (marluneProcessor.modelHasUnsavedChanges);
    startTimerHz (60);
    // Reopens the model editor as the processor stored it, so a window closed on that page opens
    // on it again.
    openModelEditorPageStoredInProcessor();
    offerAnalysisOfAClosedWindow();
}

MarluneAudioProcessorEditor::~MarluneAudioProcessorEditor()
{
    // The timer stops and the model callback is cleared before anything else, so neither a tick
    // nor a model change reaches members that are being destroyed.
    stopTimer();
    marluneProcessor.onSoundModelChanged = nullptr;
    marluneProcessor.removeChangeListener (this);
    // every chooser and message box opened for this window goes with it, unanswered
    if (auto* dialogs = marluneProcessor.getFileDialogs())
        dialogs->closeAll();
}

//==================================================================================================
// construction

juce::Image MarluneAudioProcessorEditor::image (const char* name)
{
    return DMAssetArchive::loadImage (&assets, name);
}

void MarluneAudioProcessorEditor::buildDialog()
{
    // One dialog serves both the missing-model question and the unsaved-model notice, drawn over
    // the same colours as the model editor page.
    dialog.setup (this, {}, nullptr, plateColour, pageFillColour);
    dialog.setPlateEnabled (true);
    dialog.setIgnoresBackdropClicks();

    // The first number of each option is the result passed to the dialog's callback:
    // showMissingModelDialog treats 0 as Locate and anything else as Cancel.
    locateOptions = { { 0, "Locate", 0 }, { 1, "Cancel", 1 } };
    continueOptions = { { 0, "Continue", 0 }, { 1, "Cancel", 1 } };
    deleteOptions = { { 0, "Delete", 0 }, { 1, "Cancel", 1 } };
}

void MarluneAudioProcessorEditor::loadBackgroundImages()
{
    mainImage = image ("bg_main.png");
    veltoraLogo = image ("logo_veltora.png");
    dunmarLogo = image ("logo_dunmar.png");
    delayPlate = image ("bg_delay.png");
    reverbPlate = image ("bg_reverb.png");
    background.setDelegate (this);
}

void MarluneAudioProcessorEditor::buildLoadModelButton()
{
    loadModelButton.setup (image ("btn_load-model_default.png"), 107.0f, 24.0f, image ("btn_load-model_click.png"));
    addAndMakeVisible (loadModelButton);

    // The qualified call runs the MarlunePopup part's setup first. The browser's own setup follows
    // once its product folder is set.
    modelFileBrowser.MarlunePopup::setup (this, nullptr, &assets, nullptr, nullptr, nullptr);
    modelFileBrowser.setProductFolder (marluneProcessor.getAppDataFolder().getBaseFolder());
    modelFileBrowser.setup (this, false);
    loadModelButton.onClick = [this] (DMButton*) { openModelFileBrowser(); };
}

void MarluneAudioProcessorEditor::buildSoundModelPad()
{
    soundModelPad.setOverlayImage (image ("bg_synthcornershadows.png"));
    addAndMakeVisible (soundModelPad);
    soundModelPad.setup (&marluneProcessor.getAudioModel(), &assets);
}

void MarluneAudioProcessorEditor::buildEnvelopePages()
{
    // Each page keeps free at its right the room its own controls take; the tab index of a page is
    // its envelope type. Each page's own controls follow it.
    auto& synth = marluneProcessor.getSynth();
    // The first argument is the envelope type, which is also the tab index (gain 0, depth 1, pitch
    // 2, filter 3). The filter page passes -1 where the other pages pass a strength parameter.
    pitchPage.setup (2, 37.0f, &assets, &synth.getPitchEnvelope(), this,
                     { P::pitchAttack, P::pitchDecay, P::pitchLoop, P::pitchRelease },
                     { P::pitchVelAttack, P::pitchVelDecay, P::pitchVelLoop, P::pitchVelRelease }, P::pitchStrength,
                     true, &editModes, false);
    buildPitchPageControls();
    gainPage.setup (0, 0.0f, &assets, &synth.getGainEnvelope(), this,
                    { P::gainAttack, P::gainDecay, P::gainLoopTime, P::gainRelease },
                    { P::gainVelAttack, P::gainVelDecay, P::gainVelLoop, P::gainVelRelease }, P::gainStrength, false,
                    &editModes, true);
    filterPage.setup (3, 47.0f, &assets, &synth.getFilterEnvelope(), this,
                      { P::filterEnvAttack, P::filterEnvDecay, P::filterEnvLoop, P::filterEnvRelease },
                      { P::filterEnvVelAttack, P::filterEnvVelDecay, P::filterEnvVelLoop, P::filterEnvVelRelease }, -1,
                      false, &editModes, false);
    buildFilterPageControls();
    depthPage.setup (1, 70.0f, &assets, &synth.getDepthEnvelope(), this,
                     { P::depthAttack, P::depthDecay, P::depthLoop, P::depthRelease },
                     { P::depthVelAttack, P::depthVelDecay, P::depthVelLoop, P::depthVelRelease }, P::depthStrength,
                     false, &editModes, false);
    buildDepthPageControls();
}

// Finds a control's row by its address in getLayout, which builds the whole table again on each
// call. A control with no row stops debug builds at the assertion and gets an empty rectangle.
juce::Rectangle<int> MarluneAudioProcessorEditor::placeOf (const juce::Component& c)
{
    for (const auto& row : getLayout())
        if (row.child == &c)
            return row.bounds;
    jassertfalse;
    return {};
}

void MarluneAudioProcessorEditor::addLabelImage (DMImageComponent& label, ADSREnvelopeContainer& page, const char* name)
{
    label.setImage (image (name));
    // A label takes the bounds of its getLayout row, whose parent is the page it is added to.
    page.addControl (label, placeOf (label));
}

void MarluneAudioProcessorEditor::addPageKnobs (ADSREnvelopeContainer& page, std::initializer_list<PageKnob> knobs,
                                                juce::Colour colour)
{
    // Every page knob gets a label offset of 10 and the page's colour for both colour arguments;
    // the output knob is given other values.
    for (const auto& k : knobs)
    {
        setupKnob (k.knob, k.index, k.label, colour, colour, 10.0f);
        page.addControl (k.knob, placeOf (k.knob));
    }
}

void MarluneAudioProcessorEditor::buildPitchPageControls()
{
    addLabelImage (pitchLfoLabel, pitchPage, "lbl_env_pitch_lfo.png");
    addPageKnobs (pitchPage,
                  { { pitchLfoFrequency, "Freq", P::lfoPitchFrequency },
                    { pitchLfoAmount, "Amount", P::lfoPitchAmount },
                    { pitchLfoAttack, "Attack", P::lfoPitchAttack } },
                  pitchColour);
}

void MarluneAudioProcessorEditor::buildFilterPageControls()
{
    filterSwitch.setup (P::filterEnabled, this, image ("btn_env_filter_active.png"), image ("btn_env_filter_default.png"),
                        image ("btn_env_filter_click.png"));
    filterPage.addControl (filterSwitch, placeOf (filterSwitch));
    addLabelImage (filterLabel, filterPage, "lbl_env_filter.png");
    addPageKnobs (filterPage,
                  { { filterFrequency, "Freq", P::filterFrequency },
                    { filterResonance, "Reso", P::filterResonance },
                    { filterDrive, "Drive", P::filterDrive } },
                  filterColour);
}

void MarluneAudioProcessorEditor::buildDepthPageControls()
{
    addLabelImage (depthLfoLabel, depthPage, "lbl_env_depth_lfo.png");
    addLabelImage (sampleAndHoldLabel, depthPage, "lbl_env_depth_s-h.png");
    addLabelImage (depthLine, depthPage, "line_env_depth.png");
    addPageKnobs (depthPage,
                  { { depthLfoAmount, "Amount", P::lfoDepthAmount },
                    { depthLfoFrequency, "Freq", P::lfoDepthFrequency },
                    { depthLfoAttack, "Attack", P::lfoDepthAttack },
                    { sampleAndHoldAmount, "Amount", P::snhAmount },
                    { sampleAndHoldFrequency, "Freq", P::snhFrequency },
                    { sampleAndHoldSmoothing, "Smooth", P::snhSmoothing },
                    { sampleAndHoldRandom, "Random", P::snhTimeRandom } },
                  depthColour);
    sampleAndHoldSwitch.setup (P::snhEnabled, this, image ("btn_env_depth_active.png"),
                               image ("btn_env_depth_default.png"), image ("btn_env_depth_click.png"));
    depthPage.addControl (sampleAndHoldSwitch, placeOf (sampleAndHoldSwitch));
}

void MarluneAudioProcessorEditor::buildEditModes()
{
    editModes.setup (&assets, &marluneProcessor.getSynth(), true);
    addAndMakeVisible (editModes);
}

void MarluneAudioProcessorEditor::buildEnvelopeTabs()
{
    // tab i shows the page of envelope type i
    const struct { const char* name; ADSREnvelopeContainer& page; } tabs[] = {
        { "gain", gainPage }, { "depth", depthPage }, { "pitch", pitchPage }, { "filter", filterPage },
    };
    envelopeTabs.setup (this, this);
    for (const auto& t : tabs)
    {
        const juce::String prefix = juce::String ("tab_") + t.name;
        auto button = std::make_unique<DMTabButtons::RadioButton>();
        // The gain tab, for example, loads tab_gain_default.png, tab_gain_active.png and
        // tab_gain_click.png.
        button->setup (image ((prefix + "_default.png").toRawUTF8()), image ((prefix + "_active.png").toRawUTF8()),
                       image ((prefix + "_click.png").toRawUTF8()), nullptr, 0);
        envelopeTabs.addTab (std::move (button), 96.0f, 38.0f, 5.0f, &t.page);
    }
    // The last chosen tab comes back from the synthesiser's selectedEnvelopeTab, which tabSelected
    // writes.
    envelopeTabs.selectTab (marluneProcessor.getSynth().selectedEnvelopeTab.load());
    addAndMakeVisible (envelopeTabs);
}

void MarluneAudioProcessorEditor::buildModulationMatrix()
{
    auto& synth = marluneProcessor.getSynth();
    modulationMatrix.setup (&synth.getModulationMatrix(), &synth.getLfoModulationMatrix(), &assets);
    addAndMakeVisible (modulationMatrix);
}

void MarluneAudioProcessorEditor::buildLayerSwitches()
{
    layerSwitches.setup (&assets, &marluneProcessor.getSynth());
    addAndMakeVisible (layerSwitches);
}

void MarluneAudioProcessorEditor::buildSettingsButtons()
{
    voiceSettingsButton.setup (image ("btn_voice-settings_default.png"), 100.0f, 24.0f,
                               image ("btn_voice-settings_click.png"));
    addAndMakeVisible (voiceSettingsButton);
    // Only the voice-settings pop-up is handed the layer switches; the controller-settings pop-up
    // gets null in that place.
    voiceSettingsPopup.setup (this, nullptr, &assets, &marluneProcessor, this, &layerSwitches);
    voiceSettingsButton.onClick = [this] (DMButton*) { showPopup (voiceSettingsPopup); };

    controllerSettingsPopup.setup (this, nullptr, &assets, &marluneProcessor, this, nullptr);
    controllerSettingsButton.setup (image ("btn_controller-settings_default.png"), 130.0f, 24.0f,
                                    image ("btn_controller-settings_click.png"));
    addAndMakeVisible (controllerSettingsButton);
    controllerSettingsButton.onClick = [this] (DMButton*) { showPopup (controllerSettingsPopup); };
}

void MarluneAudioProcessorEditor::buildModelNameLabel()
{
    modelNameLabel.setFont (DMAssetArchive::makeArchiveFont (&assets, "Sofia-Pro-Bold.ttf", 14.0f, 0.06f));
    modelNameLabel.setColour (juce::Label::textColourId, labelTextColour);
    modelNameLabel.setText (marluneProcessor.getModelDisplayName(), juce::dontSendNotification);
    addAndMakeVisible (modelNameLabel);
}

void MarluneAudioProcessorEditor::buildModelEditorPage()
{
    modelEditorPage.DMPopupView::setup (this, {}, this, plateColour, pageFillColour);
    modelEditorPage.setPlateEnabled (true);
    modelEditorPage.setupCurveEditor (&assets, &marluneProcessor.getSynth());
    modelEditorPage.setup (&marluneProcessor.getAudioModel(), &marluneProcessor.getPreviewOscillator(), this);
}

void MarluneAudioProcessorEditor::buildModelEditorButtonAndBadge()
{
    modelEditorButton.setup (image ("btn_editor_default.png"), 76.0f, 24.0f, image ("btn_editor_click.png"));
    modelEditorButton.onClick = [this] (DMButton*) { openModelEditorPage(); };
    addAndMakeVisible (modelEditorButton);

    unsavedBadge.setImage (image ("badge_unsaved.png"));
    addAndMakeVisible (unsavedBadge);
}

void MarluneAudioProcessorEditor::buildOutputSection()
{
    // The output knob's label is offset by 5, against 10 for the page knobs.
    setupKnob (outputKnob, P::outputGain, "Output", labelTextColour, juce::Colour (0xff3171b3), 5.0f);
    // The knob stays the editor's member but becomes a child of the output section. Its getLayout
    // row names the section as its parent, so the editor's resized leaves it to the section's own
    // resized.
    outputSection.setup (&assets, &outputKnob);
    addAndMakeVisible (outputSection);
}

void MarluneAudioProcessorEditor::buildEffectStrip (DMButton& editButton, DMSwitchButton& powerSwitch,
                                                   MarluneSlider& sendSlider, SignalIndicator& indicator,
                                                   MarlunePopup& popup, int sendParameter, bool isOff)
{
    // Each effect pop-up is handed its strip's power switch.
    popup.setup (this, nullptr, &assets, &marluneProcessor, this, &powerSwitch);

    editButton.setup (image ("btn_edit_default.png"), 24.0f, 24.0f, image ("btn_edit_click.png"));
    // The click handler holds a reference to the pop-up, which is a member of the editor just as
    // the button is.
    editButton.onClick = [this, &popup] (DMButton*) { showPopup (popup); };
    addAndMakeVisible (editButton);

    sendSlider.setup (sendParameter, this, image ("fader_handle_default.png"), 20, {}, 0.0f);
    DMTextStyle style (labelTextColour, 23.0f, DMAssetArchive::makeArchiveFont (&assets, "Sofia-Pro-Regular.ttf", 23.0f, 0.06f));
    style.positionCode = 2;
    style.offsetY = -2.0f;
    sendSlider.setLabelStyle (style);
    sendSlider.setLabelText ("Amount");
    addAndMakeVisible (sendSlider);

    addAndMakeVisible (indicator);

    // switchChanged turns each later toggle into setReverbOff or setDelayOff with the negated
    // state.
    powerSwitch.setup (image ("btn_power_on_default.png"), image ("btn_power_off_default.png"), ! isOff, this);
    addAndMakeVisible (powerSwitch);
}

void MarluneAudioProcessorEditor::buildEqualiser()
{
    eqPopup.setup (this, nullptr, &assets, &marluneProcessor, this, &eqPowerSwitch);
    eqPowerSwitch.setup (image ("btn_power_on_default.png"), image ("btn_power_off_default.png"),
                         ! marluneProcessor.isEqOff(), this);
    addAndMakeVisible (eqPowerSwitch);

    eqCurve.setup (&marluneProcessor, image ("bg_eq.png"));
    // A click on the EQ curve opens the equaliser pop-up, since this strip has no edit button.
    eqCurve.onClick = [this] { showPopup (eqPopup); };
    addAndMakeVisible (eqCurve);
}

void MarluneAudioProcessorEditor::openModelEditorPageStoredInProcessor()
{
    // Page 1 opens the model editor, and 2 opens it with the manual import on top; any other value
    // leaves the main page showing. openModelEditorPage stores 1, and popupClosed stores 0.
    const int page = marluneProcessor.getModelEditorPage();
    if (page == 1 || page == 2)
    {
        modelEditorPage.refreshBuckets();
        modelEditorPage.show();
        if (page == 2)
            modelEditorPage.openManualImport();
    }
}

void MarluneAudioProcessorEditor::offerAnalysisOfAClosedWindow()
{
    // an analysis started in a window the host closed: this window waits for it, or offers what it
    // found, as the closed one would have
    if (! marluneProcessor.isAwaitingAnalysis() && ! marluneProcessor.hasAnalysisToOffer())
        return;
    // The page is opened only if it is not already shown, before it takes the analysis over.
    if (! modelEditorPage.isShown())
        openModelEditorPage();
    modelEditorPage.takeOverAnalysis();
}

//==================================================================================================
// layout and painting

std::vector<MarluneAudioProcessorEditor::Placement> MarluneAudioProcessorEditor::getLayout()
{
    const int W = getWidth(), H = getHeight();
    // 839 - 51 - 10 - 15 is 763, and half the offset fixed at the first layout is added to it. A
    // first width of 1017 (offset 178) gives 763 + 89 = 852. Before the first layout the negative
    // offset counts as 0.
    const int outputX = (int) ((float) juce::jmax (0, outputSectionOffset) * 0.5f + 839.0f - 51.0f - 10.0f - 15.0f);
    // a pop-up takes its own content size at its place
    const auto popupAt = [] (const MarlunePopup& popup, int x, int y)
    {
        // A pop-up whose content is 300 by 200, placed at (692, 76), gets the rectangle {692, 76,
        // 300, 200}.
        const auto size = popup.getContentSize();
        return juce::Rectangle<int> (x, y, size.x, size.y);
    };
    juce::Component* const editor = this;

    // Each row holds a name, the control, the component it sits in, and its bounds there. resized
    // applies the rows whose parent is the editor; placeOf reads the others when their controls
    // are added to pages, and findLayoutChild looks rows up by name.
    return {
        { "preset bar", &presets.getController().getPresetBar(), editor, { W - 209, 0, 209, 49 } },
        { "preset browser view", &presets.getController().getView(), editor, { 300, 20, 470, 355 } },
        { "load-model button", &loadModelButton, editor, { 183, 318, 107, 24 } },
        { "envelope tab bar", &envelopeTabs, editor, { 191, 22, 420, 38 } },
        { "pitch page", &pitchPage, editor, { 183, 60, 656, 252 } },
        { "gain page", &gainPage, editor, { 183, 60, 656, 252 } },
        { "filter page", &filterPage, editor, { 183, 60, 656, 252 } },
        { "depth page", &depthPage, editor, { 183, 60, 656, 252 } },
        { "pitch-LFO label", &pitchLfoLabel, &pitchPage, { 616, 12, 22, 10 } },
        { "pitch LFO Amount", &pitchLfoAmount, &pitchPage, { 612, 32, 30, 30 } },
        { "pitch LFO Freq", &pitchLfoFrequency, &pitchPage, { 612, 86, 30, 30 } },
        { "pitch LFO Attack", &pitchLfoAttack, &pitchPage, { 612, 140, 30, 30 } },
        { "filter switch", &filterSwitch, &filterPage, { 617, 8, 24, 24 } },
        { "filter label", &filterLabel, &filterPage, { 614, 28, 31, 25 } },
        { "filter Freq", &filterFrequency, &filterPage, { 614, 61, 30, 30 } },
        { "filter Reso", &filterResonance, &filterPage, { 614, 115, 30, 30 } },
        { "filter Drive", &filterDrive, &filterPage, { 614, 169, 30, 30 } },
        { "depth-LFO label", &depthLfoLabel, &depthPage, { 622, 13, 22, 10 } },
        { "depth LFO Amount", &depthLfoAmount, &depthPage, { 579, 6, 30, 30 } },
        { "depth LFO Freq", &depthLfoFrequency, &depthPage, { 618, 31, 30, 30 } },
        { "depth LFO Attack", &depthLfoAttack, &depthPage, { 579, 55, 30, 30 } },
        { "depth line", &depthLine, &depthPage, { 585, 83, 60, 26 } },
        { "sample-and-hold switch", &sampleAndHoldSwitch, &depthPage, { 621, 89, 24, 24 } },
        { "sample-and-hold label", &sampleAndHoldLabel, &depthPage, { 621, 110, 25, 24 } },
        { "sample-and-hold Amount", &sampleAndHoldAmount, &depthPage, { 579, 114, 30, 30 } },
        { "sample-and-hold Smooth", &sampleAndHoldSmoothing, &depthPage, { 579, 163, 30, 30 } },
        { "sample-and-hold Freq", &sampleAndHoldFrequency, &depthPage, { 618, 139, 30, 30 } },
        { "sample-and-hold Random", &sampleAndHoldRandom, &depthPage, { 618, 188, 30, 30 } },
        { "edit-mode toolbar", &editModes, editor, { 601, 30, 132, 24 } },
        { "sound-model pad", &soundModelPad, editor, { 183, 347, 656, 110 } },
        { "model-editor page", &modelEditorPage, editor, { 0, 0, W, H } },
        { "model-editor button", &modelEditorButton, editor, { 763, 318, 76, 24 } },
        { "model-name label", &modelNameLabel, editor, { 295, 319, 380, 24 } },
        { "unsaved badge", &unsavedBadge, editor, { 693, 323, 62, 14 } },
        { "reverb pop-up", &reverbPopup, editor, popupAt (reverbPopup, 692, 76) },
        { "delay pop-up", &delayPopup, editor, popupAt (delayPopup, 612, 76) },
        { "equaliser pop-up", &eqPopup, editor, popupAt (eqPopup, 400, 90) },
        { "voice-settings pop-up", &voiceSettingsPopup, editor, popupAt (voiceSettingsPopup, 60, 54) },
        { "controller-settings pop-up", &controllerSettingsPopup, editor, popupAt (controllerSettingsPopup, 88, 88) },
        { "reverb power switch", &reverbPowerSwitch, editor, { 982, 74, 24, 24 } },
        { "reverb edit button", &reverbEditButton, editor, { 982, 106, 24, 24 } },
        { "reverb send slider", &reverbSendSlider, editor, { 951, 68, 32, 110 } },
        { "reverb indicator", &reverbIndicator, editor, { 984, 166, 4, 4 } },
        { "delay power switch", &delayPowerSwitch, editor, { 902, 74, 24, 24 } },
        { "delay edit button", &delayEditButton, editor, { 902, 106, 24, 24 } },
        { "delay send slider", &delaySendSlider, editor, { 871, 68, 32, 110 } },
        { "delay indicator", &delayIndicator, editor, { 904, 166, 4, 4 } },
        { "EQ power switch", &eqPowerSwitch, editor, { 953, 243, 24, 24 } },
        { "EQ curve", &eqCurve, editor, { 855, 209, 96, 73 } },
        { "output section", &outputSection, editor, { outputX, 336, 102, 84 } },
        { "output knob", &outputKnob, &outputSection, { 18, 10, 60, 60 } },
        { "modulation matrix", &modulationMatrix, editor, { 10, 10, 162, 260 } },
        { "voice-settings button", &voiceSettingsButton, editor, { 41, 424, 100, 24 } },
        { "controller-settings button", &controllerSettingsButton, editor, { 26, 290, 130, 24 } },
        { "layer switches", &layerSwitches, editor, { 36, 332, 110, 75 } },
    };
}

juce::Component* MarluneAudioProcessorEditor::findLayoutChild (const juce::String& name)
{
    // The first row whose name matches is returned, and an unknown name gives null.
    for (const auto& row : getLayout())
        if (name == row.name)
            return row.child;
    return nullptr;
}

// outputSectionOffset is set only while it is negative, so it keeps the first layout's value and
// the output section stays put through later width changes. Only rows whose parent is the editor
// are applied here.
void MarluneAudioProcessorEditor::resized()
{
    // the output section keeps the place the first layout gave it
    if (outputSectionOffset < 0)
        outputSectionOffset = getWidth() - 839;

    // the window places its own children; the pages and panels place theirs
    for (const auto& row : getLayout())
        if (row.parent == this)
            row.child->setBounds (row.bounds);

    // The background is rebuilt for the new size after the children are placed.
    background.rebuild (*this, (float) getWidth(), (float) getHeight());
}

void MarluneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // the model editor covers the whole window
    if (modelEditorPage.isShown())
        return;
    background.draw (g, getLocalBounds().toFloat());
}

void MarluneAudioProcessorEditor::paintBackground (juce::Graphics& g, float width, float height)
{
    // An image that is not valid is skipped instead of drawn.
    const auto drawImage = [&g] (const juce::Image& picture, juce::Rectangle<float> area)
    {
        if (picture.isValid())
            g.drawImage (picture, area, juce::RectanglePlacement::stretchToFit);
    };

    drawImage (mainImage, { 0.0f, 0.0f, width, height });
    // The two logos and the version text are placed from the right and bottom edges, while the
    // effect plates sit at fixed positions.
    drawImage (veltoraLogo, { width - 40.0f, 318.0f, 29.0f, 131.0f });
    drawImage (dunmarLogo, { width - 139.0f, height - 16.0f, 40.0f, 8.0f });

    g.setFont (DMAssetArchive::makeArchiveFont (&assets, "Sofia-Pro-Regular.ttf", 10.0f, 0.0f));
    g.setColour (labelTextColour);
    g.drawText ("v1.0.0", juce::Rectangle<float> (width - 42.0f, height - 16.0f, 33.0f, 12.0f),
                juce::Justification::centredTop, true);

    drawImage (delayPlate, { 855.0f, 49.0f, 71.0f, 136.0f });
    drawImage (reverbPlate, { 935.0f, 49.0f, 72.0f, 136.0f });
}

//==================================================================================================
// callbacks of the views

void MarluneAudioProcessorEditor::tabSelected (DMTabButtons*, DMTab* page)
{
    // A null page leaves the stored tab as it was.
    if (page != nullptr)
        marluneProcessor.getSynth().selectedEnvelopeTab.store (page->getTabIndex());
}

void MarluneAudioProcessorEditor::switchChanged (DMSwitchButton* button, bool on)
{
    // A switch that is on means its effect is not off, hence the negation; any other switch
    // changes nothing here.
    if (button == &reverbPowerSwitch)
        marluneProcessor.setReverbOff (! on);
    else if (button == &delayPowerSwitch)
        marluneProcessor.setDelayOff (! on);
    else if (button == &eqPowerSwitch)
        marluneProcessor.setEqOff (! on);
}

void MarluneAudioProcessorEditor::itemSelected (DMList* list, DMListItem* item)
{
    // The list index becomes the reverb character, and a non-null list is closed even when no item
    // came with it.
    if (item != nullptr)
        marluneProcessor.setReverbCharacter (item->getListIndex());
    if (list != nullptr)
        list->close();
}

void MarluneAudioProcessorEditor::popupClosed (DMPopupView* popup)
{
    // Only the model editor's closing is handled. It stores page 0, re-renders the main pad and
    // repaints the window, whose paint skipped the background while the page was shown.
    if (popup != &modelEditorPage)
        return;

    // until the model editor reports its own closing, its closing is the return to the main page
    marluneProcessor.setModelEditorPage (0);
    renderSoundModelPad();
    repaint();
}

void MarluneAudioProcessorEditor::showPopup (MarlunePopup& popup)
{
    popup.show();
}

void MarluneAudioProcessorEditor::openModelFileBrowser()
{
    // The browser gets the same bounds each time it opens, and it shows factory models when the
    // current model is a factory one.
    modelFileBrowser.setBounds (57, 58, 450, 310);
    modelFileBrowser.showFactoryModels (marluneProcessor.getModelLocationType() == MarluneAudioProcessor::factoryModel);
    modelFileBrowser.show();
    // The current model is marked once the browser is shown.
    pointModelBrowserAtCurrentModel();
}

void MarluneAudioProcessorEditor::openModelEditorPage()
{
    // The buckets are rebuilt and the name updated before the page shows. Storing 1 lets a
    // reopened window come back to this page.
    modelEditorPage.getBucketsManager().rebuild();
    modelEditorPage.updateModelName();
    marluneProcessor.setModelEditorPage (1);
    modelEditorPage.show();
}

//==================================================================================================
// following the processor

void MarluneAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // dismissed, not only closed: a later show must not find this one's buttons and callback
    if (dialog.isShown())
        dialog.dismiss();
    // a state a host restored on its own thread could close no question about the model it replaced
    marluneProcessor.closeOutdatedModelQuestions();
    // The pad is re-rendered only when the processor reports a model replacement not yet shown.
    if (marluneProcessor.takeModelReplacedUnseen())
        renderSoundModelPad();

    refreshPresetBar();
    refreshModulationMatrix();

    // Every pop-up is updated, whether it is open or not.
    for (auto* popup : std::initializer_list<MarlunePopup*> { &reverbPopup, &delayPopup, &eqPopup, &voiceSettingsPopup,
                                                              &controllerSettingsPopup })
        popup->updateFromProcessor();

    refreshEnvelopeEditors();

    // Each power switch is set from the processor's state, so a state loaded by the host shows
    // here.
    const struct { DMSwitchButton& button; bool off; } switches[] = {
        { reverbPowerSwitch, marluneProcessor.isReverbOff() },
        { delayPowerSwitch, marluneProcessor.isDelayOff() },
        { eqPowerSwitch, marluneProcessor.isEqOff() },
    };
    for (const auto& s : switches)
    {
        s.button.setOn (! s.off);
        s.button.repaint();
    }

    // Parameter widgets are also updated on every tick; doing it here shows a restored state at
    // once.
    refreshParameterWidgets();
    refreshLayerSwitches();

    // While the model is missing, every refresh asks to locate it. Otherwise a real change message
    // resets the model editor, and the unsaved-model notice shows for as long as the processor has
    // one.
    if (marluneProcessor.isModelMissing())
    {
        // the page's questions were about the model the state replaced
        if (source != nullptr)
            modelEditorPage.dismissModelQuestions();
        showMissingModelDialog();
    }
    else
    {
        if (source != nullptr)
            resetModelEditorPage();
        if (marluneProcessor.hasUnsavedModelNotice())
            showUnsavedModelNotice();
    }

    // The model editor's undo history is cleared on every refresh, the opening one included, after
    // the page has been reset or its questions dismissed.
    clearModelEditorHistory();
    showModelName();
}

void MarluneAudioProcessorEditor::showModelName()
{
    // The name, the badge, the editor page's name and the browser's marker are all updated from
    // the processor together.
    modelNameLabel.setText (marluneProcessor.getModelDisplayName(), juce::dontSendNotification);
    unsavedBadge.setVisible (marluneProcessor.modelHasUnsavedChanges);
    modelEditorPage.updateModelName();
    pointModelBrowserAtCurrentModel();
}

void MarluneAudioProcessorEditor::showUnsavedModelNotice()
{
    // shown again by every refresh (a window opened before the restore's own change message
    // arrives) until the user has read it
    juce::Component::SafePointer<MarluneAudioProcessorEditor> safeThis (this);
    // The SafePointer makes the callback do nothing once the window is gone. Only the OK press
    // acknowledges the notice, so each refresh shows it again until then.
    dialog.show (unsavedModelTitle, "This project's __Audio Model__ was never saved to a file. "
                                        + marluneProcessor.getModelDisplayName() + " plays in its place.",
                 { { 0, "OK", 0 } }, [safeThis] (int) {
                     if (safeThis != nullptr)
                         safeThis->marluneProcessor.acknowledgeUnsavedModelNotice();
                 });
}

void MarluneAudioProcessorEditor::showMissingModelDialog()
{
    auto missing = marluneProcessor.getMissingModelName();
    auto playing = marluneProcessor.getModelDisplayName();
    // a copy of the same name from another folder plays: the folders tell the two files apart
    const auto playingFile = marluneProcessor.resolveModelPath (marluneProcessor.getModelPath(),
                                                                marluneProcessor.getModelLocationType());
    // The names are compared ignoring case. When they match and the playing model has a file,
    // distinctEnds replaces both with those ends of the two full paths that differ.
    if (marluneProcessor.modelHasFile && playingFile != juce::File() && missing.equalsIgnoreCase (playing))
        std::tie (missing, playing) = veltora::PathPieces::distinctEnds (marluneProcessor.getMissingModelPath(),
                                                                         playingFile.getFullPathName());

    juce::Component::SafePointer<MarluneAudioProcessorEditor> safeThis (this);
    dialog.show ("**Missing File**", "Can't find __Audio Model__ file " + missing + ". " + playing + " plays in its place.",
                 locateOptions, [safeThis] (int result)
    {
        // Cancel, or a window already gone, stops here; only Locate (0) goes on to the processor's
        // search.
        if (result != 0 || safeThis == nullptr)
            return;
        // The inner callback checks safeThis again, because the window may have closed while the
        // file was being located.
        safeThis->marluneProcessor.locateMissingModel ([safeThis] (bool located)
        {
            // the located file's name replaces the missing one's at once, not at the next refresh
            if (located && safeThis != nullptr)
                safeThis->showModelName();
        });
    });
}

void MarluneAudioProcessorEditor::soundModelChanged()
{
    // Reached through onSoundModelChanged. The pad is re-rendered, the model editor reset, the
    // name shown and the undo history cleared, in that order.
    renderSoundModelPad();
    resetModelEditorPage();
    showModelName();
    clearModelEditorHistory();
}

//==================================================================================================
// the 60 Hz timer

void MarluneAudioProcessorEditor::timerCallback()
{
    // Voices are collected once per tick, so whichever pad is fed gets arrays and a count that
    // agree.
    const int soundingVoices = collectSoundingVoices();
    refreshParameterWidgets();
    updateDelaySyncButton();
    pollPopupViews();
    updateOutputMeter();
    updateEffectIndicators();

    // While the model editor covers the window, only the editor is fed. The main page's pad,
    // envelope positions, edit modes and EQ curve wait until it closes.
    if (modelEditorPage.isShown())
    {
        feedModelEditorPage (soundingVoices);
        return;
    }

    showEnvelopePositions();
    feedSoundModelPad (soundingVoices);
    updateEditModes();
    repaintEqCurve();
}

void MarluneAudioProcessorEditor::refreshParameterWidgets()
{
    // Updates the widgets in the window's own tree.
    DMParameterComponent::updateTree (*this);

    // The envelope pages of the other tabs and the closed pop-ups are outside the window: their
    // widgets must not wait for their page to come up before they show the present values.
    for (auto* page : std::initializer_list<juce::Component*> { &pitchPage, &gainPage, &filterPage, &depthPage,
                                                                &reverbPopup, &delayPopup, &eqPopup,
                                                                &voiceSettingsPopup, &controllerSettingsPopup })
        if (page->getParentComponent() == nullptr)
            DMParameterComponent::updateTree (*page);
}

int MarluneAudioProcessorEditor::collectSoundingVoices()
{
    // Each voice is asked once whether its gain envelope runs, so every frequency is paired with the
    // zone-curve value of the same voice even when a voice starts or stops meanwhile. The
    // synthesiser's lock is held only while a voice is fetched (getVoice takes it).
    auto& synth = marluneProcessor.getSynth();
    int count = 0;
    // At most numVoiceSlots voices are taken, which is the size of the scratch arrays; further
    // sounding voices are left off the pads.
    for (int i = 0; i < synth.getNumVoices() && count < MarluneSynth::numVoiceSlots; ++i)
    {
        const auto* voice = dynamic_cast<const SynthesiserVoiceExt*> (synth.getVoice (i));
        if (voice == nullptr || ! voice->isGainEnvelopeActive())
            continue;
        // Entries 0 to count - 1 are written, and the rest keep earlier ticks' values, so readers
        // take only the first count entries.
        synth.timerVoiceFrequencies[count] = voice->getCurrentFrequency();
        synth.timerVoiceCurveValues[count] = voice->getZoneCurveValue();
        ++count;
    }
    return count;
}

// The member-function pointer reads the position of the page's own envelope from each chosen
// voice.
int MarluneAudioProcessorEditor::collectEnvelopePositions (float (SynthesiserVoiceExt::*position)() const noexcept,
                                                          bool onlyGainActive)
{
    auto& synth = marluneProcessor.getSynth();
    int count = 0;
    for (int i = 0; i < synth.getNumVoices() && count < MarluneSynth::numVoiceSlots; ++i)
    {
        const auto* voice = dynamic_cast<const SynthesiserVoiceExt*> (synth.getVoice (i));
        if (voice == nullptr)
            continue;
        // With onlyGainActive set, voices whose gain envelope runs are taken; otherwise voices
        // that report playing channel 1 are taken.
        const bool marked = onlyGainActive ? voice->isGainEnvelopeActive() : voice->isPlayingChannel (1);
        if (marked)
            synth.timerVoicePositions[count++] = (voice->*position)();
    }
    return count;
}

void MarluneAudioProcessorEditor::showEnvelopePositions()
{
    // The pitch page marks every voice still sounding; the others the voices that hold a note.
    // One scratch array serves the four pages in turn: each page copies what it is given.
    const struct { ADSREnvelopeContainer& page; float (SynthesiserVoiceExt::*position)() const noexcept; bool onlyGainActive; }
        pages[] = {
            { pitchPage, &SynthesiserVoiceExt::getPitchEnvelopePosition, true },
            { gainPage, &SynthesiserVoiceExt::getGainEnvelopePosition, false },
            { filterPage, &SynthesiserVoiceExt::getFilterEnvelopePosition, false },
            { depthPage, &SynthesiserVoiceExt::getDepthEnvelopePosition, false },
        };
    auto& positions = marluneProcessor.getSynth().timerVoicePositions;
    for (const auto& p : pages)
        p.page.setPlayingPositions (positions, collectEnvelopePositions (p.position, p.onlyGainActive));
}

void MarluneAudioProcessorEditor::updateOutputMeter()
{
    // Each meter is read and cleared, so a tick gets the peak since the previous tick.
    const float left = marluneProcessor.readAndClearMeter (MarluneAudioProcessor::outputLeft);
    const float right = marluneProcessor.readAndClearMeter (MarluneAudioProcessor::outputRight);
    outputSection.getMeter().takePeaks (left, right);
}

void MarluneAudioProcessorEditor::updateEffectIndicators()
{
    const float delayPeak = marluneProcessor.readAndClearMeter (MarluneAudioProcessor::delayReturn);
    const float reverbPeak = marluneProcessor.readAndClearMeter (MarluneAudioProcessor::reverbReturn);
    // The delay and reverb returns are read in the same way and scaled by their own factors before
    // reaching the indicators.
    setIndicatorLevels (8.0f * delayPeak, 1.1f * reverbPeak);
}

//==================================================================================================
// Hooks: what each refresh and timer step hands to a view that other work brings. Each says what
// it does once its view exists.

void MarluneAudioProcessorEditor::refreshPresetBar()
{
    presets.getController().showCurrentPreset();
}

void MarluneAudioProcessorEditor::refreshModulationMatrix()
{
    modulationMatrix.repaint();
}

void MarluneAudioProcessorEditor::refreshEnvelopeEditors()
{
    for (auto* page : { &pitchPage, &gainPage, &filterPage, &depthPage })
    {
        // Every envelope page's editor is refreshed, whether or not its tab is showing.
        page->getEnvelopeEditor().refresh();
        page->repaint();
    }
}

void MarluneAudioProcessorEditor::refreshLayerSwitches()
{
    layerSwitches.updateFromSynth();
}

void MarluneAudioProcessorEditor::resetModelEditorPage()
{
    modelEditorPage.reset();
}

void MarluneAudioProcessorEditor::clearModelEditorHistory()
{
    modelEditorPage.getUndoManager().clear();
}

void MarluneAudioProcessorEditor::pointModelBrowserAtCurrentModel()
{
    // A model with a file gives the browser its resolved full path, and a model without one gives
    // an empty path.
    modelFileBrowser.setCurrentModelPath (
        marluneProcessor.modelHasFile ? marluneProcessor.resolveModelPath (marluneProcessor.getModelPath(),
                                                                           marluneProcessor.getModelLocationType()).getFullPathName()
                                      : juce::String());
    modelFileBrowser.refresh();
}

// When updateSyncButton returns true, the delay time knob is made active only for sync index 0.
void MarluneAudioProcessorEditor::updateDelaySyncButton()
{
    // host automation of the tempo sync: a synced delay takes its time from the tempo
    if (delayPopup.updateSyncButton())
        delayPopup.timeKnob.setActive (delayPopup.getCurrentSyncIndex() == 0);
}

void MarluneAudioProcessorEditor::pollPopupViews()
{
    // The EQ response view is repainted on every tick, and the controller-settings pop-up's
    // pollLearned runs on every tick too.
    eqPopup.responseView.repaint();
    controllerSettingsPopup.pollLearned();
}

void MarluneAudioProcessorEditor::setIndicatorLevels (float delayLevel, float reverbLevel)
{
    delayIndicator.setLevel (delayLevel);
    reverbIndicator.setLevel (reverbLevel);
}

namespace
{
    /** The sounding voices' dots on a sound-model pad (the main page's or a bucket row's). The pad
        reads the synthesiser's arrays until the next tick rewrites them. */
    void showVoiceDots (SimpleXYPad& pad, MarluneSynth& synth, int markerCount)
    {
        pad.markerFrequencies = synth.timerVoiceFrequencies;
        pad.markerPositions = synth.timerVoiceCurveValues;
        pad.markerCount = markerCount;
    }
} // namespace

void MarluneAudioProcessorEditor::feedModelEditorPage (int markerCount)
{
    // The manual import covers the page: the voice dots and the command key go to what shows, so
    // holding the key auditions there, and letting it go there ends the audition.
    auto& synth = marluneProcessor.getSynth();
    auto& manualImport = modelEditorPage.getManualImport();
    // Only the view on top gets the dots and the key state: the manual import's pad while it is
    // open, and otherwise the page's bucket pad.
    if (manualImport.isOpen())
    {
        showVoiceDots (manualImport.getBucketsManager().getPad(), synth, markerCount);
        manualImport.getBucketsManager().repaint();
        manualImport.getEditorModes().updatePreviewState();
    }
    else
    {
        showVoiceDots (modelEditorPage.getBucketsManager().getPad(), synth, markerCount);
        modelEditorPage.getBucketsManager().repaint();
        modelEditorPage.getBucketEditor().getEditModes().updateModifierState();
    }
    // the page's own switch follows the key as well, so it is right when the manual import closes
    modelEditorPage.getEditorModes().updatePreviewState();
}

void MarluneAudioProcessorEditor::feedSoundModelPad (int markerCount)
{
    // The main pad gets the same arrays and count that the model editor would have been given.
    showVoiceDots (soundModelPad, marluneProcessor.getSynth(), markerCount);
    soundModelPad.repaint();
}

void MarluneAudioProcessorEditor::updateEditModes()
{
    editModes.updateModifierState();
}

void MarluneAudioProcessorEditor::repaintEqCurve()
{
    // The EQ curve is repainted on every tick while the main page shows.
    eqCurve.repaint();
}

void MarluneAudioProcessorEditor::renderSoundModelPad()
{
    // Renders the pad's image again from the current model.
    soundModelPad.updateImage();
}
