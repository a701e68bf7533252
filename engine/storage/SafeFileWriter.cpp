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

    // JUCE's own temporary files once tried five times too: a scanner or indexer that opened the
    // fresh file lets go of it within a few tens of milliseconds
    constexpr int placementAttempts = 5;
    constexpr int pauseBetweenAttemptsMs = 80;

    SafeFileWriter::ScopedStepOverride* stepOverride = nullptr;
}

SafeFileWriter::ScopedStepOverride::ScopedStepOverride (Step replaceStep, Step moveStep)
    : replace (std::move (replaceStep)), move (std::move (moveStep)), previous (stepOverride)
{
    stepOverride = this;
}

SafeFileWriter::ScopedStepOverride::~ScopedStepOverride()
{
    stepOverride = previous;
}

bool SafeFileWriter::replaceTarget (const juce::File& temporary, const juce::File& target)
{
    return temporary.replaceFileIn (target);
}

bool SafeFileWriter::moveToTarget (const juce::File& temporary, const juce::File& target)
{
    // moveFileTo deletes what it moves onto: only ever into an empty place
    return ! target.exists() && temporary.moveFileTo (target);
}

bool SafeFileWriter::placeFinished (const juce::File& temporary, const juce::File& target)
{
    const auto* o = stepOverride;
    const Step replace = o != nullptr && o->replace ? o->replace : Step (replaceTarget);
    const Step move = o != nullptr && o->move ? o->move : Step (moveToTarget);
    for (int attempt = 0; attempt < placementAttempts; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (pauseBetweenAttemptsMs);
        // a failed ReplaceFile may have taken the target away already (ERROR_UNABLE_TO_MOVE_REPLACEMENT
        // and _2): the temporary is then moved into the empty place
        if (target.exists() ? replace (temporary, target) : move (temporary, target))
            return true;
    }
    return false;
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

    const bool hadTarget = target.exists();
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
    if (! ok || temporary.getSize() != accepted)
    {
        temporary.deleteFile();
        return false;
    }

    // renamed over the target in one step (ReplaceFile on Windows), never deleted before
    if (placeFinished (temporary, target))
        return true;
    // a failed replace that took the target away leaves the content only in the temporary: it stays
    if (! hadTarget || target.exists())
        temporary.deleteFile();
    return false;
}

bool SafeFileWriter::write (const juce::File& target, const void* data, size_t size)
{
    return write (target, [data, size] (juce::OutputStream& out) { return size == 0 || out.write (data, size); });
}

} // namespace veltora
