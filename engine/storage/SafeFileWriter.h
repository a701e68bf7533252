#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace veltora
{

/** Writes a file so that a failure never costs what was there.

    The content goes to a temporary file in the target's own folder, and only a complete file is
    renamed over the target: a full disk, a crash or a failed write leaves the old file as it was.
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
        file (a folder, a pipe, a device). */
    static bool write (const juce::File& target, const Content& content);
    static bool write (const juce::File& target, const void* data, size_t size);

    /** The temporary name of this writer (a leftover of a crash, for instance). */
    static bool isTemporaryFileName (const juce::String& fileName);

    /** A file that does not exist yet, in `folder`, with a temporary name. */
    static juce::File makeTemporaryFile (const juce::File& folder);
};

} // namespace veltora
