// Analyses an audio file with the product's own analysis and writes a sound-model file filled by
// one of the automatic import modes. Used by the tests and to make factory models.
//
//   veltora_analyse <audio file> <out.vemodel> [new-automatic|new-sorted|merge-all|merge-empty]
//                   [--into <model.vemodel>]

#include "engine/analysis/AsyncAnalyzer.h"
#include "engine/analysis/RecordingAnalysis.h"
#include "engine/operations/AutomaticImport.h"

#include <cstdio>

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::File base;
    if (const int at = args.indexOf ("--into"); at >= 0)
    {
        if (at + 1 >= args.size())
        {
            std::fprintf (stderr, "--into needs a model file\n");
            return 2;
        }
        base = juce::File::getCurrentWorkingDirectory().getChildFile (args[at + 1]);
        args.removeRange (at, 2);
    }

    if (args.size() < 2 || args.size() > 3)
    {
        std::fprintf (stderr, "usage: veltora_analyse <audio file> <out.vemodel> "
                              "[new-automatic|new-sorted|merge-all|merge-empty] [--into <model.vemodel>]\n");
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto input = cwd.getChildFile (args[0]);
    const auto output = cwd.getChildFile (args[1]);
    const int mode = AutomaticImport::modeFromName (args.size() > 2 ? args[2] : juce::String ("new-automatic"));
    if (mode < 0)
    {
        std::fprintf (stderr, "unknown import mode '%s'\n", args[2].toRawUTF8());
        return 2;
    }

    AudioModel model;
    if (base != juce::File())
    {
        juce::FileInputStream in (base);
        if (! in.openedOk() || ! model.readFromStream (in))
        {
            std::fprintf (stderr, "cannot read the model %s\n", base.getFullPathName().toRawUTF8());
            return 1;
        }
    }

    WaveAnalyzer analyzer;
    PhaseAligner aligner;
    auto outcome = RecordingAnalysis::analyseFile (input, analyzer, aligner, nullptr);
    if (outcome.status != RecordingAnalysis::Status::succeeded)
    {
        std::fprintf (stderr, "cannot read the audio file %s\n", input.getFullPathName().toRawUTF8());
        return 1;
    }

    auto analysed = AsyncAnalyzer::makeBucket (outcome.cycles);
    outcome.cycles.clear();
    AutomaticImport::run (model, mode, *analysed);

    output.deleteFile();
    juce::FileOutputStream out (output);
    if (! out.openedOk() || ! model.writeToStream (out))
    {
        std::fprintf (stderr, "cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }
    out.flush();

    std::printf ("%d cycles analysed, %d waves in %d zones\n", analysed->numWaves, model.ownedWaves.size(),
                 (int) model.zoneCount);
    return 0;
}
