/*
 * Checks saving and restoring the processor's state as a .vepatch file with a .vemodel file beside
 * it, the import's checks on the chosen file, locating a missing model, and when a model reference
 * is stored relative to the user models folder rather than as an absolute path. The fixture gives
 * each test a fresh temporary root containing an exports folder and removes the whole root
 * afterwards. Every processor built by makeProcessor gets scripted file dialogs, and dialogs
 * points at those of the processor made most recently, so nextFile and the answers must be set
 * after that call. On POSIX systems one test lowers the file-size limit so that the model write
 * fails part-way.
 */
#include "engine/processor/MarluneAudioProcessor.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <csignal>
 #include <sys/resource.h>
#endif

namespace
{
    struct StateFilesFixture : public ::testing::Test
    {
        // The temporary file only supplies a unique path; creating the exports folder also creates
        // the root directory itself.
        juce::TemporaryFile tempRoot;
        juce::File root, exports;
        ScriptedFileDialogs* dialogs = nullptr;

        void SetUp() override
        {
            root = tempRoot.getFile();
            exports = root.getChildFile ("exports");
            exports.createDirectory();
        }
        void TearDown() override { root.deleteRecursively(); }

        std::unique_ptr<MarluneAudioProcessor> makeProcessor()
        {
            auto p = std::make_unique<MarluneAudioProcessor> (root);
            // The processor takes ownership of the dialogs, so the raw pointer stays valid only as
            // long as that processor lives.
            auto d = std::make_unique<ScriptedFileDialogs>();
            dialogs = d.get();
            p->setFileDialogs (std::move (d));
            return p;
        }

        // This is the folder inside which user model references are kept relative.
        juce::File userModels() const { return root.getChildFile ("Dunmarrow/Veltora/User Models"); }
    };

    juce::MemoryBlock stateOf (MarluneAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }
}

TEST_F (StateFilesFixture, ExportedPairImportsBackThroughThePatch)
{
    auto a = makeProcessor();
    a->getParameterObject (5)->setValueNotifyingHost (0.8f);
    a->getSynth().setKeyRange (30, 90);
    dialogs->nextFile = exports.getChildFile ("My Sound.vepatch");
    bool saved = false;
    // The save callback has already run by the time savePluginStateFiles returns, which is why the
    // result is asserted straight away.
    a->savePluginStateFiles ([&] (bool ok) { saved = ok; });
    ASSERT_TRUE (saved);
    EXPECT_TRUE (exports.getChildFile ("My Sound.vepatch").existsAsFile());
    EXPECT_TRUE (exports.getChildFile ("My Sound.vemodel").existsAsFile());
    // Neither file existed yet, so the export asks no replace question.
    EXPECT_TRUE (dialogs->replaceQuestions.isEmpty());

    auto b = makeProcessor();
    dialogs->nextFile = exports.getChildFile ("My Sound.vepatch");
    bool loaded = false;
    juce::String name;
    b->loadPluginStateFile ([&] (bool l, const juce::String& n) { loaded = l; name = n; });
    EXPECT_TRUE (loaded);
    EXPECT_EQ (name, "My Sound.vepatch");
    // The imported state must match the exported one byte for byte; parameter 5 and the key range
    // 30..90 are set only so that the state differs from the defaults.
    EXPECT_EQ (stateOf (*b), stateOf (*a));
    // the state names the model that was current at export time, not the file beside it
    EXPECT_EQ (b->getModelPath(), a->getModelPath());

    // the model of the pair loads as an absolute reference
    dialogs->nextFile = exports.getChildFile ("My Sound.vemodel");
    // Choosing the model file through the import loads that model but reports no patch loaded, and
    // records the file as an absolute reference.
    b->loadPluginStateFile ([&] (bool l, const juce::String& n) { loaded = l; name = n; });
    EXPECT_FALSE (loaded);
    EXPECT_EQ (b->getModelLocationType(), (int) MarluneAudioProcessor::absoluteModel);
    EXPECT_EQ (b->getModelPath(), exports.getChildFile ("My Sound.vemodel").getFullPathName());
}

TEST_F (StateFilesFixture, ImportChecksTheExtensionWithoutCaseAndRefusesBadPatches)
{
    auto a = makeProcessor();
    const auto upper = exports.getChildFile ("LOUD.VEPATCH");
    const auto state = stateOf (*a);
    upper.replaceWithData (state.getData(), state.getSize());

    bool loaded = false;
    juce::String name;
    dialogs->nextFile = upper;
    // The extension is matched without regard to case, and the callback receives the file's name
    // as it was chosen.
    a->loadPluginStateFile ([&] (bool l, const juce::String& n) { loaded = l; name = n; });
    EXPECT_TRUE (loaded);
    EXPECT_EQ (name, "LOUD.VEPATCH");

    const auto tiny = exports.getChildFile ("tiny.vepatch");
    tiny.replaceWithData ("ab", 2);
    dialogs->nextFile = tiny;
    // A two-byte file is too short to be a state, so the load fails with the error name rather
    // than the file name.
    a->loadPluginStateFile ([&] (bool l, const juce::String& n) { loaded = l; name = n; });
    EXPECT_FALSE (loaded);
    EXPECT_EQ (name, "Error loading file");

    // A file without the patch extension is refused with an empty name, and an empty File stands
    // for a cancelled dialog.
    dialogs->nextFile = exports.getChildFile ("notes.txt");
    a->loadPluginStateFile ([&] (bool l, const juce::String& n) { loaded = l; name = n; });
    EXPECT_FALSE (loaded);
    EXPECT_EQ (name, "");

    dialogs->nextFile = juce::File(); // cancelled
    a->loadPluginStateFile ([&] (bool l, const juce::String& n) { loaded = l; name = n; });
    EXPECT_FALSE (loaded);
}

TEST_F (StateFilesFixture, ExportAsksBeforeReplacingAndReportsFailure)
{
    auto a = makeProcessor();
    const auto patch = exports.getChildFile ("Pair.vepatch");
    patch.replaceWithText ("old");

    dialogs->nextFile = patch;
    dialogs->replaceAnswer = false;
    bool saved = true;
    // Declining the replace question stops the whole export: the old patch stays untouched and no
    // model file is written.
    a->savePluginStateFiles ([&] (bool ok) { saved = ok; });
    EXPECT_FALSE (saved);
    EXPECT_EQ (dialogs->replaceQuestions.size(), 1);
    EXPECT_EQ (patch.loadFileAsString(), "old");
    EXPECT_FALSE (exports.getChildFile ("Pair.vemodel").exists());

    dialogs->replaceAnswer = true;
    a->savePluginStateFiles ([&] (bool ok) { saved = ok; });
    EXPECT_TRUE (saved);
    EXPECT_NE (patch.loadFileAsString(), "old");

    // a folder in the way of the model file: nothing is claimed to be saved
    exports.getChildFile ("Blocked.vemodel").createDirectory();
    dialogs->nextFile = exports.getChildFile ("Blocked.vepatch");
    a->savePluginStateFiles ([&] (bool ok) { saved = ok; });
    EXPECT_FALSE (saved);
    EXPECT_EQ (dialogs->errors.size(), 1);
}

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
// The file-size limit lets the small patch through and stops the model part-way, as a disk that
// fills up during the export would: the pair exported before stays whole, and no patch names a
// model that was never written.
TEST_F (StateFilesFixture, AFailedModelWriteLeavesTheEarlierPairAsItWas)
{
    auto a = makeProcessor();
    const auto patch = exports.getChildFile ("Pair.vepatch");
    const auto model = exports.getChildFile ("Pair.vemodel");
    ASSERT_TRUE (patch.replaceWithText ("old patch"));
    ASSERT_TRUE (model.replaceWithText ("old model"));
    dialogs->nextFile = patch;

    // The current limit is saved first so it can be put back exactly once the export has run.
    rlimit saved {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ turns a write past the limit into an ordinary write error; the signal's
    // default action would end the test process.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 64 * 1024;   // the patch is about a kilobyte, the model hundreds
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);

    bool exported = true;
    a->savePluginStateFiles ([&] (bool ok) { exported = ok; });

    // Both the limit and the signal handler are restored before any check, so a failing
    // expectation cannot leave later writes limited.
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (exported);
    EXPECT_EQ (dialogs->errors.size(), 1);
    EXPECT_EQ (patch.loadFileAsString(), "old patch");
    EXPECT_EQ (model.loadFileAsString(), "old model");
    // Exactly two entries must remain, so the failed export left no partial or temporary file
    // behind in the folder.
    EXPECT_EQ (exports.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 2);
}
#endif

TEST_F (StateFilesFixture, LocatingAModelMakesAnAbsoluteReference)
{
    auto a = makeProcessor();
    userModels().createDirectory();
    const auto file = userModels().getChildFile ("Found.vemodel");
    {
        juce::FileOutputStream out (file);
        // The processor's current model is written out so that there is a readable model file to
        // locate.
        ASSERT_TRUE (a->getAudioModel().writeToStream (out));
    }

    dialogs->nextFile = file;
    bool located = false;
    a->locateMissingModel ([&] (bool ok) { located = ok; });
    EXPECT_TRUE (located);
    // The last title recorded by the dialogs must be the locate dialog's title.
    EXPECT_EQ (dialogs->titles[dialogs->titles.size() - 1], "Locate Audio Model");
    EXPECT_EQ (a->getModelLocationType(), (int) MarluneAudioProcessor::absoluteModel);
    EXPECT_FALSE (a->isModelMissing());

    // an unreadable choice leaves the model and the reference as they were
    const auto broken = exports.getChildFile ("Broken.vemodel");
    broken.replaceWithText ("not a model");
    // A file that does not parse as a model fails, and both the model and the reference stay on
    // the earlier file.
    dialogs->nextFile = broken;
    a->locateMissingModel ([&] (bool ok) { located = ok; });
    EXPECT_FALSE (located);
    EXPECT_EQ (a->getModelPath(), file.getFullPathName());

    EXPECT_EQ (a->getModelFileName(), "Found.vemodel");
}

TEST_F (StateFilesFixture, ModelReferencesAreRelativeOnlyInsideTheirFolder)
{
    auto a = makeProcessor();
    using P = MarluneAudioProcessor;
    // (file, kind asked for, kind kept, reference kept; empty means the absolute path)
    struct Case { juce::File file; int type, keptType; const char* reference; };
    const Case cases[] = {
        { userModels().getChildFile ("Pads/Soft.vemodel"), P::userModel, P::userModel, "Pads/Soft.vemodel" },
        { userModels().getChildFile ("Top.vemodel"), P::userModel, P::userModel, "Top.vemodel" },
        // a backslash divides on Windows only; on Linux it belongs to the name
        { userModels().getChildFile ("Back\\slash.vemodel"), P::userModel, P::userModel,
          juce::File::getSeparatorChar() == '\\' ? "Back/slash.vemodel" : "Back\\slash.vemodel" },
        { exports.getChildFile ("Elsewhere.vemodel"), P::userModel, P::absoluteModel, "" },
        // a neighbour whose name begins like the folder is not inside it
        { root.getChildFile ("Dunmarrow/Veltora/User Models2/Near.vemodel"), P::userModel, P::absoluteModel, "" },
        { userModels().getChildFile ("Pads/Soft.vemodel"), P::absoluteModel, P::absoluteModel, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        c.file.getParentDirectory().createDirectory();
        {
            juce::FileOutputStream out (c.file);
            ASSERT_TRUE (a->getAudioModel().writeToStream (out));
        }
        // An empty reference in a case stands for the file's absolute path.
        const juce::String expected = *c.reference != 0 ? juce::String (c.reference) : c.file.getFullPathName();
        // A relative path is returned only when a user model is asked for and the file lies inside
        // the folder; otherwise the full path is kept.
        EXPECT_EQ (a->makeModelPathRelative (c.file.getFullPathName(), c.type), expected);

        // Loading a user model from outside the folder stores it as an absolute reference instead.
        ASSERT_TRUE (a->loadModelFile (c.file, c.type));
        EXPECT_EQ (a->getModelLocationType(), c.keptType);
        EXPECT_EQ (a->getModelPath(), expected);
        // Resolving the stored reference with its stored kind must lead back to the same file.
        EXPECT_EQ (a->resolveModelPath (a->getModelPath(), a->getModelLocationType()), c.file) << "the reference finds its file";

        // and so does a new instance restoring the state
        auto b = makeProcessor();
        const auto state = stateOf (*a);
        // A second processor restored from the saved state must find the model through the same
        // reference, not report it missing.
        b->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_FALSE (b->isModelMissing());
        EXPECT_EQ (b->getModelPath(), expected);
    }
}
