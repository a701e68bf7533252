#pragma once

#include "engine/presets/PresetCategory.h"
#include "engine/storage/AppDataFolder.h"

#include <memory>

/** The processor's view of the patch files on disk: one category per folder of the factory presets,
    then the user category, each listing its valid patch files, and the current preset. Message thread only. */
class PresetLibrary
{
public:
    static constexpr juce::uint32 magic = 0x44756E6Du;      // 'Dunm'
    static constexpr juce::uint32 pluginCode = 0x50696471u; // 'Pidq'
    static constexpr int headerSize = 16;
    /** Patch files larger than this are not presets of ours and are never read. */
    static constexpr juce::int64 maxPatchFileSize = 4 * 1024 * 1024;

    PresetLibrary (const juce::String& factoryFolderName, const juce::String& userFolderName);
    /** Uses the given folders instead of the product folder (tests, tools). */
    PresetLibrary (const juce::String& factoryFolderName, const juce::String& userFolderName, const veltora::AppDataFolder& folders);

    void rescan();
    bool scanCategory (int category);

    juce::Array<PresetCategory> getCategories() const { return categories; }
    PresetInfo getCurrentPreset() const { return current; }

    bool selectPreset (int category, int index);
    bool selectPresetByName (const juce::String& categoryName, const juce::String& presetName);
    bool selectPresetByHash (int categoryHash, int nameHash);
    bool hasNext() const;

    std::unique_ptr<juce::MemoryBlock> readPresetFile (int category, int index) const;
    std::unique_ptr<juce::MemoryBlock> loadPresetData (int category, int index) const;

    bool isValidPresetData (const juce::MemoryBlock& block) const;
    void stripHeader (juce::MemoryBlock& block) const;
    void addHeader (juce::MemoryBlock& block) const;
    std::unique_ptr<juce::MemoryBlock> validatePresetData (const void* data, size_t size) const;

    /** Writes `data` (which receives the header) as a user preset called `name` (without the spaces
        around it); false for any other category, for a name that cannot be a file name, or when
        the write fails. */
    bool savePreset (juce::MemoryBlock& data, const juce::String& name, int category);
    /** The file `savePreset` would write for `name`: a listed preset whose file name differs only in
        letter case keeps its own file. Empty for a name or category it refuses. */
    juce::File getSaveTarget (const juce::String& name, int category) const;
    bool deletePreset (int category, int index);

    PresetInfo findPreset (const juce::String& name, int category) const;
    juce::String getPresetName (int category, int index) const;
    void setExternalPresetName (const juce::String& fileName);
    /** The state no longer comes from a library preset (the name stays for display). */
    void clearCurrentValid() noexcept { current.valid = false; }

    /** Display name of a file or folder name: factory names drop everything up to the first '_',
        and every name drops its last '.' piece and the dots between the others. */
    static juce::String presetNameFromFileName (const juce::String& name, bool isUser);
    /** True for a name a user may give a preset file: not empty, no separators, no "..", no control
        characters, and nothing Windows would not store as a plain file (a device name such as "con",
        a ':'), so a preset saved on one system can be copied to any other. */
    static bool isAcceptableFileName (const juce::String& name);
    /** The 32-bit text hash of the host state (h := h·31 + code point). */
    static int textHash (const juce::String& text);

    const juce::uint32 headerVersion = 0x01000000u;
    const juce::String extension { "vepatch" };
    const juce::String groupId { "group.dunmarrow.Veltora" };
    const int expectedRawSize = -1;

private:
    juce::File categoryFolder (const PresetCategory& category) const;
    bool isInRange (int category, int index) const;
    bool isValidHeaderPrefix (const juce::uint8* bytes, size_t available, juce::int64 totalSize) const;

    PresetInfo current;
    juce::Array<PresetCategory> categories;
    veltora::AppDataFolder folders;
    juce::String factoryFolderName, userFolderName;

    JUCE_DECLARE_NON_COPYABLE (PresetLibrary)
};
