// Renders the editor headless (no display needed) into PNG files, as a user sees it: the built asset
// archive, a chord sounding, an edited envelope.
//
//   veltora_snapshot <Assets.dma> <output folder> [--scale <s>] [shot ...]
//   veltora_snapshot --list
//
// Without shot names every shot of the table is taken. Exit code 0 when every picture was written
// and shows something; 1 otherwise; 2 for a wrong command line.

#include "SnapshotScene.h"
#include "SnapshotShots.h"

#include <iostream>

namespace
{
    int usage()
    {
        std::cerr << "usage: veltora_snapshot <Assets.dma> <output folder> [--scale <s>] [shot ...]\n"
                     "       veltora_snapshot --list\n";
        return 2;
    }

    // Samples every third pixel in both directions and compares each with the top-left one. A 1024
    // x 464 picture checks 342 x 155 points, and the result is true only if all of them match.
    bool isBlank (const juce::Image& image)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        const auto first = pixels.getPixelColour (0, 0);
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                if (pixels.getPixelColour (x, y) != first)
                    return false;
        return true;
    }

    // Each shot gets its own temporary data root and a new scene, so nothing one shot's prepare
    // changes can leak into the next shot.
    bool takeShot (const SnapshotShot& shot, const juce::File& archive, const juce::File& outputFolder, float scale)
    {
        const auto dataRoot = juce::File::createTempFile ("veltora-snapshot");
        dataRoot.createDirectory();
        // This block ends the scene, and with it the processor and editor, before their data
        // folder is deleted below.
        bool ok = false;
        {
            SnapshotScene scene (archive, dataRoot);
            shot.prepare (scene);
            const auto picture = scene.render (scale);

            const auto file = outputFolder.getChildFile (juce::String (shot.name) + ".png");
            // A JUCE FileOutputStream on an existing file appends to it, so an old picture is
            // removed first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;
            ok = out.openedOk() && png.writeImageToStream (picture, out);
            // A write failure and a picture of one colour both count as a failed shot. A blank
            // picture is still left on disk.
            if (! ok)
                std::cerr << "veltora_snapshot: cannot write " << file.getFullPathName() << "\n";
            else if (isBlank (picture))
            {
                std::cerr << "veltora_snapshot: " << shot.name << " is blank\n";
                ok = false;
            }
            else
                std::cout << file.getFullPathName() << "  " << picture.getWidth() << " x " << picture.getHeight()
                          << "  " << shot.description << "\n";
        }
        dataRoot.deleteRecursively();
        return ok;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    int count = 0;
    const auto* shots = getSnapshotShots (count);

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // --list is honoured only when it is the sole argument.
    if (args.size() == 1 && args[0] == "--list")
    {
        for (int i = 0; i < count; ++i)
            std::cout << shots[i].name << "  " << shots[i].description << "\n";
        return 0;
    }
    if (args.size() < 2)
        return usage();

    const juce::File archive (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    const juce::File outputFolder (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));
    if (! archive.existsAsFile())
    {
        std::cerr << "veltora_snapshot: no asset archive at " << archive.getFullPathName() << "\n";
        return 2;
    }
    // The result is not checked. A folder that cannot be created shows up as a write error for
    // each shot.
    outputFolder.createDirectory();

    float scale = 1.0f;
    juce::StringArray wanted;
    for (int i = 2; i < args.size(); ++i)
    {
        // The value is clamped: "--scale 8" gives 4, and text that is not a number reads as 0,
        // which becomes 0.25. A final --scale with no value falls to the else branch as a shot
        // name and is then rejected as unknown.
        if (args[i] == "--scale" && i + 1 < args.size())
            scale = juce::jlimit (0.25f, 4.0f, args[++i].getFloatValue());
        else
            wanted.add (args[i]);
    }

    bool ok = true;
    // Every name is checked before any shot is taken, so a misspelt name exits with 2 and writes
    // nothing.
    for (const auto& name : wanted)
    {
        bool known = false;
        for (int i = 0; i < count; ++i)
            known = known || name == shots[i].name;
        if (! known)
        {
            std::cerr << "veltora_snapshot: no shot named " << name << " (see --list)\n";
            return 2;
        }
    }
    // Shots run in table order, whatever order the command line gives, and a name given twice runs
    // once. takeShot comes before && ok, so every shot is still tried after a failure.
    for (int i = 0; i < count; ++i)
        if (wanted.isEmpty() || wanted.contains (shots[i].name))
            ok = takeShot (shots[i], archive, outputFolder, scale) && ok;
    return ok ? 0 : 1;
}
