// Packs files into the editor's asset archive.
// usage: AssetPacker <output.dma> <folder or name=path> ...
// A folder adds every file in it under its file name, sorted by name so the archive is the same
// on every run; name=path adds one file under the given name. The first entry of a name wins
// when the archive is read, so a later duplicate is refused here.

#include "widgets/DMAssetArchiveWriter.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace
{
bool add (DMAssetArchiveWriter& writer, std::set<juce::String>& names, const juce::String& name, const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
    {
        std::fprintf (stderr, "AssetPacker: cannot read %s\n", file.getFullPathName().toRawUTF8());
        return false;
    }
    if (! names.insert (name).second || ! writer.addEntry (name, data))
    {
        std::fprintf (stderr, "AssetPacker: bad or repeated entry name \"%s\"\n", name.toRawUTF8());
        return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: AssetPacker <output.dma> <folder or name=path> ...\n");
        return 1;
    }

    DMAssetArchiveWriter writer;
    std::set<juce::String> names;
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    for (int i = 2; i < argc; ++i)
    {
        const juce::String arg { juce::CharPointer_UTF8 (argv[i]) };
        const auto asFolder = cwd.getChildFile (arg);
        if (! arg.contains ("=") && asFolder.isDirectory())
        {
            auto files = asFolder.findChildFiles (juce::File::findFiles, false, "*");
            std::sort (files.begin(), files.end(), [] (const juce::File& x, const juce::File& y)
                       { return x.getFileName() < y.getFileName(); });
            for (const auto& f : files)
                if (! add (writer, names, f.getFileName(), f))
                    return 1;
        }
        else if (arg.contains ("="))
        {
            if (! add (writer, names, arg.upToFirstOccurrenceOf ("=", false, false),
                       cwd.getChildFile (arg.fromFirstOccurrenceOf ("=", false, false))))
                return 1;
        }
        else
        {
            std::fprintf (stderr, "AssetPacker: %s is neither a folder nor name=path\n", argv[i]);
            return 1;
        }
    }

    if (! writer.writeTo (cwd.getChildFile (juce::CharPointer_UTF8 (argv[1]))))
    {
        std::fprintf (stderr, "AssetPacker: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
