// The host state block, the sound-model reference and the plug-in state files of the processor.

#include "engine/processor/MarluneAudioProcessor.h"

#include "engine/storage/BinaryData.h"
#include "engine/storage/BlockReader.h"
#include "engine/storage/BlockWriter.h"
#include "engine/storage/PathPieces.h"
#include "engine/storage/SafeFileWriter.h"
#include "engine/storage/WindowsFileNames.h"

#include <cmath>
#include <iostream>

namespace
{
    constexpr int numReservedFloats = 27;
    constexpr int numLayers = MarluneSynth::numLayers;

    BreakpointEnvelope* envelopesInStateOrder (MarluneSynth& synth, int i)
    {
        switch (i)
        {
            case 0: return &synth.getPitchEnvelope();
            case 1: return &synth.getGainEnvelope();
            case 2: return &synth.getFilterEnvelope();
            default: return &synth.getDepthEnvelope();
        }
    }

    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    // The ranges the editors can set. A stored value is clamped into its range, so no block, however
    // damaged or hostile, can drive the voices to infinite output.
    struct Bounds
    {
        float lowest, highest;
        float operator() (float v) const noexcept { return juce::jlimit (lowest, highest, v); }
    };
    constexpr Bounds makeupGainRange { 1.0f, 7.943282f };     // the makeup knob: 0 to +18 dB
    constexpr Bounds matrixAmountRange { -1.0f, 1.0f };
    constexpr Bounds layerGainRange { 0.0f, 1.0f };           // level times pan
    constexpr Bounds pitchRatioRange { 0.1f, 5.0f };          // wider than the strips' two octaves, as states always kept
    constexpr Bounds sourceCurveRange { 0.5f, 2.0f };         // the curve knobs: x^0.5 to x^2
    constexpr Bounds unipolarEnvelopeRange { 0.0f, 1.0f };
    constexpr Bounds bipolarEnvelopeRange { -1.0f, 1.0f };    // the pitch envelope

    void writeMatrix (BlockWriter& out, const veltora::ModulationMatrix& matrix)
    {
        for (int s = 0; s < veltora::ModulationMatrix::size; ++s)
            for (int t = 0; t < veltora::ModulationMatrix::size; ++t)
                out.writeFloat (matrix.get (s, t));
    }

    /** Reads a matrix through the scratch buffer; amounts that are not finite become 0. */
    void readMatrix (BlockReader& in, veltora::ModulationMatrix& matrix, juce::uint8* scratch)
    {
        in.readBytes (scratch, 64); // what lies beyond the data reads as zero
        BlockReader bytes (scratch, 64);
        float amounts[veltora::ModulationMatrix::size][veltora::ModulationMatrix::size];
        for (auto& row : amounts)
            for (auto& a : row)
                a = matrixAmountRange (finiteOr (bytes.readFloat(), 0.0f));
        matrix.copyFrom (amounts);
    }

    juce::String withPlatformSeparators (const juce::String& path)
    {
        return path.replaceCharacter ('/', juce::File::getSeparatorChar());
    }

    /** A path that names one file wherever it is read, in this platform's separators. On Windows
        a drive with its root ("C:\...") or a share ("\\server\share\...", "\\?\..."): "\x"
        and "C:x" hang on the working drive or folder of whatever process reads them. */
    bool isFullPath (const juce::String& path)
    {
       #if JUCE_WINDOWS
        return path.startsWith ("\\\\")
            || (path.length() > 2 && juce::CharacterFunctions::isLetter (path[0]) && path[1] == ':' && path[2] == '\\');
       #else
        return juce::File::isAbsolutePath (path);
       #endif
    }

    // the parameters, the reserved floats, the makeup gain and the two matrices
    constexpr size_t bytesBeforeEnvelopes = (size_t) (veltora::ParameterTable::numParameters + numReservedFloats + 1 + 2 * 16) * 4;
    // the layers (three numbers each), their mask, the two controller slots, the two key-range ends,
    // the four curves and the voice mode, then four one-byte switches and the reverb character
    constexpr size_t bytesAfterModelReference = (size_t) (numLayers * 3 + 1 + 2 + 2 + 4 + 1) * 4 + 4 * 1 + 4;

    /** True when the block holds every field up to the last effect switch, with envelope sizes that
        fit both the block and the reader's scratch buffer and a terminated model path. */
    bool holdsWholeState (const void* data, size_t size, int largestEnvelope)
    {
        BlockReader in (data, size);
        if (! in.holds (bytesBeforeEnvelopes))
            return false;
        in.skip (bytesBeforeEnvelopes);
        for (int e = 0; e < 4; ++e)
        {
            if (! in.holds (4))
                return false;
            const int blobSize = in.readInt();
            if (blobSize < 0 || blobSize > largestEnvelope || ! in.holds ((size_t) blobSize))
                return false;
            in.skip ((size_t) blobSize);
        }
        if (! in.holds (4) || ! in.holdsText (4))
            return false;
        in.skip (4);
        in.readString();
        return in.holds (bytesAfterModelReference);
    }
}

//==================================================================================================
void MarluneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    saveState (destData, false);
}

void MarluneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    stateNamedNoModel = false;
    loadState (data, sizeInBytes, false);
    // a project whose model was never saved plays the model this instance has instead; unless
    // that is this instance's own unsaved model, the window says so
    unsavedModelNotice = stateNamedNoModel && modelHasFile && ! modelMissing;
}

void MarluneAudioProcessor::saveState (juce::MemoryBlock& block, bool forPatchFile)
{
    // a missing model stays named, as it was stored, until the user locates or replaces it; a
    // model that belongs to no file is named by an empty path, which reads as "not saved"
    if (modelMissing)
        writeState (block, forPatchFile, missingModelType, missingModelReference);
    else
        writeState (block, forPatchFile, modelLocationType, modelHasFile ? modelPath : juce::String());
}

void MarluneAudioProcessor::writeState (juce::MemoryBlock& block, bool forPatchFile, int modelType,
                                        const juce::String& modelReference)
{
    BlockWriter out (block);

    for (int i = 0; i < veltora::ParameterTable::numParameters; ++i)
        out.writeFloat (getNormalised (i));
    for (int i = 0; i < numReservedFloats; ++i)
        out.writeFloat (-1.0f);

    out.writeFloat (synth.makeupGain.load());
    writeMatrix (out, synth.getModulationMatrix());
    writeMatrix (out, synth.getLfoModulationMatrix());

    for (int e = 0; e < 4; ++e)
    {
        int size = 0;
        const float* blob = envelopesInStateOrder (synth, e)->saveToBlob (size);
        out.writeInt (size);
        out.writeBytes (blob, (size_t) size);
    }

    out.writeInt (modelType);
    out.writeString (modelReference.replaceCharacter (juce::File::getSeparatorChar(), '/'));

    for (int l = 0; l < numLayers; ++l)
    {
        const auto layer = synth.getVoiceLayer (l);
        out.writeFloat (layer.gainLeft);
        out.writeFloat (layer.gainRight);
        out.writeFloat (layer.pitchRatio);
    }
    out.writeInt (synth.getLayerEnableMask());
    out.writeInt (synth.ccSlotA.load());
    out.writeInt (synth.ccSlotB.load());
    out.writeInt (synth.getKeyRangeLow());
    out.writeInt (synth.getKeyRangeHigh());
    for (auto& curve : synth.sourceCurves)
        out.writeFloat (curve.load());
    out.writeInt (synth.getVoiceMode());

    out.writeBool (isReverbOff());
    out.writeInt (getReverbCharacter());
    out.writeBool (isDelayOff());
    out.writeBool (isDelayFilterLowPass());
    out.writeBool (isEqOff());

    const auto current = presetLibrary->getCurrentPreset();
    const auto categories = presetLibrary->getCategories();
    if (! forPatchFile && current.valid && juce::isPositiveAndBelow (current.categoryIndex, categories.size()))
    {
        out.writeInt (PresetLibrary::textHash (categories[current.categoryIndex].name));
        out.writeInt (PresetLibrary::textHash (current.name));
    }
}

bool MarluneAudioProcessor::loadState (const void* data, int size, bool isPatchFile)
{
    // a host's state is never refused: it waits for a running import to end instead of writing
    // the model beside it
    waitForImport();
    // whatever the block names, a locator still open for the model before it would replace it
    expireModelQuestions();
    BlockReader in (data, (size_t) juce::jmax (0, size));

    // whatever the block holds, no filter or effect carries the old sound's state into it
    stopAllSound();
    requestEffectResets();

    // Every field is read only when the data holds it whole: a block cut short (even inside a
    // number) leaves the fields from the cut on as they are, never reading them as zeros, which
    // would silence the layers.
    int i = 0;
    for (; i < veltora::ParameterTable::numParameters && in.holds (4); ++i)
    {
        float v = in.readFloat();
        // negative values stand for the default; NaN takes it too, the rest is clamped
        if (std::isnan (v) || v < 0.0f)
            v = parameters[i]->getDefaultValue();
        parameters[i]->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, v));
    }

    if (i < veltora::ParameterTable::numParameters || in.isExhausted())
        return false;

    const bool whole = applySettingsAfterParameters (in, isPatchFile);
    // the effect smoothers start at what was read, wherever the block ended
    smootherResetPending.store (true);
    sendChangeMessage();
    return whole;
}

bool MarluneAudioProcessor::loadCompleteState (const void* data, int size, bool isPatchFile)
{
    if (data == nullptr || size <= 0 || ! holdsWholeState (data, (size_t) size, stateScratchSize))
        return false;
    return loadState (data, size, isPatchFile);
}

bool MarluneAudioProcessor::applySettingsAfterParameters (BlockReader& in, bool isPatchFile)
{
    juce::uint8* scratch = stateScratch.get();

    in.skip (numReservedFloats * 4);

    if (! in.holds (4))
        return false;
    synth.makeupGain.store (makeupGainRange (finiteOr (in.readFloat(), 1.0f)));
    synth.updateActiveLayers();

    for (auto* matrix : { &synth.getModulationMatrix(), &synth.getLfoModulationMatrix() })
    {
        if (! in.holds (64))
            return false;
        readMatrix (in, *matrix, scratch);
    }

    // envelope blobs: a size that is negative, beyond the scratch buffer or beyond the data is
    // damaged, and nothing after it can be trusted to line up, so the reading ends there and every
    // later field keeps its present value
    for (int e = 0; e < 4; ++e)
    {
        if (! in.holds (4))
            return false;
        const int blobSize = in.readInt();
        if (blobSize < 0 || blobSize > stateScratchSize || (size_t) blobSize > in.getRemaining())
            return false;

        in.readBytes (scratch, (size_t) blobSize);
        auto* envelope = envelopesInStateOrder (synth, e);
        if (blobSize > 31 && envelope->loadFromBlob (scratch, blobSize))
        {
            const auto range = e == 0 ? bipolarEnvelopeRange : unipolarEnvelopeRange;
            envelope->limitValues (range.lowest, range.highest);
        }

        if (e == 1)
        {
            const juce::ScopedLock sl (envelope->getLock());
            envelope->startPoint.flag = 0;
            envelope->endPoint.flag = 0;
            envelope->rebuildStageIndex();
        }
    }

    // a model reference cut short would name some other file: it keeps the present model and, as the
    // data ends within it, so does every later field
    if (! in.holds (4) || ! in.holdsText (4))
        return false;

    // the model reference
    const int type = in.readInt();
    const size_t pathStart = in.getPosition();
    const juce::String path = in.readString();
    // only a stored empty text (its terminator alone) says "not saved"; text that is not valid
    // UTF-8 also reads as empty, and names a model that cannot be found, as it always did
    const bool notSaved = path.isEmpty() && in.getPosition() == pathStart + 1;

    juce::File file;
    if (isAcceptableModelReference (path, type))
        file = resolveModelPath (withPlatformSeparators (path), type);

    stateNamedNoModel = notSaved;
    if (notSaved)
    {
        // the model was not saved when the state was, so no file holds its sound: the model that
        // plays stays exactly as it is, under its own name, and a state saved again names it. A
        // host's project of its own never names the model an earlier project missed; a patch is
        // settings within the same project, which still waits for it.
        if (! isPatchFile)
            forgetMissingModel();
    }
    else if (loadModelFile (file, type))
    {
        modelMissing = false;
    }
    else if (type == factoryModel && path == defaultModelName)
    {
        // the default state names the installed copy of the compiled-in model
        int modelSize = 0;
        if (const char* model = BinaryData::getNamedResource ("Init_vemodel", modelSize))
        {
            const ProcessingSuspender::Scope suspended (&suspender);
            audioModel.readFromMemory (model, (size_t) modelSize);
            noteModelReplaced();
        }
        modelLocationType = factoryModel;
        modelPath = path;
        forgetMissingModel();
        modelHasFile = true;
        modelHasUnsavedChanges = false;
        tellWindowModelReplaced();
    }
    else
    {
        // the model that plays keeps its own name and file; the project's model is kept beside
        // it, as stored, so that a project saved meanwhile names it still
        missingModelPath = file == juce::File() ? path : file.getFullPathName();
        modelMissing = true;
        missingModelType = juce::jlimit (0, 2, type);
        missingModelReference = path;
    }

    // layers: validated whole in a local copy before the voices see them; the mask, when the data
    // ends before it, stays as it is
    if (! in.holds ((size_t) numLayers * 12))
        return false;
    veltora::VoiceLayer layers[numLayers];
    {
        in.readBytes (scratch, (size_t) numLayers * 12);
        BlockReader layerBytes (scratch, (size_t) numLayers * 12);
        for (auto& layer : layers)
        {
            layer.gainLeft = layerBytes.readFloat();
            layer.gainRight = layerBytes.readFloat();
            layer.pitchRatio = layerBytes.readFloat();
            layer.gainLeft = layerGainRange (finiteOr (layer.gainLeft, 0.5f));
            layer.gainRight = layerGainRange (finiteOr (layer.gainRight, 0.5f));
            layer.pitchRatio = pitchRatioRange (finiteOr (layer.pitchRatio, 1.0f));
        }
    }
    const bool maskFollows = in.holds (4);
    const int mask = maskFollows ? in.readInt() & 0xf : synth.getLayerEnableMask();
    synth.setVoiceLayers (layers, mask);
    synth.updateActiveLayers();
    if (! maskFollows)
        return false;

    for (auto* slot : { &synth.ccSlotA, &synth.ccSlotB })
    {
        if (! in.holds (4))
            return false;
        slot->store (juce::jlimit (0, 127, (int) in.readInt()));
    }

    // the key range is one setting of two numbers
    if (! in.holds (8))
        return false;
    const int low = juce::jlimit (0, 127, (int) in.readInt());
    const int high = juce::jlimit (0, 127, (int) in.readInt());
    if (high - low > 1)
        synth.setKeyRange (low, high);

    for (auto& curve : synth.sourceCurves)
    {
        if (! in.holds (4))
            return false;
        curve.store (sourceCurveRange (finiteOr (in.readFloat(), 1.0f)));
    }

    if (! in.holds (4))
        return false;
    const int mode = juce::jlimit (0, 2, (int) in.readInt());
    if (mode != synth.getVoiceMode())
        synth.setVoiceMode (mode);

    if (! in.holds (1))
        return false;
    setReverbOff (in.readBool());
    if (! in.holds (4))
        return false;
    setReverbCharacter (in.readInt());
    if (! in.holds (1))
        return false;
    setDelayOff (in.readBool());
    if (! in.holds (1))
        return false;
    setDelayFilterLowPass (in.readBool());
    if (! in.holds (1))
        return false;
    setEqOff (in.readBool());

    if (! isPatchFile)
    {
        // a host state saved while no library preset was current carries no hashes: the preset the
        // instance happened to start on must not be written back as its source
        bool matched = false;
        if (! in.isExhausted())
        {
            const int categoryHash = in.readInt();
            const int nameHash = in.readInt();
            matched = presetLibrary->selectPresetByHash (categoryHash, nameHash);
        }
        if (! matched)
            presetLibrary->clearCurrentValid();
    }
    return true;
}

//==================================================================================================
void MarluneAudioProcessor::loadDefaultPatch()
{
    if (presetLibrary->selectPresetByName (defaultPatchCategory, defaultPatchName))
    {
        const auto current = presetLibrary->getCurrentPreset();
        // a damaged default patch is refused whole, and the compiled-in state takes its place
        auto data = presetLibrary->loadPresetData (current.categoryIndex, current.presetIndex);
        if (data != nullptr && loadCompleteState (data->getData(), (int) data->getSize(), true))
            return;
    }

    int size = 0;
    if (const char* state = BinaryData::getNamedResource ("Init_vepatch", size))
        loadState (state, size, false);
}

//==================================================================================================
bool MarluneAudioProcessor::isAcceptableModelReference (const juce::String& path, int type) const
{
    if (type == factoryModel || type == userModel)
        return veltora::AppDataFolder::isPlainRelativePath (path);
    // stored with '/' on every platform: judged as this platform writes it, or a network share
    // ("\\server\share\...") or a long path ("\\?\C:\...") would never read as absolute on Windows
    if (type == absoluteModel)
    {
       #if JUCE_WINDOWS
        // judged as written: juce::File reads "\\.\pipe\x" as "\\pipe\x", a server named "pipe",
        // which Windows would look for on the network before anything refused it
        if (veltora::WindowsFileNames::isDeviceNamespacePath (path))
            return false;
       #endif
        return isFullPath (withPlatformSeparators (path));
    }
    return false;
}

juce::File MarluneAudioProcessor::resolveModelPath (const juce::String& path, int type) const
{
    if (type == absoluteModel)
        return isFullPath (path) ? juce::File (path) : juce::File();

    juce::File base;
    if (type == factoryModel)
        base = veltora::AppDataFolder::findInstalledFile (folders.getBaseFolder().getParentDirectory().getParentDirectory(),
                                                          "Veltora", "Factory Models");
    else
        base = folders.getUserRoot().getChildFile ("User Models");

    if (base == juce::File() || path.isEmpty())
        return {};

    juce::File file = base;
    for (const auto& piece : veltora::PathPieces::split (path))
    {
        // a reference from a state or patch may not climb out of its folder
        if (piece.isEmpty() || piece == "." || piece == "..")
            return {};
        file = file.getChildFile (piece);
    }
    return file;
}

juce::String MarluneAudioProcessor::makeModelPathRelative (const juce::String& path, int type) const
{
    if (type == absoluteModel)
        return path;

    const auto base = type == factoryModel
        ? veltora::AppDataFolder::findInstalledFile (folders.getBaseFolder().getParentDirectory().getParentDirectory(),
                                                     "Veltora", "Factory Models")
        : folders.getUserRoot().getChildFile ("User Models");
    const juce::File file (path);
    if (base != juce::File() && file.isAChildOf (base))
        return file.getRelativePathFrom (base).replaceCharacter (juce::File::getSeparatorChar(), '/');
    // a file outside the folder of its kind keeps its absolute path: its bare name would
    // resolve to some other file in that folder, or to none
    return path;
}

bool MarluneAudioProcessor::readModelInto (const juce::File& file)
{
    // only a regular file: a device or a pipe named like a model would never end or block the read
    if (! veltora::AppDataFolder::isRegularFile (file) || file.getSize() > maxModelFileSize)
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    waitForImport();
    stopAllSound();
    const ProcessingSuspender::Scope suspended (&suspender);
    const bool ok = audioModel.readFromStream (in);
    if (ok)
        noteModelReplaced();
    return ok;
}

bool MarluneAudioProcessor::loadModelFile (const juce::File& file, int type)
{
    // judged before anything else looks at it: on Windows even a query of a pipe connects to it
    if (file == juce::File() || ! veltora::AppDataFolder::isRegularFile (file))
        return false;
    if (type == absoluteModel && ! file.hasFileExtension ("vemodel"))
        return false;

    if (! readModelInto (file))
        return false;

    modelPath = makeModelPathRelative (file.getFullPathName(), type);
    modelLocationType = juce::File::isAbsolutePath (modelPath) ? (int) absoluteModel : type;
    forgetMissingModel();
    expireModelQuestions();
    modelHasUnsavedChanges = false;
    modelHasFile = true;
    unsavedModelNotice = false;
    tellWindowModelReplaced();
    return true;
}

void MarluneAudioProcessor::tellWindowModelReplaced()
{
    // the window is touched on its own thread only; a state restored on a host's thread sends the
    // change message the window then refreshes from
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (onSoundModelChanged)
            onSoundModelChanged();
    }
    else
    {
        modelReplacedUnseen.store (true);
    }
}

juce::String MarluneAudioProcessor::getModelFileName() const
{
    if (modelPath.isEmpty())
        return {};
    return veltora::PathPieces::last (modelPath);
}

juce::String MarluneAudioProcessor::getModelDisplayName() const
{
    return modelHasFile ? getModelFileName() : juce::String (unnamedModelName);
}

juce::String MarluneAudioProcessor::getMissingModelName() const
{
    return modelMissing ? veltora::PathPieces::last (missingModelPath) : juce::String();
}

void MarluneAudioProcessor::forgetMissingModel()
{
    modelMissing = false;
    missingModelPath = {};
    missingModelType = factoryModel;
    missingModelReference = {};
}

void MarluneAudioProcessor::expireModelQuestions()
{
    modelQuestionEpoch.fetch_add (1);
    if (juce::MessageManager::existsAndIsCurrentThread())
        closeOutdatedModelQuestions();
}

void MarluneAudioProcessor::closeOutdatedModelQuestions()
{
    if (! locatorAskedAt.has_value() || *locatorAskedAt == modelQuestionEpoch.load())
        return;
    locatorAskedAt.reset();
    if (fileDialogs != nullptr)
        fileDialogs->closeDialogsAboutTheModel();
}

void MarluneAudioProcessor::markModelUnnamed()
{
    markModelFileDeleted();
    forgetMissingModel();
    expireModelQuestions();
}

void MarluneAudioProcessor::markModelFileDeleted()
{
    unsavedModelNotice = false;
    modelPath = {};
    modelHasFile = false;
    modelHasUnsavedChanges = true;
}

bool MarluneAudioProcessor::isModelSavedInItsFile() const
{
    if (! modelHasFile || modelMissing || modelHasUnsavedChanges || modelPath.isEmpty())
        return false;
    // the default state's factory model is read from the module where it is not installed
    if (modelLocationType == factoryModel && modelPath == defaultModelName)
        return true;
    return resolveModelPath (withPlatformSeparators (modelPath), modelLocationType).existsAsFile();
}

void MarluneAudioProcessor::locateMissingModel (std::function<void (bool)> onDone)
{
    if (fileDialogs == nullptr)
    {
        if (onDone)
            onDone (false);
        return;
    }

    // a state or model that came meanwhile closes the chooser; an answer already on its way is
    // dropped here, as it would replace what came instead
    const auto askedAt = modelQuestionEpoch.load();
    locatorAskedAt = askedAt;
    // made when first needed, as the user's other folders are: a chooser told to start in a folder
    // that is not there opens in the one above, with the folder's name typed in as a file name
    const auto sounds = folders.getUserRoot().getChildFile ("Sounds");
    sounds.createDirectory();
    fileDialogs->chooseFileToOpen ("Locate Audio Model", sounds, "*.vemodel",
                                   [this, onDone, askedAt] (const juce::File& chosen)
                                   {
                                       bool ok = false;
                                       if (chosen != juce::File() && modelQuestionEpoch.load() == askedAt)
                                           ok = loadModelFile (chosen, absoluteModel);
                                       if (onDone)
                                           onDone (ok);
                                   },
                                   StateFileDialogs::Subject::playingModel);
}

void MarluneAudioProcessor::savePluginStateFiles (std::function<void (bool)> onDone)
{
    if (fileDialogs == nullptr)
    {
        if (onDone)
            onDone (false);
        return;
    }

    fileDialogs->chooseFileToSave ("Save Plugin State", folders.getUserRoot(), "*.vepatch;*.vemodel",
        [this, onDone] (const juce::File& chosen)
        {
            if (chosen == juce::File())
            {
                if (onDone)
                    onDone (false);
                return;
            }

            const auto folder = chosen.getParentDirectory();
            const auto name = chosen.getFileNameWithoutExtension();
            const auto patchFile = folder.getChildFile (name + ".vepatch");
            const auto modelFile = folder.getChildFile (name + ".vemodel");

            auto write = [this, onDone, patchFile, modelFile]
            {
                // the pair loads as the sound exported: a model that does not sound as a file of its
                // own (unsaved, unnamed, missing, its file deleted) is named by the model beside
                juce::MemoryBlock state;
                if (isModelSavedInItsFile())
                    getStateInformation (state);
                else
                    writeState (state, false, absoluteModel, modelFile.getFullPathName());

                juce::MemoryOutputStream model;
                const bool modelOk = audioModel.writeToStream (model);

                // each file goes to a temporary sibling first, so a failed save keeps what was there;
                // the model goes first, so a patch is never written that names a model not there
                const bool ok = modelOk && ! patchFile.isDirectory() && ! modelFile.isDirectory()
                             && veltora::SafeFileWriter::write (modelFile, model.getData(), model.getDataSize())
                             && veltora::SafeFileWriter::write (patchFile, state.getData(), state.getSize());
                if (! ok)
                {
                    std::cout << "export state error\n";
                    fileDialogs->showError ("Export failed", "Could not write " + patchFile.getFileName()
                                                                  + " and " + modelFile.getFileName() + ".");
                }
                if (onDone)
                    onDone (ok);
            };

            juce::StringArray existing;
            for (const auto& f : { patchFile, modelFile })
                if (f.exists())
                    existing.add (f.getFullPathName());

            if (existing.isEmpty())
                write();
            else
                fileDialogs->confirmReplace (existing, [write, onDone] (bool replace)
                {
                    if (replace)
                        write();
                    else if (onDone)
                        onDone (false);
                });
        });
}

void MarluneAudioProcessor::loadPluginStateFile (std::function<void (bool, const juce::String&)> onDone)
{
    auto finish = [onDone] (bool loaded, const juce::String& name)
    {
        if (onDone)
            onDone (loaded, name);
    };

    if (fileDialogs == nullptr)
    {
        finish (false, {});
        return;
    }

    fileDialogs->chooseFileToOpen ("Load Plugin State", folders.getUserRoot(), "*.vepatch;*.vemodel",
        [this, finish] (const juce::File& chosen)
        {
            if (chosen == juce::File())
                return finish (false, {});

            const auto extension = chosen.getFileExtension();
            if (extension.equalsIgnoreCase (".vemodel"))
            {
                loadModelFile (chosen, absoluteModel);
                return finish (false, {});
            }
            if (! extension.equalsIgnoreCase (".vepatch"))
                return finish (false, {});

            std::unique_ptr<juce::MemoryBlock> data (folders.readUserFile (chosen.getFullPathName()));
            if (data == nullptr || ! presetLibrary->isValidPresetData (*data))
                return finish (false, "Error loading file");

            // a chosen file is a whole sound or damaged: a cut one changes nothing
            presetLibrary->stripHeader (*data);
            if (! loadCompleteState (data->getData(), (int) data->getSize(), false))
                return finish (false, "Error loading file");
            finish (true, chosen.getFileName());
        });
}
