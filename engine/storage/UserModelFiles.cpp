#include "engine/storage/UserModelFiles.h"

#include "engine/storage/AppDataFolder.h"
#include "engine/storage/WindowsFileNames.h"

#include <filesystem>

namespace veltora
{
namespace
{
    juce::String canonical (const juce::File& f)
    {
        std::error_code error;
        // weakly: the last pieces may not exist yet (a file about to be saved)
        const auto p = std::filesystem::weakly_canonical (std::filesystem::path (f.getFullPathName().toStdString()), error);
        return error ? juce::String() : juce::String (p.string());
    }
}

bool UserModelFiles::isInside (const juce::File& file, const juce::File& folder)
{
    const auto f = canonical (file), base = canonical (folder);
    if (f.isEmpty() || base.isEmpty())
        return false;
    return f == base || f.startsWith (base.endsWithChar ('/') ? base : base + "/");
}

juce::File UserModelFiles::saveTarget (const juce::File& folder, const juce::File& userModels,
                                       const juce::String& typedName)
{
    if (typedName.isEmpty() || typedName.containsAnyOf ("/\\:") || juce::File::isAbsolutePath (typedName)
        || typedName.endsWithChar ('.') || typedName.endsWithChar (' ')
        || WindowsFileNames::isUnsafeName (typedName))
        return {};
    if (! folder.isDirectory() || ! isInside (folder, userModels))
        return {};

    const auto name = typedName.endsWith (extension) ? typedName : typedName + extension;
    if (WindowsFileNames::isUnsafeName (name))
        return {};
    return folder.getChildFile (name);
}

bool UserModelFiles::isDeletable (const juce::File& file, const juce::File& userModels)
{
    return file.getFileName().endsWith (extension) && AppDataFolder::isRegularFile (file)
        && ! file.isSymbolicLink() && isInside (file.getParentDirectory(), userModels);
}

} // namespace veltora
