// veltora_host: loads a VST3 bundle as a host does and lists, renders or round-trips its state, or
// opens its editor and writes a picture of it.

#include "EditorPicture.h"
#include "MidiPhrase.h"
#include "OfflineRenderer.h"
#include "PluginHost.h"
#include "WindowPixels.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>
#include <unordered_map>

using namespace veltora::host;

namespace
{
// Printed to standard error with exit code 2 when there are fewer than two arguments, or when no
// command matches. That includes info or picture given anything other than exactly one argument.
const char* const usage =
    "usage:\n"
    "  veltora_host info <bundle.vst3>\n"
    "  veltora_host render <bundle.vst3> --out <file.wav> [--rate R] [--block B] [--announce M]\n"
    "                      [--tail seconds] [--midi file.mid] [--state in.bin] [--save-state out.bin]\n"
    "  veltora_host roundtrip <bundle.vst3> [--state in.bin]\n"
    "  veltora_host editor <bundle.vst3> --out <file.png> [--state in.bin]   (needs a display)\n"
    "  veltora_host picture <file.png>\n";

// Writes the message with the program's prefix and returns 1, so a command can end with return
// fail (...). Exit codes are therefore 0 for success, 1 for a failed command and 2 for a usage
// error.
int fail (const juce::String& message)
{
    std::cerr << "veltora_host: " << message << std::endl;
    return 1;
}

/** --name value options after the bundle; every option must be known and have a value. */
struct Options
{
    juce::StringPairArray values;
    juce::String error;

    // Reads the arguments as name/value pairs from index first; every command passes 2, skipping
    // the command and the bundle. It stops at the first bad pair and keeps the pairs read before
    // it. For example, "render x.vst3 --out a.wav --rate" stores --out, then sets "--rate needs a
    // value". A repeated option keeps its last value, because set overwrites.
    Options (const juce::StringArray& args, int first, const juce::StringArray& known)
    {
        for (int i = first; i < args.size(); i += 2)
        {
            if (! known.contains (args[i]))
                error = "unknown option " + args[i];
            else if (i + 1 >= args.size())
                error = args[i] + " needs a value";
            else
                values.set (args[i], args[i + 1]);
            if (error.isNotEmpty())
                return;
        }
    }

    juce::String get (const char* name) const { return values[name]; }
    bool has (const char* name) const { return values.containsKey (name); }

    // An absent option leaves out at its default and counts as success. Only digits and dots pass
    // the check, so "-1" and "1e3" are rejected. Returning false after setting error lets callers
    // chain several calls with && and stop at the first bad one.
    bool getNumber (const char* name, double& out)
    {
        if (! has (name))
            return true;
        const auto text = get (name).trim();
        if (! text.containsOnly ("0123456789.") || text.isEmpty())
        {
            error = juce::String (name) + " needs a number, not '" + text + "'";
            return false;
        }
        out = text.getDoubleValue();
        return true;
    }
};

// Relative paths on the command line are taken from the current directory.
juce::File argumentFile (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// A missing file and an unreadable file give the same message.
bool readState (const juce::String& path, juce::MemoryBlock& state, juce::String& error)
{
    const auto file = argumentFile (path);
    if (! file.existsAsFile() || ! file.loadFileAsData (state))
    {
        error = "cannot read state file " + file.getFullPathName();
        return false;
    }
    return true;
}

// Loads at a fixed 48000 Hz and 512 samples, which is enough to read the description, the buses
// and the parameters.
int info (PluginHost& host, const juce::String& bundle)
{
    juce::String error;
    auto plugin = host.load (bundle, 48000.0, 512, error);
    if (plugin == nullptr)
        return fail (error);

    const auto description = plugin->getPluginDescription();
    std::cout << "name: " << description.name << "\nmanufacturer: " << description.manufacturerName
              << "\nversion: " << description.version << "\ncategory: " << description.category
              << "\nmidi input: " << (plugin->acceptsMidi() ? "yes" : "no")
              << "\nmidi output: " << (plugin->producesMidi() ? "yes" : "no") << "\n";

    // Lists the input buses first and then the output buses, each with the layout it currently has
    // enabled.
    for (const bool isInput : { true, false })
        for (int b = 0; b < plugin->getBusCount (isInput); ++b)
            if (auto* bus = plugin->getBus (isInput, b))
                std::cout << (isInput ? "input bus " : "output bus ") << b << ": \"" << bus->getName() << "\" "
                          << bus->getLastEnabledLayout().getDescription() << "\n";

    // Prints both counts, so the gap shows how many wrapper parameters findProductParameters left
    // out.
    const auto product = PluginHost::findProductParameters (*plugin);
    std::cout << "parameters: " << plugin->getParameters().size() << " in all, " << product.size()
              << " of the plug-in's own\n";
    for (auto* p : product)
        std::cout << "  " << p->getParameterIndex() << "\t" << PluginHost::getHostIdentifier (*p) << "\t"
                  << p->getName (128) << "\tdefault " << p->getDefaultValue() << "\n";
    return 0;
}

// Options, numbers, MIDI and state are all checked before the plug-in is loaded, so bad input
// fails without creating an instance.
int render (PluginHost& host, const juce::StringArray& args)
{
    Options options (args, 2, { "--out", "--rate", "--block", "--announce", "--tail", "--midi", "--state",
                                "--save-state" });
    OfflineRenderer::Settings settings;
    double block = settings.blockSize, announce = 0.0;
    // The && chain stops at the first bad number. The error it leaves is caught by the test on the
    // next line.
    if (options.error.isEmpty())
        options.getNumber ("--rate", settings.sampleRate) && options.getNumber ("--block", block)
            && options.getNumber ("--announce", announce) && options.getNumber ("--tail", settings.tailSeconds);
    if (options.error.isNotEmpty())
        return fail (options.error);
    if (! options.has ("--out"))
        return fail ("render needs --out <file.wav>");
    // The block sizes are parsed as doubles, so a fraction such as --block 256.5 is caught here
    // rather than silently truncated.
    if (block != std::floor (block) || announce != std::floor (announce))
        return fail ("block sizes must be whole numbers");
    // Clamping to 1e7 before the int cast keeps the conversion in range. checkSettings then
    // rejects anything above 1048576.
    settings.blockSize = (int) juce::jmin (block, 1.0e7);
    settings.announcedBlockSize = (int) juce::jmin (announce, 1.0e7);

    juce::String error;
    if (! OfflineRenderer::checkSettings (settings, error))
        return fail (error);

    // Uses the built-in phrase unless --midi names a file.
    auto sequence = MidiPhrase::builtIn();
    if (options.has ("--midi") && ! MidiPhrase::readFile (argumentFile (options.get ("--midi")), sequence, error))
        return fail (error);

    juce::MemoryBlock state;
    if (options.has ("--state") && ! readState (options.get ("--state"), state, error))
        return fail (error);

    auto plugin = host.load (args[1], settings.sampleRate, settings.blockSize, error);
    if (plugin == nullptr)
        return fail (error);
    // The state is restored after loading and before rendering, so the render plays with it.
    if (options.has ("--state"))
        PluginHost::restoreState (*plugin, state);

    const auto out = argumentFile (options.get ("--out"));
    OfflineRenderer::Result result;
    if (! OfflineRenderer::renderToWav (*plugin, sequence, settings, out, result, error))
        return fail (error);

    // The state is saved after the render, so it reflects the plug-in after it has played the
    // sequence.
    if (options.has ("--save-state"))
    {
        const auto saved = PluginHost::saveState (*plugin);
        const auto stateFile = argumentFile (options.get ("--save-state"));
        // replaceWithData deletes the file for an empty block; an empty state is still a state file
        const bool written = saved.getSize() > 0 ? stateFile.replaceWithData (saved.getData(), saved.getSize())
                                                 : stateFile.deleteFile() && stateFile.create();
        if (! written)
            return fail ("cannot write state file " + stateFile.getFullPathName());
    }

    // The -200 dB floor gives silence (a peak of 0) a finite dBFS value.
    std::cout << "rendered " << result.numSamples << " frames at " << settings.sampleRate << " Hz, block "
              << settings.blockSize << "\npeak: " << result.peak << " ("
              << juce::Decibels::gainToDecibels (result.peak, -200.0f) << " dBFS)\n";
    // The WAV file has already been written at this point; non-finite samples still make the
    // command fail, and the output path is not printed.
    if (result.nonFiniteSamples > 0)
        return fail (juce::String (result.nonFiniteSamples) + " samples were not finite");
    std::cout << out.getFullPathName() << "\n";
    return 0;
}

// Saves the state of one instance (after restoring --state if given), restores it into a second,
// fresh instance and saves again. Success means the two saved blocks are byte for byte equal.
int roundtrip (PluginHost& host, const juce::StringArray& args)
{
    Options options (args, 2, { "--state" });
    if (options.error.isNotEmpty())
        return fail (options.error);

    juce::String error;
    auto first = host.load (args[1], 48000.0, 512, error);
    if (first == nullptr)
        return fail (error);

    if (options.has ("--state"))
    {
        juce::MemoryBlock state;
        if (! readState (options.get ("--state"), state, error))
            return fail (error);
        PluginHost::restoreState (*first, state);
    }

    const auto saved = PluginHost::saveState (*first);
    auto second = host.load (args[1], 48000.0, 512, error);
    if (second == nullptr)
        return fail (error);
    PluginHost::restoreState (*second, saved);
    const auto again = PluginHost::saveState (*second);

    std::cout << "state: " << saved.getSize() << " bytes saved, " << again.getSize() << " after restoring\n";
    // MemoryBlock comparison checks both size and contents.
    if (saved != again)
        return fail ("the restored state differs from the saved one");
    std::cout << "round trip identical\n";
    return 0;
}
// main has already prepared the display for this command, before JUCE started.
int editor (PluginHost& host, const juce::StringArray& args)
{
    Options options (args, 2, { "--out", "--state" });
    if (options.error.isNotEmpty())
        return fail (options.error);
    if (! options.has ("--out"))
        return fail ("editor needs --out <file.png>");

    juce::String error;
    juce::MemoryBlock state;
    if (options.has ("--state") && ! readState (options.get ("--state"), state, error))
        return fail (error);

    auto plugin = host.load (args[1], 48000.0, 512, error);
    if (plugin == nullptr)
        return fail (error);
    if (options.has ("--state"))
        PluginHost::restoreState (*plugin, state);

    juce::Image picture;
    // Default settings: settle for 1000 ms, give up after 20000 ms.
    if (! EditorPicture::take (*plugin, {}, picture, error))
        return fail (error);
    // The instance is destroyed once the picture is taken; encoding and writing need only the
    // image.
    plugin.reset();

    const auto out = argumentFile (options.get ("--out"));
    juce::PNGImageFormat png;
    juce::MemoryOutputStream bytes;
    // The PNG is encoded in memory and written in one call, so a failed encode leaves any existing
    // file alone.
    if (! png.writeImageToStream (picture, bytes) || ! out.replaceWithData (bytes.getData(), bytes.getDataSize()))
        return fail ("cannot write " + out.getFullPathName());
    std::cout << "editor: " << picture.getWidth() << " x " << picture.getHeight() << "\n"
              << out.getFullPathName() << "\n";
    return 0;
}

/** What a picture holds, for scripts to judge: its size, how many colours and how much of it the
    commonest colour covers (a window that never painted is one flat colour). */
int picture (const juce::String& path)
{
    // Loads any image format JUCE can read, not only PNG.
    const auto file = argumentFile (path);
    const auto image = juce::ImageFileFormat::loadFrom (file);
    if (! image.isValid())
        return fail ("cannot read a picture from " + file.getFullPathName());

    // Counts pixels per exact ARGB value.
    std::unordered_map<juce::uint32, int> counts;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ++counts[data.getPixelColour (x, y).getARGB()];

    // A valid image has at least one pixel, so counts is non-empty and begin() can be
    // dereferenced. On a tie, the entry met first in the map's unspecified order wins.
    auto commonest = counts.begin();
    for (auto i = counts.begin(); i != counts.end(); ++i)
        if (i->second > commonest->second)
            commonest = i;
    // Percentage of all pixels. For example, a 200 x 100 picture whose commonest colour covers
    // 15000 pixels gives 75.0%.
    const auto share = 100.0 * commonest->second / ((double) image.getWidth() * image.getHeight());
    std::cout << "size: " << image.getWidth() << " x " << image.getHeight() << "\ncolours: " << counts.size()
              << "\ncommonest: " << juce::String::toHexString ((int) commonest->first) << " "
              << juce::String (share, 1) << "%\n";
    return 0;
}
} // namespace

// Dispatches on the command word and returns the command's exit code.
int main (int argc, char** argv)
{
    // Checked on the raw argv because the display must be prepared before the JUCE initialiser on
    // the next line opens its own connection.
    if (argc > 1 && juce::String (argv[1]) == "editor")
        WindowPixels::prepareDisplay();
    // Keeps JUCE's GUI side alive for the whole of main, which EditorPicture needs for its window
    // and message loop.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() < 2)
    {
        std::cerr << usage;
        return 2;
    }

    PluginHost host;
    const auto& command = args[0];
    // info and picture take exactly one argument. The other commands accept trailing options that
    // their Options parsing checks.
    if (command == "info" && args.size() == 2)
        return info (host, args[1]);
    if (command == "render")
        return render (host, args);
    if (command == "roundtrip")
        return roundtrip (host, args);
    if (command == "editor")
        return editor (host, args);
    if (command == "picture" && args.size() == 2)
        return picture (args[1]);

    std::cerr << usage;
    return 2;
}
