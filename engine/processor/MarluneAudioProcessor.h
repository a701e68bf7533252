#pragma once

#include "engine/dsp/FourBandEqualiser.h"
#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/RandomSource.h"
#include "engine/dsp/StereoHighPass.h"
#include "engine/effects/AlgorithmicReverb.h"
#include "engine/effects/StereoDelay.h"
#include "engine/model/AudioModel.h"
#include "engine/operations/ModelOperations.h"
#include "engine/oscillator/WavetableOscillator.h"
#include "engine/params/ParameterTable.h"
#include "engine/presets/PresetLibrary.h"
#include "engine/processor/StateFileDialogs.h"
#include "engine/processor/ProcessingSuspender.h"
#include "engine/synth/MarluneSynth.h"
#include "engine/synth/SynthHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class AsyncAnalyzer;

/** The plug-in's audio processor: owns every part of the instrument and runs the block chain. */
class MarluneAudioProcessor : public juce::AudioProcessor,
                              public juce::ChangeBroadcaster,
                              public veltora::SynthHost
{
public:
    MarluneAudioProcessor();
    /** Uses `dataRoot` (the folder that holds "Dunmarrow") instead of the platform's data folder. */
    explicit MarluneAudioProcessor (const juce::File& dataRoot);
    ~MarluneAudioProcessor() override;

    /** The factory patch of the category "Natural Voices" that a new instance starts with. */
    static constexpr const char* defaultPatchCategory = "Natural Voices";
    static constexpr const char* defaultPatchName = "Init";
    /** The factory model the compiled-in default state names; it holds the compiled-in model. */
    static constexpr const char* defaultModelName = "Init.vemodel";
    /** Absolute model references larger than this are refused. */
    static constexpr juce::int64 maxModelFileSize = 256 * 1024 * 1024;

    const juce::String getName() const override { return "Veltora"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** Hosts list programs by name, and a blank entry fails their checks: the one program is "Default". */
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The normalised value 0..1 of parameter `index`. */
    float getNormalised (int index) const noexcept override { return parameters[index]->getValue(); }
    juce::RangedAudioParameter* getParameterObject (int index) const noexcept { return parameters[index]; }

    float getEffectSampleRate() const noexcept { return sampleRate; }
    float getTempo() const noexcept { return tempo; }

    /** Peak meters: running maxima written by the audio thread, read and cleared by the editor. */
    enum Meter { outputLeft = 0, outputRight, delayReturn, reverbReturn, numMeters };
    float readAndClearMeter (Meter m) noexcept { return meters[m].exchange (0.0f); }
    float getMeter (Meter m) const noexcept { return meters[m].load(); }

    veltora::RandomSource& getRandomSource() noexcept override { return random; }

    MarluneSynth& getSynth() noexcept { return synth; }

    /** Equaliser band settings from the parameters (lane k = band k). */
    veltora::Float4 getEqFrequencies() const noexcept;
    veltora::Float4 getEqGains() const noexcept;
    veltora::Float4 getEqQualities() const noexcept;
    /** Message thread: the equaliser's magnitude at `frequency` for the present settings (product
        in lane 0, the bands' own magnitudes in lanes 1 to 3). Touches nothing the audio thread uses. */
    veltora::Float4 getEqMagnitude (float frequency) const noexcept;
    void setEqOff (bool off) noexcept { equaliser.setOff (off); }
    bool isEqOff() const noexcept { return equaliser.isOff(); }
    const veltora::FourBandEqualiser& getEqualiser() const noexcept { return equaliser; }
    AudioModel& getAudioModel() noexcept { return audioModel; }
    WavetableOscillator& getPreviewOscillator() noexcept { return previewOscillator; }
    /** Stops every voice and the audition at once. */
    void stopAllSound();

    //==============================================================================================
    // Audio import and model changes (message thread unless said otherwise)

    /** Stops all sound and analyses the file on a new "Analyzer" thread, replacing (cancelling and
        waiting for) a running one. The result arrives on the message thread in `analysedBucket`;
        onDone gets it (none after a failure or cancel); it must hold a safe pointer to what it tells. */
    void analyseAudioFile (const juce::String& path, std::function<void (Marlune::Bucket*)> onDone);
    /** Replaces what the running analysis tells when it ends (a model page built while it runs). */
    void setAnalysisCompletion (std::function<void (Marlune::Bucket*)> onDone);
    /** An analysis was started, not aborted, and its outcome has not yet come back to the message
        thread. */
    bool isAwaitingAnalysis() const noexcept { return analysisAwaited && ! analysisAborted; }
    /** The outcome of the last analysis has not been shown by a model page (its window was closed
        while it ran); the next page offers it. */
    bool hasAnalysisToOffer() const noexcept { return analysisToOffer; }
    /** A model page showed the outcome of the last analysis: it is not offered again. */
    void markAnalysisOffered() noexcept { analysisToOffer = false; }
    /** Cancels the running analysis, if any, as the user's Abort: its completion then reports
        failure, and no later window offers its outcome. */
    void cancelAudioAnalysis();
    bool isAnalysing() const;
    /** The last completed analysis, still owned by the processor (none after a failure). */
    Marlune::Bucket* getAnalysedBucket() const noexcept { return analysedBucket; }
    /** Why the last completed analysis gave nothing, a sentence for the user; empty after a
        success or a cancel. */
    const juce::String& getAnalysisProblem() const noexcept { return analysisProblem; }
    /** Hands the last result over: the caller owns it from now on (free it with
        freeBucketAfterAudition). */
    Marlune::Bucket* takeAnalysedBucket() noexcept;
    /** Fills the model from the analysed bucket in an automatic mode (0, 1, 3, 4 of the import
        chooser) on a worker thread started for this one import. All sound stops and processing
        stays suspended until the worker has ended; the processor then frees the bucket and resumes
        processing itself, so nothing the editor does (or fails to do) can leave audio suspended.
        onDone runs afterwards on the message thread, unless the processor is gone (it holds a safe
        pointer to whatever it tells). False, with nothing changed, without an analysed bucket or
        for a mode that is not automatic. */
    bool importAnalysedBucket (int mode, std::function<void()> onDone);
    /** What became of the analysed waves in the last automatic import, once it has ended; told
        once (the next call gives zeros until another import ends). */
    ModelOperations::ImportCounts takeLastImportCounts();
    /** Replaces what the running import tells when it ends (a model page built while it runs). */
    void setImportCompletion (std::function<void()> onDone);
    /** The import worker is running or has not yet been waited for. */
    bool isImporting() const;
    /** Waits for a running import worker to end and resumes processing (once). Everything else
        that writes the model (a state or model load, a new analysis) calls it first. */
    void waitForImport();
    /** The manual modes: the analysed bucket becomes pendingImport (a new model clears the sound
        model first). False, with nothing changed, without an analysed bucket. */
    bool beginManualImport (bool newModel);
    /** Frees the waves waiting in manual import. */
    void freePendingImport();
    /** Stops an audition of the bucket where the audio thread cannot be reading it, then frees the
        bucket with its waves. */
    void freeBucketAfterAudition (Marlune::Bucket* bucket);

    /** Counted suspension of audio processing around model changes (any thread). */
    ProcessingSuspender& getProcessingSuspender() noexcept { return suspender; }
    /** Bumped whenever the whole model is replaced (model, state or patch load); undo histories
        follow it and drop commands that belong to an older model. */
    uint32_t getModelGeneration() const noexcept { return modelGeneration.load(); }
    void noteModelReplaced() noexcept { modelGeneration.fetch_add (1); }

    /** Where completions are posted; the message manager's asynchronous call unless a test
        replaces it (tests cannot run the dispatch loop). */
    void setMessagePoster (std::function<void (std::function<void()>)> poster) { messagePoster = std::move (poster); }
    /** Runs on the import worker before its model work (a seam for tests). */
    std::function<void()> onImportWork;
    /** Called with each new analyser before its thread starts (a seam for tests). */
    std::function<void (AsyncAnalyzer&)> onAnalyzerCreated;

    /** Analysed waves waiting in manual import; owned here, freed by freePendingImport. */
    Marlune::Bucket* pendingImport = nullptr;
    // ---- stereo delay ----
    bool isDelayOff() const noexcept { return delayOff.load(); }
    /** Switching off clears the lines (on the audio thread, at its next block). */
    void setDelayOff (bool off) noexcept;
    bool isDelayFilterLowPass() const noexcept { return delayFilterLowPass.load(); }
    void setDelayFilterLowPass (bool lowPass) noexcept { delayFilterLowPass.store (lowPass); }
    /** Seconds: the free time, or the tempo-synced note value. */
    float getDelayTime() const noexcept;

    // ---- reverb ----
    static constexpr int numReverbCharacters = 6;
    /** The compiled-in characters' resource names, in the order of their indices. */
    static const char* const reverbCharacterNames[numReverbCharacters];
    bool isReverbOff() const noexcept { return reverbOff.load(); }
    /** Switching off clears the tail (on the audio thread, at its next block). */
    void setReverbOff (bool off) noexcept;
    int getReverbCharacter() const noexcept { return reverbCharacter.load(); }
    /** An index outside 0..5 selects 0. */
    void setReverbCharacter (int index) noexcept;
    /** Any thread: hands 26 normalised values (clamped) to the reverb for its next block. */
    void loadReverbCharacter (const void* data, int size) noexcept;

    /** Any thread (a state being loaded): the delay lines, the reverb tail and the high-pass and
        equaliser states are cleared by the audio thread at the start of its next block. */
    void requestEffectResets() noexcept
    {
        delay.requestReset();
        reverb.requestReset();
        equaliser.requestReset();
        highPassResetPending.store (true);
    }

    /** Runs the effect chain and output stage on samples already in place (the synthesiser's
        output), in parts no longer than the effects' buffers. A part that comes out with a sample
        that is not finite is silenced and every voice, filter and effect is reset. Audio thread. */
    void processEffects (float* left, float* right, int numSamples) noexcept;

    // ---- host state block ----
    /** Appends the state block; forPatchFile leaves out the two trailing preset hashes. */
    void saveState (juce::MemoryBlock& block, bool forPatchFile);
    /** Applies a state block. A block may end anywhere (a host's state cut short): every field it
        holds whole is set and every other keeps its present value, as after a damaged envelope
        size, whose later fields cannot be found. False when the block did not reach its last field.
        Message thread. */
    bool loadState (const void* data, int size, bool isPatchFile);
    /** Applies a state block whole or not at all: one that ends before its last field, or whose
        envelope sizes do not fit it, is refused (false) and nothing changes. For patches and state
        files the user picks, which are a whole sound or damaged. */
    bool loadCompleteState (const void* data, int size, bool isPatchFile);
    PresetLibrary& getPresetLibrary() noexcept { return *presetLibrary; }
    const veltora::AppDataFolder& getAppDataFolder() const noexcept { return folders; }

    // ---- sound-model reference and state files ----
    enum ModelLocation { factoryModel = 0, userModel = 1, absoluteModel = 2 };
    juce::File resolveModelPath (const juce::String& path, int type) const;
    /** The reference of a file of the given kind: below its folder with '/' separators, or the
        absolute path for any other file (of either kind). */
    juce::String makeModelPathRelative (const juce::String& path, int type) const;
    /** Reads a model file into the sound model; the reference and the flags change only on success.
        A factory or user model outside its folder is referred to as any other file. */
    bool loadModelFile (const juce::File& file, int type);
    void locateMissingModel (std::function<void (bool)> onDone = {});
    /** Counts the states and models that came (state and model loads, a new model): a question
        about the model asked at one count no longer applies at another. */
    uint32_t getModelQuestionEpoch() const noexcept { return modelQuestionEpoch.load(); }
    /** Closes, unanswered, the locator of a missing model that was asked for before another state or
        model came; one asked for since stays open. Message thread: the window's refresh after a
        state, as a host may restore on a thread of its own, where no dialog can be closed. */
    void closeOutdatedModelQuestions();
    juce::String getModelFileName() const;
    void savePluginStateFiles (std::function<void (bool)> onDone = {});
    /** `onDone` receives whether a state was applied and the name to show. */
    void loadPluginStateFile (std::function<void (bool loaded, const juce::String& name)> onDone = {});
    void setFileDialogs (std::unique_ptr<StateFileDialogs> dialogs) { fileDialogs = std::move (dialogs); }
    StateFileDialogs* getFileDialogs() const noexcept { return fileDialogs.get(); }

    /** Names the file the sound model now belongs to (after the model is saved under a name). */
    void setModelReference (int type, const juce::String& path)
    {
        modelLocationType = juce::jlimit (0, 2, type);
        modelPath = path;
        modelHasFile = true;
        forgetMissingModel();
    }
    /** A new model (made from a recording) replaces the project's: it belongs to no file, so a
        saved state names none, the windows call it "Unnamed.vemodel", and it counts as unsaved. A
        missing model's reference goes with it. */
    void markModelUnnamed();
    /** The file of the model that plays was deleted: the model plays on, unnamed and unsaved, as
        after markModelUnnamed. A deletion is neither a load, a locate nor a save, so a project's
        missing model stays named, and a state saved afterwards still asks for it. */
    void markModelFileDeleted();
    static constexpr const char* unnamedModelName = "Unnamed.vemodel";
    /** The name of the model that plays: its file's name, or "Unnamed.vemodel" while it has none.
        A missing model never plays, so it is never this name. */
    juce::String getModelDisplayName() const;
    /** The file name of the model the last state named and that could not be found (empty when
        none is missing). */
    juce::String getMissingModelName() const;
    /** A host restored a project whose model was never saved in a file, and another model with a
        file of its own plays in its place: the window tells the user until they acknowledge it
        (or another model or state comes). */
    bool hasUnsavedModelNotice() const noexcept { return unsavedModelNotice; }
    void acknowledgeUnsavedModelNotice() noexcept { unsavedModelNotice = false; }
    int getModelLocationType() const noexcept { return modelLocationType; }
    const juce::String& getModelPath() const noexcept { return modelPath; }
    bool isModelMissing() const noexcept { return modelMissing; }
    const juce::String& getMissingModelPath() const noexcept { return missingModelPath; }
    bool modelHasUnsavedChanges = false;
    bool modelHasFile = true;
    /** Which page of the model editor a new editor window opens on: 0 none (the main page),
        1 the model editor, 2 the model editor with its manual import open. Message thread. */
    int getModelEditorPage() const noexcept { return modelEditorPage; }
    void setModelEditorPage (int page) noexcept { modelEditorPage = juce::jlimit (0, 2, page); }
    /** Called on the message thread whenever the sound model was replaced (the editor refreshes).
        A model replaced by a state restored on another thread is not told here: the window hears
        of it from the state's change message (takeModelReplacedUnseen). */
    std::function<void()> onSoundModelChanged;
    /** True once after a model was replaced off the message thread, where onSoundModelChanged is
        not called. */
    bool takeModelReplacedUnseen() noexcept { return modelReplacedUnseen.exchange (false); }

private:
    void loadDefaultPatch();
    bool readModelInto (const juce::File& file);
    bool isAcceptableModelReference (const juce::String& path, int type) const;
    /** The state block, naming the given model reference. */
    void writeState (juce::MemoryBlock& block, bool forPatchFile, int modelType, const juce::String& modelReference);
    /** The model sounds as the file its reference finds (which exists), so a state naming it loads this sound. */
    bool isModelSavedInItsFile() const;
    bool applySettingsAfterParameters (class BlockReader& reader, bool isPatchFile);
    void updateTempo();
    void resetEffectSmoothers();
    void processChunk (float* left, float* right, int numSamples);
    void resetAfterNonFiniteOutput() noexcept;
    veltora::FourBandEqualiser::Settings getEqSettings() const noexcept;
    veltora::StereoDelay::Targets delayTargets() const noexcept;
    void raiseMeter (Meter m, float value) noexcept;

    std::atomic<float> meters[numMeters] {};
    float sampleRate = 44100.0f;
    float tempo = 120.0f;

    veltora::RandomSource random;
    veltora::LinearSmoother outputGain;
    veltora::StereoHighPass highPass;
    veltora::FourBandEqualiser equaliser;

    veltora::StereoDelay delay;
    std::atomic<bool> delayOff { false };
    std::atomic<bool> delayFilterLowPass { true };

    veltora::AlgorithmicReverb reverb { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    std::atomic<bool> reverbOff { false };
    std::atomic<int> reverbCharacter { 0 };
    std::vector<float> reverbSendLeft, reverbSendRight;
    veltora::LinearSmoother reverbSend;
    AudioModel audioModel;
    MarluneSynth synth;
    WavetableOscillator previewOscillator;

    juce::RangedAudioParameter* parameters[veltora::ParameterTable::numParameters] {};

    veltora::AppDataFolder folders;
    std::unique_ptr<PresetLibrary> presetLibrary;
    std::unique_ptr<StateFileDialogs> fileDialogs;
    /** Holds the matrices, envelope blobs and layers while a state block is read. */
    juce::HeapBlock<juce::uint8> stateScratch;
    static constexpr int stateScratchSize = 32768;
    // the model that plays: its file, by location type and path
    int modelLocationType = factoryModel;
    juce::String modelPath;
    // the model the last state named that could not be found: a state saved meanwhile names it
    // (as it was stored) in place of the model that plays, so the project still reopens with it
    bool modelMissing = false;
    juce::String missingModelPath;
    int missingModelType = factoryModel;
    juce::String missingModelReference;
    void forgetMissingModel();
    /** Bumped whenever another model or state comes (state and model loads, a new model): a
        question asked about the model before no longer applies. Any thread may bump it (a host
        may load its state off the message thread). */
    std::atomic<uint32_t> modelQuestionEpoch { 0 };
    /** Closes the dialogs about the model that plays (the locator of a missing model) unanswered;
        whatever is answered in them afterwards is dropped. */
    void expireModelQuestions();
    /** The counter when the last locator was asked for, until a closing took it (message thread). */
    std::optional<uint32_t> locatorAskedAt;
    std::atomic<bool> modelReplacedUnseen { false };
    /** The window follows a replaced model: at once on the message thread, else from the change
        message of the state that replaced it. */
    void tellWindowModelReplaced();
    /** The last state read named no model (it was saved while its model had no file). */
    bool stateNamedNoModel = false;
    bool unsavedModelNotice = false;
    int modelEditorPage = 0;
    /** Set by a state load: the audio thread snaps the effect smoothers at its next block. */
    std::atomic<bool> smootherResetPending { false };
    /** Set by a state load: the audio thread clears the high-pass state at its next block. */
    std::atomic<bool> highPassResetPending { false };

    std::function<void (std::function<void()>)> getPoster() const;

    // the import worker; guarded by importMutex (a host may load its state from any thread)
    mutable std::mutex importMutex;
    std::thread importWorker;
    Marlune::Bucket* importingBucket = nullptr;
    bool importSuspended = false;
    /** A merge placed waves: an unsaved edit of the model (a new model is unnamed as its work
        starts). Written by the worker, read after it is joined. */
    bool importMergedWaves = false;
    std::function<void()> importCompletion;

    ModelOperations::ImportCounts importCounts;   // written by the worker, read after it is joined

    /** The worker's model work: fills the model and notes whether it changed it. */
    void runImport (int mode, Marlune::Bucket& bucket);
    void finishAnalysis (uint32_t generation, bool ok, Marlune::Bucket* result, const juce::String& problem);
    void freeAnalysedBucket();
    void endAnalysis();

    ProcessingSuspender suspender { *this };
    std::unique_ptr<AsyncAnalyzer> analyzer;
    Marlune::Bucket* analysedBucket = nullptr;
    juce::String analysisProblem;
    uint32_t analysisGeneration = 0;
    std::function<void (Marlune::Bucket*)> analysisCompletion;
    bool analysisAwaited = false, analysisToOffer = false, analysisAborted = false;
    std::atomic<uint32_t> modelGeneration { 0 };
    std::function<void (std::function<void()>)> messagePoster;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MarluneAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarluneAudioProcessor)
};
