/*
 * Keeps a preset library: one category per factory subfolder plus a user category placed last,
 * each listing the files whose header passes isValidHeaderPrefix, and a copy of the current
 * preset. rescan rebuilds everything; scanCategory refreshes one folder and re-points current at
 * the fresh entry of the same name, so its indices follow the list. loadPresetData and
 * validatePresetData return data with the header removed, and savePreset adds one before writing.
 * The header is four little-endian 32-bit words: magic, plugin code, version and total file size.
 */
#include "engine/presets/PresetLibrary.h"

#include "engine/storage/WindowsFileNames.h"

namespace
{
    juce::uint32 readU32 (const void* data, size_t offset)
    {
        return juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + offset);
    }

    void writeU32 (juce::uint8* dest, juce::uint32 value)
    {
        // Lowest byte first, the order readU32 reads, so the header is the same on any host byte
        // order.
        for (int i = 0; i < 4; ++i)
            dest[i] = (juce::uint8) (value >> (8 * i));
    }
}

PresetLibrary::PresetLibrary (const juce::String& factoryName, const juce::String& userName)
    : PresetLibrary (factoryName, userName, veltora::AppDataFolder ("Veltora", "group.dunmarrow.Veltora"))
{
}

PresetLibrary::PresetLibrary (const juce::String& factoryName, const juce::String& userName, const veltora::AppDataFolder& f)
    : folders (f), factoryFolderName (factoryName), userFolderName (userName)
{
    rescan();
}

//==================================================================================================
juce::String PresetLibrary::presetNameFromFileName (const juce::String& name, bool isUser)
{
    juce::String s = name;
    // Factory names drop a prefix up to the first underscore: folder "03_Pads" becomes "Pads"; a
    // factory name without an underscore gives "Unknown name".
    if (! isUser)
    {
        const int underscore = name.indexOfChar ('_');
        if (underscore < 0)
            return "Unknown name";
        s = name.substring (underscore + 1);
    }

    // The text after the last dot is cut and any remaining dots removed, so user file "My.Lead.x"
    // becomes "MyLead"; a name with no dot is kept whole.
    const int lastDot = s.lastIndexOfChar ('.');
    if (lastDot < 0)
        return s;
    return s.substring (0, lastDot).removeCharacters (".");
}

bool PresetLibrary::isAcceptableFileName (const juce::String& name)
{
    // Rejects blank names, ".", anything containing "..", path and wildcard characters and control
    // characters before the Windows name check.
    if (name.trim().isEmpty() || name == "." || name.contains (".."))
        return false;
    if (name.containsAnyOf ("/\\:*?\"<>|"))
        return false;
    for (auto c : name)
        if (c < 32)
            return false;
    return ! veltora::WindowsFileNames::isUnsafeName (name);
}

int PresetLibrary::textHash (const juce::String& text)
{
    return text.hashCode();
}

//==================================================================================================
bool PresetLibrary::isValidHeaderPrefix (const juce::uint8* bytes, size_t available, juce::int64 totalSize) const
{
    // Fewer than four bytes, in the file or in what was read of it, always fail.
    if (totalSize <= 3 || available < 4)
        return false;

    // Without the magic the data is raw state: accepted at any size when expectedRawSize is -1,
    // otherwise only at exactly that size.
    if (readU32 (bytes, 0) != magic)
        return expectedRawSize == -1 || totalSize == expectedRawSize;

    // With the magic, the file must be longer than the header, the whole header must have been
    // read, the plugin code must match and the size word at offset 12 must equal the real size;
    // the version word at 8 is not checked.
    return totalSize > headerSize && available >= (size_t) headerSize
        && readU32 (bytes, 4) == pluginCode
        && (juce::int64) readU32 (bytes, 12) == totalSize;
}

bool PresetLibrary::isValidPresetData (const juce::MemoryBlock& block) const
{
    return isValidHeaderPrefix (static_cast<const juce::uint8*> (block.getData()), block.getSize(),
                                (juce::int64) block.getSize());
}

void PresetLibrary::stripHeader (juce::MemoryBlock& block) const
{
    // Headerless data is left as it is, so raw and headed data load alike; a block no longer than
    // the header becomes empty.
    if (block.getSize() < 4 || readU32 (block.getData(), 0) != magic)
        return;
    if (block.getSize() > (size_t) headerSize)
        block.removeSection (0, headerSize);
    else
        block.reset();
}

void PresetLibrary::addHeader (juce::MemoryBlock& block) const
{
    juce::uint8 header[headerSize];
    writeU32 (header, magic);
    writeU32 (header + 4, pluginCode);
    writeU32 (header + 8, headerVersion);
    // The size word counts the header too: a 500-byte state is stored as 500 + headerSize.
    writeU32 (header + 12, (juce::uint32) (block.getSize() + headerSize));
    block.insert (header, headerSize, 0);
}

std::unique_ptr<juce::MemoryBlock> PresetLibrary::validatePresetData (const void* data, size_t size) const
{
    if (data == nullptr)
        return {};
    // The bytes are copied, so the caller keeps its buffer; a size below four fails the header
    // check and gives nullptr.
    auto block = std::make_unique<juce::MemoryBlock> (data, size);
    if (! isValidPresetData (*block))
        return {};
    stripHeader (*block);
    return block;
}

//==================================================================================================
juce::File PresetLibrary::categoryFolder (const PresetCategory& category) const
{
    juce::File folder;
    // The lookup's result is ignored; on failure folder stays a default File, which is not a
    // directory, so scanCategory skips it.
    if (category.isUserCategory)
        folders.getUserFile (category.folder, folder);
    else
        folders.getFactoryFile (factoryFolderName + "/" + category.folder, folder);
    return folder;
}

void PresetLibrary::rescan()
{
    categories.clear();
    // With current invalid, scanCategory does not re-point it during this rescan.
    current.valid = false;
    current.name = "missing preset";

    juce::File factoryRoot;
    if (folders.getFactoryFile (factoryFolderName, factoryRoot))
    {
        // Categories take listFolder's order with index i, and their names use the factory rule,
        // so a folder's prefix up to the underscore is dropped.
        const auto subFolders = veltora::AppDataFolder::listFolder (factoryRoot, "*", juce::File::findDirectories);
        for (int i = 0; i < subFolders.size(); ++i)
        {
            PresetCategory category;
            category.isUserCategory = false;
            category.folder = juce::File (subFolders[i]).getFileName();
            category.name = presetNameFromFileName (category.folder, false);
            category.index = i;
            categories.add (category);
            scanCategory (i);
        }
    }

    // The user category is added even when its folder is missing; it then stays empty.
    PresetCategory user;
    user.isUserCategory = true;
    user.name = userFolderName;
    user.folder = userFolderName;
    user.index = categories.size();
    categories.add (user);
    scanCategory (user.index);
}

bool PresetLibrary::scanCategory (int k)
{
    if (! juce::isPositiveAndBelow (k, categories.size()))
        return false;

    auto& category = categories.getReference (k);
    const auto folder = categoryFolder (category);
    // A missing folder returns false before the list is cleared, so the previous entries remain.
    if (! folder.isDirectory())
        return false;

    category.presets.clear();
    for (const auto& path : veltora::AppDataFolder::listFolder (folder, "*." + extension, juce::File::findFiles))
    {
        // only the header decides validity: read no more than that, and skip oversized files
        const juce::File file (path);
        const auto size = file.getSize();
        if (size > maxPatchFileSize)
            continue;

        juce::uint8 header[headerSize] {};
        size_t got = 0;
        if (juce::FileInputStream in (file); in.openedOk())
            got = (size_t) in.read (header, headerSize);
        if (! isValidHeaderPrefix (header, got, size))
            continue;

        PresetInfo info;
        info.valid = true;
        info.name = presetNameFromFileName (file.getFileName(), category.isUserCategory);
        // Indices count only accepted files, so a skipped file leaves no gap.
        info.presetIndex = category.presets.size();
        info.categoryIndex = k;
        info.inUserCategory = category.isUserCategory;
        info.file = file;
        category.presets.add (info);

        // Re-points current so presetIndex and file follow changes in the list; when two files
        // give the same name, such as "My.Lead.x" and "MyLead.x", the later listed one wins.
        if (current.valid && current.categoryIndex == k && current.name == info.name)
            current = info;
    }
    return true;
}

//==================================================================================================
bool PresetLibrary::isInRange (int category, int index) const
{
    return juce::isPositiveAndBelow (category, categories.size())
        && juce::isPositiveAndBelow (index, categories.getReference (category).presets.size());
}

bool PresetLibrary::selectPreset (int category, int index)
{
    if (! isInRange (category, index))
        return false;
    current = categories.getReference (category).presets.getReference (index);
    return true;
}

bool PresetLibrary::selectPresetByName (const juce::String& categoryName, const juce::String& presetName)
{
    for (const auto& category : categories)
    {
        if (category.name != categoryName)
            continue;
        for (const auto& preset : category.presets)
        {
            if (preset.name == presetName)
            {
                current = preset;
                return true;
            }
        }
        break; // only the first category of that name is searched
    }
    // On a miss current turns invalid but keeps the asked-for name, whereas selectPresetByHash
    // leaves current as it was.
    current.valid = false;
    current.name = presetName;
    return false;
}

bool PresetLibrary::selectPresetByHash (int categoryHash, int nameHash)
{
    for (const auto& category : categories)
    {
        if (textHash (category.name) != categoryHash)
            continue;
        for (const auto& preset : category.presets)
        {
            if (textHash (preset.name) == nameHash)
            {
                current = preset;
                return true;
            }
        }
        break;
    }
    return false;
}

bool PresetLibrary::hasNext() const
{
    if (! current.valid)
        return false;

    const int numCategories = categories.size();
    if (! isInRange (current.categoryIndex, current.presetIndex))
        return false;

    const bool lastInItsCategory = current.presetIndex == categories.getReference (current.categoryIndex).presets.size() - 1;
    if (! lastInItsCategory)
        return true;
    if (current.categoryIndex == numCategories - 1)
        return false;
    // Example with three categories: the last preset of category 1 has a next only when category
    // 2, the user category, has presets; the last preset of category 0 gets true whatever follows.
    if (current.categoryIndex == numCategories - 2 && categories.getReference (numCategories - 1).presets.isEmpty())
        return false;
    return true;
}

//==================================================================================================
std::unique_ptr<juce::MemoryBlock> PresetLibrary::readPresetFile (int category, int index) const
{
    if (! isInRange (category, index))
        return {};
    // Factory files too are read through readUserFile by full path; the unique_ptr takes ownership
    // of the returned block.
    return std::unique_ptr<juce::MemoryBlock> (folders.readUserFile (categories.getReference (category).presets.getReference (index).file.getFullPathName()));
}

std::unique_ptr<juce::MemoryBlock> PresetLibrary::loadPresetData (int category, int index) const
{
    auto block = readPresetFile (category, index);
    if (block == nullptr || ! isValidPresetData (*block))
        return {};
    stripHeader (*block);
    return block;
}

//==================================================================================================
bool PresetLibrary::savePreset (juce::MemoryBlock& data, const juce::String& name, int k)
{
    const auto target = getSaveTarget (name, k);
    if (target == juce::File())
        return false;
    // Taken from the target, so an existing file's spelling is kept when the typed name differs
    // only in case.
    const auto fileName = target.getFileName();

    // The header goes into the caller's block and stays there even when the write fails.
    addHeader (data);
    if (! folders.writeFile (userFolderName, fileName, data))
        return false;

    // previous restores the selection when the written file is not listed afterwards, e.g. when it
    // exceeds maxPatchFileSize; the method then returns false though the file was written.
    const auto previous = current;
    scanCategory (k);

    for (const auto& preset : categories.getReference (k).presets)
    {
        if (preset.file.getFileName() == fileName)
        {
            current = preset;
            return true;
        }
    }
    current = previous;
    return false;
}

juce::File PresetLibrary::getSaveTarget (const juce::String& typedName, int k) const
{
    // spaces around a typed name are not part of the file's name
    const auto name = typedName.trim();
    if (! juce::isPositiveAndBelow (k, categories.size()) || ! categories.getReference (k).isUserCategory
        || ! isAcceptableFileName (name))
        return {};

    // A name that differs only in case from an existing preset replaces that preset's file.
    const auto fileName = name + "." + extension;
    // Typing "lead" while "Lead.x" exists returns that file, which is then overwritten under its
    // own spelling.
    for (const auto& preset : categories.getReference (k).presets)
        if (preset.file.getFileName().equalsIgnoreCase (fileName))
            return preset.file;
    return categoryFolder (categories.getReference (k)).getChildFile (fileName);
}

bool PresetLibrary::deletePreset (int k, int i)
{
    if (! juce::isPositiveAndBelow (k, categories.size()) || ! categories.getReference (k).isUserCategory)
        return false;

    // a delete that fails (a read-only folder, something in the file's place) changes nothing: the
    // preset stays listed and, when it is the current one, current
    if (! isInRange (k, i) || ! categories.getReference (k).presets.getReference (i).file.deleteFile())
        return false;

    // current is dropped only when it is the deleted entry; a current preset later in the same
    // list stays valid, and scanCategory re-points it by name, moving its presetIndex down by one.
    if (current.valid && current.categoryIndex == k && current.presetIndex == i)
        current.valid = false;
    scanCategory (k);
    return true;
}

//==================================================================================================
PresetInfo PresetLibrary::findPreset (const juce::String& name, int category) const
{
    // Names match ignoring case and the first hit wins; a bad category or no match gives a default
    // PresetInfo with valid false and indices -1.
    if (juce::isPositiveAndBelow (category, categories.size()))
        for (const auto& preset : categories.getReference (category).presets)
            if (preset.name.equalsIgnoreCase (name))
                return preset;
    return {};
}

juce::String PresetLibrary::getPresetName (int category, int index) const
{
    if (! isInRange (category, index))
        return {};
    return categories.getReference (category).presets.getReference (index).name;
}

void PresetLibrary::setExternalPresetName (const juce::String& fileName)
{
    // A state loaded from outside the library has no index: it is marked invalid, so hasNext is
    // false, and named by the user rule, with no prefix dropped.
    current.valid = false;
    current.name = presetNameFromFileName (fileName, true);
}
