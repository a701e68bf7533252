#include "engine/storage/SafeFileWriter.h"

#include "engine/storage/AppDataFolder.h"

#include <cstring>

namespace veltora
{
namespace
{
    constexpr const char* prefix = ".veltora-";
    constexpr const char* suffix = ".tmp";
    constexpr int hexDigits = 16;
}

bool SafeFileWriter::isTemporaryFileName (const juce::String& fileName)
{
    if (! fileName.startsWith (prefix) || ! fileName.endsWith (suffix))
        return false;
    const auto digits = fileName.substring ((int) std::strlen (prefix), fileName.length() - (int) std::strlen (suffix));
    return digits.length() == hexDigits && digits.containsOnly ("0123456789abcdef");
}

juce::File SafeFileWriter::makeTemporaryFile (const juce::File& folder)
{
    auto& random = juce::Random::getSystemRandom();
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto digits = juce::String::toHexString ((juce::uint64) random.nextInt64()).paddedLeft ('0', hexDigits);
        const auto candidate = folder.getChildFile (prefix + digits + suffix);
        if (! candidate.exists())
            return candidate;
    }
    return {};
}

bool SafeFileWriter::write (const juce::File& target, const Content& content)
{
    if (target == juce::File() || ! content)
        return false;
    // a pipe or device named like the target would block or swallow the write; a folder is not ours
    if (target.exists() && ! AppDataFolder::isRegularFile (target))
        return false;

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return false;
    const auto temporary = makeTemporaryFile (folder);
    if (temporary == juce::File())
        return false;

    bool ok = false;
    juce::int64 accepted = -1;
    {
        juce::FileOutputStream out (temporary);
        if (out.openedOk())
        {
            ok = content (out);
            out.flush();
            ok = ok && out.getStatus().wasOk();
            accepted = out.getPosition();
        }
    }
    // the stream does not report a last buffer written only in part (a full disk, a file-size
    // limit): the file's size does
    ok = ok && temporary.getSize() == accepted;
    // renamed over the target in one step (ReplaceFile on Windows), never deleted before
    ok = ok && temporary.replaceFileIn (target);
    if (! ok)
        temporary.deleteFile();
    return ok;
}

bool SafeFileWriter::write (const juce::File& target, const void* data, size_t size)
{
    return write (target, [data, size] (juce::OutputStream& out) { return size == 0 || out.write (data, size); });
}

} // namespace veltora
