// Analyses an audio file with the product's own analysis and writes a sound-model file filled by
// one of the automatic import modes. Used by the tests and to make factory models.
//
//   veltora_analyse <audio file> <out.vemodel> [new-automatic|new-sorted|merge-all|merge-empty]
//                   [--into <model.vemodel>]
//
// Exit 0 when the model was written, 1 when nothing was written (the output is then left exactly
// as it was), 2 for a wrong command line.

#include "engine/analysis/AsyncAnalyzer.h"
#include "engine/analysis/RecordingAnalysis.h"
#include "engine/operations/AutomaticImport.h"
#include "engine/storage/AppDataFolder.h"
#include "engine/storage/SafeFileWriter.h"

#include <csignal>
#include <cstdio>
#include <filesystem>

namespace
{
    std::filesystem::path pathOf (const juce::File& f)
    {
        return std::filesystem::u8path (f.getFullPathName().toStdString());
    }

    /** The same file under any spelling: relative or absolute, through "." or "..", a symbolic
        link or a hard link. */
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        std::error_code error;
        return std::filesystem::equivalent (pathOf (a), pathOf (b), error) && ! error;
    }

    int fail (const juce::String& message)
    {
        std::fprintf (stderr, "%s\n", message.toRawUTF8());
        return 1;
    }

    /** Why the output must not be written, or empty. Checked before the analysis: a refusal costs
        nothing and leaves everything as it was. */
    juce::String refusalOfOutput (const juce::File& output, const juce::File& input)
    {
        if (output.isDirectory())
            return "it is a folder";
        if (output.exists() && ! veltora::AppDataFolder::isRegularFile (output))
            return "it is not a regular file";
        if (isSameFile (output, input))
            return "it is the audio file being analysed";
        if (! output.getParentDirectory().isDirectory())
            return "its folder does not exist";
        return {};
    }
}

int main (int argc, char** argv)
{
   #ifdef SIGXFSZ
    // over a file-size limit the write fails and is reported (and the old file kept) instead of the
    // signal ending the tool in the middle of it
    std::signal (SIGXFSZ, SIG_IGN);
   #endif

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::File base;
    if (const int at = args.indexOf ("--into"); at >= 0)
    {
        if (at + 1 >= args.size())
        {
            std::fprintf (stderr, "--into needs a model file\n");
            return 2;
        }
        base = cwd.getChildFile (args[at + 1]);
        args.removeRange (at, 2);
    }

    if (args.size() < 2 || args.size() > 3)
    {
        std::fprintf (stderr, "usage: veltora_analyse <audio file> <out.vemodel> "
                              "[new-automatic|new-sorted|merge-all|merge-empty] [--into <model.vemodel>]\n");
        return 2;
    }

    const auto input = cwd.getChildFile (args[0]);
    const auto output = cwd.getChildFile (args[1]);
    const int mode = AutomaticImport::modeFromName (args.size() > 2 ? args[2] : juce::String ("new-automatic"));
    if (mode < 0)
    {
        std::fprintf (stderr, "unknown import mode '%s'\n", args[2].toRawUTF8());
        return 2;
    }

    if (const auto why = refusalOfOutput (output, input); why.isNotEmpty())
        return fail ("cannot write " + output.getFullPathName() + ": " + why);

    AudioModel model;
    if (base != juce::File())
    {
        juce::FileInputStream in (base);
        if (! veltora::AppDataFolder::isRegularFile (base) || ! in.openedOk() || ! model.readFromStream (in))
            return fail ("cannot read the model " + base.getFullPathName());
    }

    WaveAnalyzer analyzer;
    PhaseAligner aligner;
    auto outcome = RecordingAnalysis::analyseFile (input, analyzer, aligner, nullptr);
    switch (outcome.status)
    {
        case RecordingAnalysis::Status::succeeded:
            break;
        case RecordingAnalysis::Status::noPitchedSound:
            return fail ("no pitched sound found in " + input.getFullPathName() + ": " + outcome.reason);
        case RecordingAnalysis::Status::unreadable:
        case RecordingAnalysis::Status::cancelled:
            return fail ("cannot read the audio file " + input.getFullPathName()
                         + (outcome.reason.isEmpty() ? juce::String() : ": " + outcome.reason));
    }

    auto analysed = AsyncAnalyzer::makeBucket (outcome.cycles);
    outcome.cycles.clear();
    ModelOperations::ImportCounts counts;
    if (! AutomaticImport::run (model, mode, *analysed, &counts))
        return fail ("no pitched sound found in " + input.getFullPathName() + ": none of its "
                     + juce::String (analysed->numWaves) + " cycles can go into a pitch zone");

    if (! veltora::SafeFileWriter::write (output, [&model] (juce::OutputStream& out) { return model.writeToStream (out); }))
        return fail ("cannot write " + output.getFullPathName() + " (it is left as it was)");

    std::printf ("%d cycles analysed, %d waves in %d zones\n", analysed->numWaves, model.ownedWaves.size(),
                 (int) model.zoneCount);
    if (counts.bucketFull > 0)
        std::printf ("%d waves added, %d dropped: their pitch zones already hold %d waves\n", counts.placed,
                     counts.bucketFull, Marlune::Bucket::maxWaves);
    return 0;
}
