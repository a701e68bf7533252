#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace veltora
{

/** Writes a file so that a failure never costs what was there.

    The content goes to a temporary file in the target's own folder, and only a complete file is
    renamed over the target: a full disk, a crash or a failed write leaves the old file as it was.
    On Windows the rename (ReplaceFile) fails now and then while a virus scanner, a search indexer
    or a sync client has the fresh file open, and some of its failures have already taken the
    target away: the writer tries again, moves the temporary into a target's place that is empty,
    and never deletes the temporary while the target is gone, so the new content is never lost.
    Every file the product writes (models, patches, states, the analyser's output) goes through
    here, so there is one temporary name to know: ".veltora-" + 16 hex digits + ".tmp", hidden,
    short (a long target name never fails because of it), and of no extension any browser lists. */
class SafeFileWriter
{
public:
    /** Fills the stream; false when something could not be written. */
    using Content = std::function<bool (juce::OutputStream&)>;

    /** True when `target` was replaced by (or created with) the complete content. Refused (false,
        nothing touched): an empty path, a missing folder, a target that exists but is not a regular
        file (a folder, a pipe, a device). False too when the finished file could not be put in the
        target's place; if that left no target where there was one, the new content stays in the
        temporary file beside it. */
    static bool write (const juce::File& target, const Content& content);
    static bool write (const juce::File& target, const void* data, size_t size);

    /** The temporary name of this writer (a leftover of a crash, for instance). */
    static bool isTemporaryFileName (const juce::String& fileName);

    /** A file that does not exist yet, in `folder`, with a temporary name. */
    static juce::File makeTemporaryFile (const juce::File& folder);

    /** One way of putting the finished temporary file where the target is; true when it is there. */
    using Step = std::function<bool (const juce::File& temporary, const juce::File& target)>;

    /** The platform's steps: over an existing target in one step (ReplaceFile on Windows), and
        into the place of a target that does not exist. */
    static bool replaceTarget (const juce::File& temporary, const juce::File& target);
    static bool moveToTarget (const juce::File& temporary, const juce::File& target);

    /** While it lives, every writer in the process uses these steps instead of the platform's (an
        empty one keeps the platform's): how tests make them fail as Windows can. Not for use while
        another thread writes. */
    class ScopedStepOverride
    {
    public:
        explicit ScopedStepOverride (Step replace, Step move = {});
        ~ScopedStepOverride();
        ScopedStepOverride (const ScopedStepOverride&) = delete;
        ScopedStepOverride& operator= (const ScopedStepOverride&) = delete;

    private:
        friend class SafeFileWriter;
        Step replace, move;
        ScopedStepOverride* previous;
    };

private:
    static bool placeFinished (const juce::File& temporary, const juce::File& target);
};

} // namespace veltora
