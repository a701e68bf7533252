// Which model a saved state names: the model that sounds, a model that could not be found, or none
// at all for a model that belongs to no file. Host states, patches and exported pairs, on real
// processors over product folders of their own.

#include "engine/operations/AutomaticImport.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "engine/storage/BinaryData.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/FactoryContentFixture.h"
#include "tests/support/OpenedWindowsPaths.h"
#include "tests/support/PostedCalls.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/ToneFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using P = MarluneAudioProcessor;
using stateblock::ModelReference;
using stateblock::modelBytes;
using stateblock::sameSound;

namespace
{
    struct ModelReferences : public ::testing::Test
    {
        juce::TemporaryFile tempRoot;
        juce::File root, exports;
        PostedCalls posted;
        ScriptedFileDialogs* dialogs = nullptr;

        void SetUp() override
        {
            root = tempRoot.getFile();
            exports = root.getChildFile ("exports");
            exports.createDirectory();
            userModels().createDirectory();
        }
        void TearDown() override { root.deleteRecursively(); }

        std::unique_ptr<P> makeProcessor()
        {
            auto p = std::make_unique<P> (root);
            auto d = std::make_unique<ScriptedFileDialogs>();
            dialogs = d.get();
            p->setFileDialogs (std::move (d));
            posted.install (*p);
            return p;
        }

        juce::File userModels() const { return root.getChildFile ("Dunmarrow/Veltora/User Models"); }

        /** A user model file whose sound differs from the default model's. */
        juce::File writeUserModel (const juce::String& name)
        {
            AudioModel model;
            modeltest::fillBucket (model, 12, 3, 40);
            modeltest::fillBucket (model, 30, 2, 20);
            model.updateZones();
            const auto file = userModels().getChildFile (name);
            juce::FileOutputStream out (file);
            EXPECT_TRUE (out.openedOk() && model.writeToStream (out));
            return file;
        }

        void analyse (P& p)
        {
            p.analyseAudioFile (toneFile().getFullPathName(), {});
            ASSERT_TRUE (posted.runUntil ([&p, this] { return ! p.isAnalysing() && posted.isEmpty(); }));
            ASSERT_NE (p.getAnalysedBucket(), nullptr);
        }

        /** Imports the tone in one of the chooser's modes and waits for the model work to end. */
        void import (P& p, int mode)
        {
            analyse (p);
            const bool manual = mode == 2 || mode == 5;
            ASSERT_TRUE (manual ? p.beginManualImport (mode == 2) : p.importAnalysedBucket (mode, {}));
            ASSERT_TRUE (posted.runUntil ([&p] { return ! p.isImporting(); }));
        }

        static juce::MemoryBlock stateOf (P& p)
        {
            juce::MemoryBlock block;
            p.getStateInformation (block);
            return block;
        }

        static ModelReference referenceIn (const juce::MemoryBlock& state)
        {
            const auto reference = stateblock::modelReference (state);
            EXPECT_TRUE (reference.has_value());
            return reference.value_or (ModelReference { -1, "(none)" });
        }
    };
}

TEST_F (ModelReferences, ANewModelFromARecordingIsSavedAsUnsavedAndNeverAsTheFileItReplaced)
{
    const auto min = writeUserModel ("Min.vemodel");
    const struct { const char* name; int mode; bool newModel; } imports[] = {
        { "New Automatic", AutomaticImport::newAutomatic, true },
        { "New Sorted",    AutomaticImport::newSorted,    true },
        { "New Manual",    2,                             true },
        { "Merge All",     AutomaticImport::mergeAll,     false },
        { "Merge Empty",   AutomaticImport::mergeEmpty,   false },
        { "Merge Manual",  5,                             false },
    };
    for (const auto& c : imports)
    {
        SCOPED_TRACE (c.name);
        auto a = makeProcessor();
        ASSERT_TRUE (a->loadModelFile (min, P::userModel));
        import (*a, c.mode);
        const auto state = stateOf (*a);

        auto b = makeProcessor();
        const auto defaultSound = modelBytes (b->getAudioModel());
        const ModelReference defaultModel { b->getModelLocationType(), b->getModelPath() };
        b->setStateInformation (state.getData(), (int) state.getSize());

        if (! c.newModel)
        {
            // a merge changes the model of its file, as any other unsaved edit does
            EXPECT_EQ (referenceIn (state), (ModelReference { P::userModel, "Min.vemodel" }));
            EXPECT_EQ (b->getModelPath(), juce::String ("Min.vemodel"));
            continue;
        }

        EXPECT_FALSE (a->modelHasFile);
        EXPECT_TRUE (a->modelHasUnsavedChanges);
        EXPECT_TRUE (referenceIn (state).path.isEmpty()) << "the state names no file";

        // the new instance plays its own model, never Min's sound, and names it as it is; the
        // window is to say once that the project's model was not saved
        EXPECT_FALSE (b->isModelMissing());
        EXPECT_TRUE (b->modelHasFile);
        EXPECT_FALSE (b->modelHasUnsavedChanges);
        EXPECT_EQ (b->getModelDisplayName(), juce::String (P::defaultModelName));
        EXPECT_TRUE (sameSound (modelBytes (b->getAudioModel()), defaultSound));
        EXPECT_FALSE (sameSound (modelBytes (b->getAudioModel()), modelBytes (min)));
        EXPECT_TRUE (b->hasUnsavedModelNotice());
        EXPECT_EQ (referenceIn (stateOf (*b)), defaultModel) << "saved again it names the model that plays";
    }
}

TEST_F (ModelReferences, AStateOrPatchThatNamesNoModelLeavesTheModelAsItIs)
{
    // a state written while its model belonged to no file
    juce::MemoryBlock unnamedState, unnamedPatch;
    {
        auto source = makeProcessor();
        source->markModelUnnamed();
        source->saveState (unnamedState, false);
        source->saveState (unnamedPatch, true);
        ASSERT_TRUE (referenceIn (unnamedState).path.isEmpty());
    }

    const auto flute = writeUserModel ("Flute.vemodel");
    struct Model { juce::String name; ModelReference reference; bool hasFile, unsaved, missing; };
    const struct { const char* name; std::function<void (P&)> before; bool noticeOnRestore; } models[] = {
        { "a saved user model", [&] (P& p) { ASSERT_TRUE (p.loadModelFile (flute, P::userModel)); }, true },
        { "an edited user model", [&] (P& p) {
              ASSERT_TRUE (p.loadModelFile (flute, P::userModel));
              p.modelHasUnsavedChanges = true;
          }, true },
        // most likely the very model the state was saved with (the host restores its own instance)
        { "this instance's unnamed model", [] (P& p) { p.markModelUnnamed(); }, false },
    };
    for (const auto& m : models)
        for (const bool asPatch : { true, false })
        {
            SCOPED_TRACE (juce::String (m.name) + (asPatch ? ", a patch" : ", a host state"));
            auto p = makeProcessor();
            m.before (*p);
            const auto sound = modelBytes (p->getAudioModel());
            const Model before { p->getModelDisplayName(), { p->getModelLocationType(), p->getModelPath() },
                                 p->modelHasFile, p->modelHasUnsavedChanges, p->isModelMissing() };

            if (asPatch)
                ASSERT_TRUE (p->loadState (unnamedPatch.getData(), (int) unnamedPatch.getSize(), true));
            else
                p->setStateInformation (unnamedState.getData(), (int) unnamedState.getSize());

            EXPECT_TRUE (sameSound (modelBytes (p->getAudioModel()), sound));
            EXPECT_EQ (p->getModelDisplayName(), before.name);
            EXPECT_EQ ((ModelReference { p->getModelLocationType(), p->getModelPath() }), before.reference);
            EXPECT_EQ (p->modelHasFile, before.hasFile);
            EXPECT_EQ (p->modelHasUnsavedChanges, before.unsaved);
            EXPECT_EQ (p->isModelMissing(), before.missing);
            // only a host's project is told about: a patch is settings over the model that plays
            EXPECT_EQ (p->hasUnsavedModelNotice(), m.noticeOnRestore && ! asPatch);
        }
    flute.deleteFile();
}

TEST_F (ModelReferences, AModelThatCannotBeFoundStaysNamedUntilItIsReplaced)
{
    const ModelReference lost[] = {
        { P::userModel, "Lost/Choir.vemodel" },
        // a drive that is not mounted
        { P::absoluteModel, root.getChildFile ("Offline Drive/Choir.vemodel").getFullPathName().replaceCharacter ('\\', '/') },
        { P::factoryModel, "Strings/Gone.vemodel" },
    };
    for (const auto& named : lost)
    {
        SCOPED_TRACE (named.path);
        auto source = makeProcessor();
        source->setModelReference (named.type, named.path);
        const auto state = stateOf (*source);

        auto p = makeProcessor();
        const auto sound = modelBytes (p->getAudioModel());
        const ModelReference playing { p->getModelLocationType(), p->getModelPath() };
        const auto playingName = p->getModelDisplayName();
        p->setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_TRUE (p->isModelMissing());
        EXPECT_EQ (p->getMissingModelName(), named.path.fromLastOccurrenceOf ("/", false, false));
        // what plays is named as what plays: the model that was there, under its own name
        EXPECT_TRUE (sameSound (modelBytes (p->getAudioModel()), sound));
        EXPECT_EQ ((ModelReference { p->getModelLocationType(), p->getModelPath() }), playing);
        EXPECT_EQ (p->getModelDisplayName(), playingName);

        // the project saved again while the model is away names it still, and reopens asking for it
        const auto again = stateOf (*p);
        EXPECT_EQ (referenceIn (again), named);
        auto q = makeProcessor();
        q->setStateInformation (again.getData(), (int) again.getSize());
        EXPECT_TRUE (q->isModelMissing());
        EXPECT_EQ (q->getMissingModelPath(), p->getMissingModelPath());
    }

    // what ends the mark: a model located or loaded, a new model, and a host's project of its own
    // (it names no model, or one that loads); a patch naming no model is settings within the
    // project that still waits for its model
    const auto found = writeUserModel ("Found.vemodel");
    const auto other = writeUserModel ("Other.vemodel");
    const auto stateNaming = [this] (const std::function<void (P&)>& prepare, bool asPatch) {
        auto source = makeProcessor();
        prepare (*source);
        juce::MemoryBlock block;
        source->saveState (block, asPatch);
        return block;
    };
    const auto noModelState = stateNaming ([] (P& s) { s.markModelUnnamed(); }, false);
    const auto noModelPatch = stateNaming ([] (P& s) { s.markModelUnnamed(); }, true);
    const auto otherState = stateNaming ([&] (P& s) { ASSERT_TRUE (s.loadModelFile (other, P::userModel)); }, false);
    const ModelReference missing { P::userModel, "Lost/Choir.vemodel" };
    const ModelReference playingModel { -1, "the model that plays" };
    const struct { const char* name; std::function<void (P&)> act; ModelReference expected; } replacements[] = {
        { "located", [&] (P& p) { dialogs->nextFile = found; p.locateMissingModel(); },
          { P::absoluteModel, found.getFullPathName().replaceCharacter ('\\', '/') } },
        { "another model loaded", [&] (P& p) { ASSERT_TRUE (p.loadModelFile (other, P::userModel)); },
          { P::userModel, "Other.vemodel" } },
        { "a new model imported", [&] (P& p) { import (p, AutomaticImport::newSorted); },
          { P::userModel, "" } },
        { "a host state naming no model", [&] (P& p) { p.setStateInformation (noModelState.getData(), (int) noModelState.getSize()); },
          playingModel },
        { "a host state naming a model that loads", [&] (P& p) { p.setStateInformation (otherState.getData(), (int) otherState.getSize()); },
          { P::userModel, "Other.vemodel" } },
        { "a patch naming no model", [&] (P& p) { ASSERT_TRUE (p.loadState (noModelPatch.getData(), (int) noModelPatch.getSize(), true)); },
          missing },
    };
    auto source = makeProcessor();
    source->setModelReference (missing.type, missing.path);
    const auto state = stateOf (*source);
    for (const auto& r : replacements)
    {
        SCOPED_TRACE (r.name);
        auto p = makeProcessor();
        const ModelReference playing { p->getModelLocationType(), p->getModelPath() };
        p->setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_TRUE (p->isModelMissing());
        r.act (*p);
        const auto expected = r.expected == playingModel ? playing : r.expected;
        EXPECT_EQ (p->isModelMissing(), expected == missing);
        const auto written = referenceIn (stateOf (*p));
        EXPECT_EQ (written.path, expected.path);
        if (expected.path.isNotEmpty())
            EXPECT_EQ (written.type, expected.type);
    }
}

// The locator starts in the product folder's "Sounds", which nothing else makes: it is there, as a
// folder, when the chooser opens, so the chooser shows its inside.
TEST_F (ModelReferences, TheLocatorOpensInsideItsOwnFolder)
{
    auto p = makeProcessor();
    const auto sounds = root.getChildFile ("Dunmarrow/Veltora/Sounds");
    ASSERT_FALSE (sounds.exists());
    dialogs->holdChoosers = true;
    p->locateMissingModel();
    ASSERT_EQ (dialogs->starts.size(), 1u);
    EXPECT_EQ (dialogs->starts[0].folder, sounds);
    EXPECT_TRUE (dialogs->starts[0].wasFolder);
    dialogs->answer ({});
}

// A host may restore its project from a thread of its own: the locator of the missing model is
// then taken away only by the window's next refresh, and an answer that comes first must not
// replace what the project brought.
TEST_F (ModelReferences, ALocatorAnsweredAfterARestoreLoadsNothing)
{
    const auto found = writeUserModel ("Found.vemodel");
    auto source = makeProcessor();
    source->setModelReference (P::userModel, "Lost/Choir.vemodel");
    const auto state = stateOf (*source);

    auto p = makeProcessor();
    p->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (p->isModelMissing());
    dialogs->holdChoosers = true;
    bool located = true;
    p->locateMissingModel ([&located] (bool ok) { located = ok; });
    std::thread ([&] { p->setStateInformation (state.getData(), (int) state.getSize()); }).join();
    dialogs->answer (found);
    EXPECT_FALSE (located);
    EXPECT_TRUE (p->isModelMissing());
    EXPECT_EQ (referenceIn (stateOf (*p)), (ModelReference { P::userModel, "Lost/Choir.vemodel" }));
}

// A new model belongs to no file from the moment its work starts: a host's autosave while the
// worker replaces the model must not name the file of the model that is going away. A merge is an
// edit of the model of its file.
TEST_F (ModelReferences, AHostStateTakenWhileAnImportWorksNamesWhatTheImportMakes)
{
    const auto min = writeUserModel ("Min.vemodel");
    const struct { const char* name; int mode; ModelReference during; } imports[] = {
        { "New Automatic", AutomaticImport::newAutomatic, { P::userModel, "" } },
        { "New Sorted",    AutomaticImport::newSorted,    { P::userModel, "" } },
        { "Merge All",     AutomaticImport::mergeAll,     { P::userModel, "Min.vemodel" } },
    };
    for (const auto& c : imports)
    {
        SCOPED_TRACE (c.name);
        auto p = makeProcessor();
        ASSERT_TRUE (p->loadModelFile (min, P::userModel));
        analyse (*p);
        std::atomic<bool> working { false }, release { false };
        p->onImportWork = [&] {
            working = true;
            for (int i = 0; i < 4000 && ! release; ++i)
                juce::Thread::sleep (5);
        };
        ASSERT_TRUE (p->importAnalysedBucket (c.mode, {}));
        for (int i = 0; i < 4000 && ! working; ++i)
            juce::Thread::sleep (5);
        const auto autosave = stateOf (*p);
        release = true;
        ASSERT_TRUE (posted.runUntil ([&p] { return ! p->isImporting(); }));

        const auto named = referenceIn (autosave);
        EXPECT_EQ (named.path, c.during.path);
        if (c.during.path.isNotEmpty())
            EXPECT_EQ (named.type, c.during.type);
        EXPECT_EQ (referenceIn (stateOf (*p)).path, c.during.path) << "and so it stays once the work is done";
    }
}

TEST_F (ModelReferences, AnAbsoluteReferenceReadsBackAsTheFileItNamesOnEveryKindOfPath)
{
    const auto far = exports.getChildFile ("Far.vemodel");
    ASSERT_TRUE (writeUserModel ("Far.vemodel").moveFileTo (far));
    const juce::String sep (juce::File::getSeparatorString());
    const struct { const char* what; juce::String path; bool exists; } cases[] = {
        { "a drive's path (on Windows)", far.getFullPathName(), true },
        // no server answers: the model is missing, and asked for by the share's own path
        { "a network share", sep + sep + "veltora-offline-server" + sep + "Shared Models" + sep + "Far.vemodel", false },
       #if JUCE_WINDOWS
        { "a long path", "\\\\?\\" + far.getFullPathName(), true },
       #endif
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto source = makeProcessor();
        source->setModelReference (P::absoluteModel, c.path);
        const auto state = stateOf (*source);
        const ModelReference stored { P::absoluteModel, c.path.replaceCharacter ('\\', '/') };
        ASSERT_EQ (referenceIn (state), stored);

        auto p = makeProcessor();
        p->setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_EQ (p->isModelMissing(), ! c.exists);
        if (c.exists)
            EXPECT_TRUE (sameSound (modelBytes (p->getAudioModel()), modelBytes (far)));
        else
            EXPECT_EQ (p->getMissingModelPath(), c.path);
        // and saved again, the state names the same path to the letter
        EXPECT_EQ (referenceIn (stateOf (*p)), stored);
    }

   #if JUCE_WINDOWS
    // a path without its drive's root names another file on every machine (the working drive or
    // folder of the host), and a pipe's path, which juce::File would turn into a share on a server
    // named "pipe" that Windows looks for on the network: never looked for, only kept as the
    // missing model's name
    for (const juce::String partial : { juce::String ("/Shared Models/Far.vemodel"), far.getFullPathName().substring (0, 2) + "Far.vemodel",
                                        juce::String ("//./pipe/Far.vemodel") })
    {
        SCOPED_TRACE (partial);
        auto source = makeProcessor();
        source->setModelReference (P::absoluteModel, partial);
        const auto state = stateOf (*source);
        auto p = makeProcessor();
        {
            const OpenedWindowsPaths opened;
            p->setStateInformation (state.getData(), (int) state.getSize());
            EXPECT_TRUE (opened.get().isEmpty()) << "opened " << opened.get().joinIntoString (", ");
        }
        EXPECT_TRUE (p->isModelMissing());
        EXPECT_EQ (p->getMissingModelPath(), partial);
        EXPECT_EQ (referenceIn (stateOf (*p)), (ModelReference { P::absoluteModel, partial }));
    }
   #endif
}

TEST_F (ModelReferences, AnExportedPairLoadsAsTheSoundThatWasExported)
{
    const struct { const char* name; std::function<void (P&, const juce::File& mine)> situation; bool namesItsFile; } cases[] = {
        { "saved in its file", [] (P&, const juce::File&) {}, true },
        { "its file deleted", [] (P&, const juce::File& mine) { mine.deleteFile(); }, false },
        { "edited, not saved", [] (P& p, const juce::File&) {
              modeltest::fillBucket (p.getAudioModel(), 50, 2, 16);
              p.getAudioModel().updateZones();
              p.modelHasUnsavedChanges = true;
          }, false },
        { "a new model imported", [this] (P& p, const juce::File&) { import (p, AutomaticImport::newAutomatic); }, false },
        { "named by a state but missing", [] (P& p, const juce::File&) {
              const auto path = p.getModelPath();
              p.setModelReference (P::userModel, "Lost/Choir.vemodel");
              juce::MemoryBlock state;
              p.getStateInformation (state);
              p.setModelReference (P::userModel, path);
              p.setStateInformation (state.getData(), (int) state.getSize());
              ASSERT_TRUE (p.isModelMissing());
          }, false },
    };
    const auto patch = exports.getChildFile ("Pair.vepatch");
    const auto pairedModel = exports.getChildFile ("Pair.vemodel");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto mine = writeUserModel ("Mine.vemodel");
        auto a = makeProcessor();
        ASSERT_TRUE (a->loadModelFile (mine, P::userModel));
        c.situation (*a, mine);
        const auto exported = modelBytes (a->getAudioModel());
        const auto referenceBefore = a->getModelPath();

        dialogs->nextFile = patch;
        bool saved = false;
        a->savePluginStateFiles ([&] (bool ok) { saved = ok; });
        ASSERT_TRUE (saved);
        EXPECT_EQ (a->getModelPath(), referenceBefore) << "exporting does not move the model to the pair";

        juce::MemoryBlock written;
        ASSERT_TRUE (patch.loadFileAsData (written));
        const ModelReference expected = c.namesItsFile
            ? ModelReference { P::userModel, "Mine.vemodel" }
            : ModelReference { P::absoluteModel, pairedModel.getFullPathName().replaceCharacter ('\\', '/') };
        EXPECT_EQ (referenceIn (written), expected);

        auto b = makeProcessor();
        dialogs->nextFile = patch;
        bool loaded = false;
        b->loadPluginStateFile ([&] (bool l, const juce::String&) { loaded = l; });
        ASSERT_TRUE (loaded);
        EXPECT_FALSE (b->isModelMissing());
        EXPECT_TRUE (sameSound (modelBytes (b->getAudioModel()), exported));

        patch.deleteFile();
        pairedModel.deleteFile();
        mine.deleteFile();
    }
}

//==================================================================================================
namespace
{
    struct StatesOfToday : FactoryContentFixture {};
}

TEST_F (StatesOfToday, ReadAsBeforeTheModelTheyNameOrTheMissingPromptAndWriteBackTheSameReference)
{
    struct Source { juce::String name; juce::MemoryBlock block; bool isPatch, isLibraryPatch = false; };
    std::vector<Source> sources;
    {
        P reader (root);
        auto& library = reader.getPresetLibrary();
        for (const auto& category : library.getCategories())
            for (const auto& preset : category.presets)
                if (auto data = library.loadPresetData (preset.categoryIndex, preset.presetIndex))
                    sources.push_back ({ category.name + " / " + preset.name, *data, true, true });
        ASSERT_GE (sources.size(), 24u);

        // the kept fuzz inputs as the product reads them: a patch file without its header, any
        // other block as a host state
        for (const auto& file : juce::File (VELTORA_FUZZ_CORPUS_DIR).findChildFiles (juce::File::findFiles, false))
        {
            juce::MemoryBlock data;
            ASSERT_TRUE (file.loadFileAsData (data));
            if (auto patch = library.validatePresetData (data.getData(), data.getSize()))
                sources.push_back ({ "fuzz input " + file.getFileName() + " as a patch", *patch, true });
            else
                sources.push_back ({ "fuzz input " + file.getFileName(), data, false });
        }
    }
    int size = 0;
    const char* compiledIn = BinaryData::getNamedResource ("Init_vepatch", size);
    ASSERT_NE (compiledIn, nullptr);
    sources.push_back ({ "compiled-in default state", juce::MemoryBlock (compiledIn, (size_t) size), false });

    for (const auto& s : sources)
    {
        SCOPED_TRACE (s.name.toStdString());
        P p (root);
        // a sound of its own, so that whether the state replaced it shows
        auto& model = p.getAudioModel();
        model.freeAllWaves();
        for (auto& b : model.buckets)
        {
            b.numWaves = 0;
            b.linkedToNext = 0;
        }
        modeltest::fillBucket (model, 20, 2, 24);
        model.updateZones();
        const auto before = modelBytes (model);

        p.loadState (s.block.getData(), (int) s.block.getSize(), s.isPatch);

        const auto named = stateblock::modelReference (s.block);
        if (! named.has_value())
        {
            EXPECT_FALSE (p.isModelMissing()) << "a block that ends before the reference keeps the model";
            EXPECT_TRUE (sameSound (modelBytes (model), before));
            continue;
        }
        EXPECT_TRUE (named->path.isNotEmpty()) << "no state of today names no model";

        const auto file = p.resolveModelPath (named->path.replaceCharacter ('/', juce::File::getSeparatorChar()), named->type);
        const auto fileSound = file.existsAsFile() ? modelBytes (file) : juce::MemoryBlock();
        if (fileSound.isEmpty())
        {
            EXPECT_TRUE (p.isModelMissing());
            EXPECT_TRUE (sameSound (modelBytes (model), before));
            continue;
        }
        EXPECT_FALSE (p.isModelMissing());
        EXPECT_TRUE (p.modelHasFile);
        EXPECT_FALSE (p.modelHasUnsavedChanges);
        EXPECT_TRUE (sameSound (modelBytes (model), fileSound));

        // written again, the block holds the same reference (and, for the library's patches, the
        // same bytes)
        juce::MemoryBlock again;
        p.saveState (again, s.isPatch);
        EXPECT_EQ (stateblock::modelReference (again), named);
        if (s.isLibraryPatch)
            EXPECT_EQ (again, s.block);
    }
}
