// Writes the factory content installed into the product folder: the factory models under
// "Factory Models", made by the product's own analysis from held notes of a General MIDI sound font,
// and the factory patches, one folder per category under "Factory Presets", written from the patch
// table through the processor's own state writer with their levels matched.
//
//   MakeFactoryContent <output folder> --fluidsynth <program> --soundfont <file> --cache <folder>
//                      [--listen <folder>]
//
// The rendered notes are kept in the cache folder and rendered again only when their inputs change.
// --listen also writes every patch's reference chord and every model's notes as WAV files there.

#include "FactoryInstruments.h"
#include "FactoryModelBuilder.h"
#include "FactoryNoteRenderer.h"
#include "FactoryPatchWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <limits>
#include <map>

namespace
{
    using veltora::factory::instruments;

    // The paths from the command line, each resolved against the working directory. listen stays a
    // default-constructed File when --listen is absent, and later code tests for that to skip the
    // WAV output.
    struct Options
    {
        juce::File out, fluidsynth, soundFont, cache, listen;
    };

    // Removes each flag together with the value after it, so what remains must be exactly the
    // output folder: "out --cache c --fluidsynth f --soundfont s" leaves ["out"]. A required flag
    // that is missing, or one given as the last word with no value, makes it return false.
    bool parse (int argc, char** argv, Options& o)
    {
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        juce::StringArray args;
        for (int i = 1; i < argc; ++i)
            args.add (juce::String::fromUTF8 (argv[i]));
        const auto take = [&] (const char* flag, juce::File& into) {
            const int at = args.indexOf (flag);
            if (at < 0 || at + 1 >= args.size())
                return false;
            into = cwd.getChildFile (args[at + 1]);
            args.removeRange (at, 2);
            return true;
        };
        // Optional, so its result is ignored. A --listen with no value stays in the list and makes
        // the size check below fail.
        take ("--listen", o.listen);
        if (! take ("--fluidsynth", o.fluidsynth) || ! take ("--soundfont", o.soundFont) || ! take ("--cache", o.cache)
            || args.size() != 1)
            return false;
        o.out = cwd.getChildFile (args[0]);
        return true;
    }

    // Creates the parent folder before replacing the file and reports the path on stderr on either
    // failure, so callers only need the return value.
    bool writeFile (const juce::File& file, const void* data, size_t size)
    {
        if (file.getParentDirectory().createDirectory() && file.replaceWithData (data, size))
            return true;
        std::fprintf (stderr, "MakeFactoryContent: cannot write %s\n", file.getFullPathName().toRawUTF8());
        return false;
    }

    // Serialises into memory first, so nothing is written when the model cannot be streamed.
    bool writeModel (AudioModel& model, const juce::File& file)
    {
        juce::MemoryOutputStream stream;
        return model.writeToStream (stream) && writeFile (file, stream.getData(), stream.getDataSize());
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
    {
        // A JUCE file output stream appends to an existing file, so the old WAV is removed to get
        // a fresh one.
        file.deleteFile();
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            file.createOutputStream().release(), ChordProbe::sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    // Reads only channel 0 (left on, right off) into a mono buffer. A file longer than an int can
    // count is refused, because AudioBuffer sizes are ints.
    std::unique_ptr<juce::AudioBuffer<float>> readFirstChannel (const juce::File& wav)
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
        if (reader == nullptr || reader->lengthInSamples > std::numeric_limits<int>::max())
            return {};
        auto buffer = std::make_unique<juce::AudioBuffer<float>> (1, (int) reader->lengthInSamples);
        if (! reader->read (buffer.get(), 0, buffer->getNumSamples(), 0, true, false))
            return {};
        return buffer;
    }

    /** For listening: each model's notes played through the neutral base beside the recorded notes,
        with the brightness of both. */
    void compareModels (const Options& o, const juce::AudioBuffer<float>& signal, const juce::File& dataRoot)
    {
        using veltora::factory::NoteTiming;
        std::printf ("\n%-20s %5s %10s %10s\n", "model", "note", "recorded", "played");
        // Counts notes across all instruments in the same order that makeModels advances its slot,
        // so slot n reads the same stretch of the rendered signal that the model builder analysed.
        int slot = 0;
        for (const auto& instrument : instruments())
        {
            juce::String error;
            // A patch that names only this instrument's model and makes no changes, so the
            // processor plays the model over the neutral base.
            const veltora::factory::FactoryPatch probe { "", "probe", instrument.model, {} };
            auto processor = FactoryPatchWriter::makeProcessor (probe, dataRoot, error);
            for (int note : instrument.notes)
            {
                const double onset = NoteTiming::onsetSeconds (slot++);
                // The analysed window of this note in samples of the rendered signal: it starts
                // analysedFromSeconds after the onset and lasts analysedToSeconds minus
                // analysedFromSeconds.
                const int from = (int) ((onset + NoteTiming::analysedFromSeconds) * NoteTiming::sampleRate);
                const int length = (int) ((NoteTiming::analysedToSeconds - NoteTiming::analysedFromSeconds) * NoteTiming::sampleRate);
                juce::AudioBuffer<float> recorded (2, length);
                // The mono render is copied into both channels of a two-channel buffer, for the
                // centroid and the WAV.
                for (int ch = 0; ch < 2; ++ch)
                    recorded.copyFrom (ch, 0, signal, 0, from, length);
                // This check sits after slot++, so a missing processor still moves the slot on and
                // later instruments keep their alignment.
                if (processor == nullptr)
                    continue;
                const auto played = ChordProbe::play (*processor, { note }, ChordProbe::referenceVelocity, 1.7);
                // Brightness is shown as the spectral centroid in Hz, first of the recorded note,
                // then of the played one.
                std::printf ("%-20s %5d %10.0f %10.0f\n", instrument.model, note, ChordProbe::measure (recorded).centroidHz,
                             ChordProbe::measure (played).centroidHz);
                const auto name = juce::File::createLegalFileName (instrument.model) + "-" + juce::String (note);
                writeWav (o.listen.getChildFile (name + "-recorded.wav"), recorded);
                writeWav (o.listen.getChildFile (name + "-played.wav"), played);
            }
        }
    }

    // The models folder inside a product data root. main creates it in the temporary root and
    // finally copies it to the output's "Factory Models".
    juce::File factoryModelsIn (const juce::File& dataRoot)
    {
        return dataRoot.getChildFile ("Dunmarrow/Veltora/Factory Models");
    }

    /** Every factory model, written into the product folder under `dataRoot`. */
    bool makeModels (const Options& o, const juce::File& dataRoot)
    {
        const auto models = factoryModelsIn (dataRoot);
        juce::String error;
        FactoryNoteRenderer renderer (o.fluidsynth, o.soundFont, o.cache);
        // An empty File means the render failed, with the reason in error; otherwise it names the
        // WAV of all held notes.
        const auto notes = renderer.render (instruments(), error);
        std::unique_ptr<juce::AudioBuffer<float>> signal;
        if (notes != juce::File())
            signal = readFirstChannel (notes);
        // Covers both a failed render and an unreadable result, preferring the render's own
        // message when there is one.
        if (signal == nullptr)
        {
            std::fprintf (stderr, "MakeFactoryContent: %s\n",
                          error.isNotEmpty() ? error.toRawUTF8() : "cannot read the rendered notes");
            return false;
        }

        std::printf ("%-20s %5s %8s %6s %6s\n", "model", "note", "analysed", "kept", "strays");
        bool allBuilt = true;
        int slot = 0;
        for (const auto& instrument : instruments())
        {
            AudioModel model;
            std::vector<FactoryModelBuilder::NoteReport> report;
            const bool built = FactoryModelBuilder::build (instrument, signal->getReadPointer (0), signal->getNumSamples(),
                                                           slot, model, report, error);
            // Advanced by the instrument's note count even when the build fails, so the next
            // instrument reads its own notes.
            slot += (int) instrument.notes.size();
            for (const auto& r : report)
                std::printf ("%-20s %5d %8d %6d %6d\n", instrument.model, r.note, r.analysed, r.kept, r.strays);
            // The check runs only on a built model and writes into the same error, so the single
            // test below catches both kinds of failure.
            if (built)
                error = FactoryModelBuilder::check (model, instrument.notes);
            if (! built || error.isNotEmpty())
            {
                std::fprintf (stderr, "MakeFactoryContent: %s: %s\n", instrument.model, error.toRawUTF8());
                allBuilt = false;
                // Cleared so that the next instrument does not inherit this message.
                error.clear();
                continue;
            }
            // A write failure ends the run at once, while build failures are collected so that
            // every failing model is named.
            if (! writeModel (model, models.getChildFile (instrument.model)))
                return false;
        }
        // No listening files and no default model are made while any model failed.
        if (! allBuilt)
            return false;
        if (o.listen != juce::File())
            compareModels (o, *signal, dataRoot);

        // the compiled-in model, which the compiled-in default state names
        juce::TemporaryFile emptyRoot;
        // The TemporaryFile only names a path; the folder is created here and given to the
        // processor as its data root, so no factory model files lie beside it.
        emptyRoot.getFile().createDirectory();
        bool ok = false;
        {
            // Scoped so the processor is destroyed before its data folder is deleted below.
            MarluneAudioProcessor processor (emptyRoot.getFile());
            ok = writeModel (processor.getAudioModel(), models.getChildFile (MarluneAudioProcessor::defaultModelName));
        }
        emptyRoot.getFile().deleteRecursively();
        return ok;
    }

    bool makePatches (const Options& o, const juce::File& dataRoot, const juce::File& presets)
    {
        std::printf ("\n%-18s %-17s %-20s %6s %7s %7s %7s %6s %8s\n", "category", "patch", "model", "gain", "peak",
                     "rms L", "rms R", "L-R", "centroid");
        // A counter per category, incremented before use: the first patch of a category gets 1 and
        // the second gets 2, whatever other categories hold.
        std::map<juce::String, int> numbers;
        bool allWritten = true;
        // every patch is tried, so that one build names all the patches that fail
        for (const auto& patch : veltora::factory::factoryPatches())
        {
            FactoryPatchWriter::Result r;
            juce::String error;
            if (! FactoryPatchWriter::write (patch, ++numbers[patch.category], dataRoot, presets, r, error))
            {
                std::fprintf (stderr, "MakeFactoryContent: %s\n", error.toRawUTF8());
                allWritten = false;
                continue;
            }
            const auto& m = r.level;
            // L-R is the left RMS minus the right RMS in dB; for example, -12 dB and -14 dB give
            // 2.0.
            std::printf ("%-18s %-17s %-20s %6.3f %7.1f %7.1f %7.1f %6.1f %8.0f\n", patch.category, patch.name, patch.model,
                         r.outputGain, ChordProbe::toDecibels (m.peak), ChordProbe::toDecibels (m.rmsLeft),
                         ChordProbe::toDecibels (m.rmsRight), ChordProbe::toDecibels (m.rmsLeft) - ChordProbe::toDecibels (m.rmsRight),
                         m.centroidHz);

            if (o.listen != juce::File())
                writeWav (o.listen.getChildFile (r.file.getFileNameWithoutExtension() + ".wav"), r.chord);
        }
        return allWritten;
    }
}

int main (int argc, char** argv)
{
    Options options;
    // Exits with 2 for bad usage, 1 for any failure while making content and 0 on success.
    if (! parse (argc, argv, options))
    {
        std::fprintf (stderr, "usage: MakeFactoryContent <output folder> --fluidsynth <program> --soundfont <file> "
                              "--cache <folder> [--listen <folder>]\n");
        return 2;
    }

    // Starts JUCE's message manager and related services for the processors created below, and
    // keeps them for the rest of main.
    juce::ScopedJuceInitialiser_GUI juce;
    // the models go into a product folder of their own, where the patch writer's processors find them
    juce::TemporaryFile tempRoot;
    // The TemporaryFile gives a unique name in the temp folder but does not create it; the
    // createDirectory call below creates it along with its Factory Models subfolder.
    const auto dataRoot = tempRoot.getFile();
    const auto presets = options.out.getChildFile ("Factory Presets");
    if (options.listen != juce::File())
        options.listen.createDirectory();

    // The order matters: the models must be in the data root before makePatches, whose processors
    // load them, and the copy to the output runs only when every earlier step passed, since &&
    // stops at the first failure.
    bool ok = factoryModelsIn (dataRoot).createDirectory() && makeModels (options, dataRoot)
              && makePatches (options, dataRoot, presets)
              && factoryModelsIn (dataRoot).copyDirectoryTo (options.out.getChildFile ("Factory Models"));

    // Removed whether or not the steps succeeded.
    dataRoot.deleteRecursively();
    return ok ? 0 : 1;
}
