#pragma once

#include <juce_core/juce_core.h>

namespace veltora
{

/** Which files the model browser may write or delete. Names come from what users type and paths
    from a file tree, so neither may reach outside the "User Models" folder. */
class UserModelFiles
{
public:
    static constexpr const char* extension = ".vemodel";

    /** The file a name typed in the save-as field stands for, in `folder` (the folder chosen in the
        browser) with ".vemodel" appended unless the name ends in it exactly. Spaces around the name
        are dropped, as a file manager does (" lead " is "lead"). The empty file when refused: an
        empty name, a separator or ':' (a path, a drive or a data stream), only dots, a trailing dot
        (Windows drops it, so the file would get another name), a Windows device name, or a folder
        that does not exist or lies outside `userModels`. */
    static juce::File saveTarget (const juce::File& folder, const juce::File& userModels, const juce::String& typedName);

    /** A regular ".vemodel" file inside `userModels` (never a folder, never a file elsewhere). */
    static bool isDeletable (const juce::File& file, const juce::File& userModels);

    /** `file` is `folder` itself or lies below it, after resolving links (on Windows also junctions)
        and ".." pieces; paths compare by the platform's rules (its separator; on Windows letter case
        does not count). Neither needs to exist yet. False when either cannot be resolved: where
        a file must be kept out of a folder, ask isOutside instead. */
    static bool isInside (const juce::File& file, const juce::File& folder);

    /** `file` is neither `folder` nor below it, by the same rules. An answer that fails closed
        where a folder must be kept out of: false also when either path cannot be resolved (a link
        loop, a drive or share that is not there), where isInside is false too. */
    static bool isOutside (const juce::File& file, const juce::File& folder);

private:
    enum class Placement { inside, outside, unknown };
    static Placement placementOf (const juce::File& file, const juce::File& folder);
};

} // namespace veltora
