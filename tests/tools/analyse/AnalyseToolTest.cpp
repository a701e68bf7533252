// The built analyser run as a user runs it, in a process of its own: whatever goes wrong, the
// output it was given is left exactly as it was, and it says why.

#include "engine/model/AudioModel.h"
#include "engine/storage/SafeFileWriter.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/CraftedRecordings.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <csignal>
 #include <fcntl.h>
 #include <sys/resource.h>
 #include <sys/wait.h>
 #include <unistd.h>

namespace
{
    // What one run left behind: its exit code and everything it wrote to standard output and
    // standard error.
    struct ToolRun
    {
        int exitCode = -1;   // -1: it did not end by itself in a minute
        juce::String out, err;
    };

    /** Runs the tool in `cwd`, optionally under a file-size limit (as `ulimit -f` sets it). Its
        output goes to files of the folder it runs in, under names no test uses. */
    ToolRun runTool (const juce::StringArray& args, const juce::File& cwd, const crafted::Recordings* fifos = nullptr,
                     rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        // The child writes its streams into these files through the descriptors opened here; the
        // parent reads them back and deletes them once the child has ended.
        const auto outFile = juce::File::createTempFile ("tool-out"), errFile = juce::File::createTempFile ("tool-err");
        const int outFd = ::open (outFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open (errFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

        // everything the child needs is made before the fork
        std::vector<std::string> strings { VELTORA_ANALYSE_TOOL };
        for (const auto& a : args)
            strings.push_back (a.toStdString());
        // execv needs a null-terminated array of char pointers; they point into `strings`, which
        // must stay alive until the exec.
        std::vector<char*> argv;
        for (auto& s : strings)
            argv.push_back (s.data());
        argv.push_back (nullptr);
        const std::string dir = cwd.getFullPathName().toStdString();

        const pid_t pid = ::fork();
        if (pid == 0)
        {
            // A failed chdir exits with 126 and a failed exec with 127, as a shell reports them,
            // so the tests' exit-code checks catch both.
            if (::chdir (dir.c_str()) != 0)
                ::_exit (126);
            // The size limit is set only in the child, so the test process itself writes without
            // it; RLIM_INFINITY leaves the child unlimited too.
            const rlimit limit { fileSizeLimit, fileSizeLimit };
            ::setrlimit (RLIMIT_FSIZE, &limit);
            ::dup2 (outFd, 1);
            ::dup2 (errFd, 2);
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }
        ::close (outFd);
        ::close (errFd);

        ToolRun run;
        int status = 0;
        // 6000 polls of 10 ms give the child one minute. A child ended by a signal gets 128 plus
        // the signal number, so one killed by SIGKILL reads 137.
        for (int waited = 0; waited < 6000; ++waited)
        {
            if (::waitpid (pid, &status, WNOHANG) == pid)
            {
                run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
                break;
            }
            juce::Thread::sleep (10);
        }
        // exitCode is still -1 only when the minute passed; the blocking waitpid after the kill
        // reaps the child, and the -1 stays in the result.
        if (run.exitCode == -1)
        {
            // stuck (on a fifo, say): let it go and end it
            if (fifos != nullptr && fifos->pipe != nullptr)
                fifos->pipe->releaseReader();
            ::kill (pid, SIGKILL);
            ::waitpid (pid, &status, 0);
        }
        // The output files are read even after a kill, so a test still sees what the tool said
        // before it stuck.
        run.out = outFile.loadFileAsString();
        run.err = errFile.loadFileAsString();
        outFile.deleteFile();
        errFile.deleteFile();
        return run;
    }

    juce::MemoryBlock contentOf (const juce::File& f)
    {
        juce::MemoryBlock m;
        f.loadFileAsData (m);
        return m;
    }

    // True when the folder holds a file named as SafeFileWriter names its temporary files, which a
    // run that fails partway could leave behind; links are not followed.
    bool hasTemporaryFiles (const juce::File& folder)
    {
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
            if (veltora::SafeFileWriter::isTemporaryFileName (f.getFileName()))
                return true;
        return false;
    }

    // Written into the output before each run, so any change to it, even an emptied file, shows.
    constexpr const char* precious = "a model the user cares about";
}

TEST (AnalyseTool, EveryRefusedRecordingLeavesTheOutputAsItWas)
{
    const crafted::Recordings recordings;
    const auto output = recordings.temp.folder.getChildFile ("kept.vemodel");
    for (const auto& r : recordings.all)
    {
        SCOPED_TRACE (r.name);
        // Rewritten every round, so one case's damage cannot hide the next.
        output.replaceWithText (precious);
        const auto run = runTool ({ r.file.getFullPathName(), output.getFullPathName() }, recordings.temp.folder, &recordings);

        EXPECT_EQ (run.exitCode, 1) << run.err;
        // The message starts with one of two heads, chosen by how the recording is refused, and
        // names the file.
        const auto head = r.status == RecordingAnalysis::Status::noPitchedSound
                              ? "no pitched sound found in " + r.file.getFullPathName() + ": "
                              : "cannot read the audio file " + r.file.getFullPathName() + ": ";
        EXPECT_TRUE (run.err.startsWith (head)) << run.err;
        // More than the head plus two characters must follow, so there is a reason and not only a
        // bare separator.
        EXPECT_GT (run.err.length(), head.length() + 2) << "and why";
        EXPECT_TRUE (run.out.isEmpty()) << run.out;
        EXPECT_EQ (output.loadFileAsString(), precious);
        EXPECT_FALSE (hasTemporaryFiles (recordings.temp.folder));
    }
}

TEST (AnalyseTool, OutputsThatWouldDestroySomethingAreRefused)
{
    crafted::TempFolder temp;
    const auto& folder = temp.folder;
    const auto recording = crafted::writeWav (folder.getChildFile ("tone.wav"), crafted::sine (440.0, 44100.0, 2.0), 44100.0);
    const auto recorded = contentOf (recording);
    // sub exists so that sub/../tone.wav resolves to the recording itself.
    folder.getChildFile ("sub").createDirectory();
    ASSERT_TRUE (recording.createSymbolicLink (folder.getChildFile ("link.vemodel"), false));
    // A hard link shares the recording's file, so writing through hard.vemodel would change the
    // recording without any path naming it.
    ASSERT_EQ (::link (recording.getFullPathName().toRawUTF8(), folder.getChildFile ("hard.vemodel").getFullPathName().toRawUTF8()), 0);
    const auto models = folder.getChildFile ("models.vemodel");
    // create makes the missing parent folder as well, so models.vemodel is a folder whose file
    // must survive.
    models.getChildFile ("inside.vemodel").create();

    // the recording itself under every spelling, and a folder named like a model
    for (const juce::String out : { recording.getFullPathName(), juce::String ("tone.wav"), juce::String ("./tone.wav"),
                                    juce::String ("sub/../tone.wav"), juce::String ("link.vemodel"),
                                    juce::String ("hard.vemodel"), juce::String ("models.vemodel") })
    {
        SCOPED_TRACE (out);
        // Each spelling is given relative to the folder the tool runs in, except the absolute
        // path.
        const auto run = runTool ({ "tone.wav", out }, folder);
        EXPECT_EQ (run.exitCode, 1);
        EXPECT_TRUE (run.err.startsWith ("cannot write ")) << run.err;
        EXPECT_EQ (contentOf (recording), recorded);
        EXPECT_TRUE (models.getChildFile ("inside.vemodel").existsAsFile());
    }

    // a good model, then a write that fails halfway (a file-size limit, as a full disk would): the
    // good model stays whole and nothing is left behind
    const auto model = folder.getChildFile ("good.vemodel");
    const auto first = runTool ({ "tone.wav", "good.vemodel" }, folder);
    ASSERT_EQ (first.exitCode, 0) << first.err;
    EXPECT_TRUE (first.out.contains (" waves in 1 zones")) << first.out;
    const auto good = contentOf (model);
    // The model must be larger than 128 KiB so that the 64 KiB limit below falls partway through
    // the write.
    ASSERT_GT (good.getSize(), 128u * 1024u);

    crafted::writeWav (folder.getChildFile ("low.wav"), crafted::sine (220.0, 44100.0, 2.0), 44100.0);
    // The low tone's model is written over good.vemodel with at most 64 KiB allowed.
    const auto limited = runTool ({ "low.wav", "good.vemodel" }, folder, nullptr, 64 * 1024);
    EXPECT_EQ (limited.exitCode, 1);
    EXPECT_TRUE (limited.err.startsWith ("cannot write " + model.getFullPathName())) << limited.err;
    EXPECT_EQ (contentOf (model), good);
    EXPECT_FALSE (hasTemporaryFiles (folder));

    // a limit that only the file's last buffer crosses: the stream reports nothing, the size does
    const auto sized = runTool ({ "low.wav", "sized.vemodel" }, folder);
    // sized.vemodel is the same recording's model written with no limit; its size minus one byte
    // is a limit that only the last write crosses.
    ASSERT_EQ (sized.exitCode, 0) << sized.err;
    const auto size = folder.getChildFile ("sized.vemodel").getSize();
    const auto lastBuffer = runTool ({ "low.wav", "good.vemodel" }, folder, nullptr, (rlim_t) size - 1);
    EXPECT_EQ (lastBuffer.exitCode, 1);
    EXPECT_EQ (contentOf (model), good);
    EXPECT_FALSE (hasTemporaryFiles (folder));
}

TEST (AnalyseTool, MergeIntoAFullBucketSaysHowManyWavesWereDropped)
{
    crafted::TempFolder temp;
    const auto& folder = temp.folder;
    crafted::writeWav (folder.getChildFile ("tone.wav"), crafted::sine (440.0, 44100.0, 1.0), 44100.0);
    {
        AudioModel full;
        // The bucket that 440 Hz falls in is filled to maxWaves, so none of the tone's cycles can
        // be added.
        modeltest::fillBucket (full, AudioModel::keyOfFrequency (440.0f), Marlune::Bucket::maxWaves);
        full.updateZones();
        ASSERT_TRUE (veltora::SafeFileWriter::write (folder.getChildFile ("full.vemodel"),
                                                     [&full] (juce::OutputStream& out) { return full.writeToStream (out); }));
    }

    const auto run = runTool ({ "tone.wav", "merged.vemodel", "merge-all", "--into", "full.vemodel" }, folder);
    ASSERT_EQ (run.exitCode, 0) << run.err;
    // The count is the number before the first " cycles analysed"; a second of 440 Hz holds about
    // 440 cycles, so more than 400 means most were analysed.
    const int cycles = run.out.upToFirstOccurrenceOf (" cycles analysed", false, false).getIntValue();
    EXPECT_GT (cycles, 400);
    // Every analysed cycle must be reported as dropped, with the bucket limit named.
    EXPECT_TRUE (run.out.contains ("\n0 waves added, " + juce::String (cycles) + " dropped: their pitch zones already hold "
                                   + juce::String (Marlune::Bucket::maxWaves) + " waves"))
        << run.out;
}
#endif
