/*
 * Carries the preset browser's requests to the preset library and the plug-in's state provider,
 * and updates the browser's view with the outcome. Loading, deleting and the preset bar's settings
 * go straight through. Import and export go to the export delegate when one is set; otherwise they
 * go through a file chooser, either the injected dialogs or a JUCE FileChooser, and the patch
 * files are read and written here. The delegate and the injected dialogs answer later, so their
 * callbacks hold a weak reference and do nothing once the controller is gone. A patch read from
 * disk is size-checked and validated by the library before the provider applies it, and only an
 * applied state makes the bar show an external preset.
 */
#include "presets/PresetManagerController.h"

#include "engine/storage/AppDataFolder.h"
#include "engine/storage/SafeFileWriter.h"

// The view gets this controller as its delegate and opens over the provider's parent component;
// its constructor already reads the library's categories and current preset.
PresetManagerController::PresetManagerController (PresetLibrary& lib, PresetDataProvider& p, PresetManagerStyle style)
    : provider (&p), library (&lib), view (lib, p.getParentComponent(), this, std::move (style))
{
}

PresetManagerController::~PresetManagerController() = default;

//==================================================================================================
void PresetManagerController::showCurrentPreset()
{
    // An index outside the library's categories, such as that of an invalid current preset, makes
    // the view clear the category selection and the preset list.
    view.showCategory (library->getCurrentPreset().categoryIndex);
}

void PresetManagerController::updatePresetName()
{
    const auto current = library->getCurrentPreset();
    const auto name = library->getPresetName (current.categoryIndex, current.presetIndex);
    // An empty name leaves the bar's previous name in place.
    if (name.isNotEmpty())
        view.getPresetBar().shownPreset.name = name;
}

void PresetManagerController::setNameJustification (juce::Justification justification, int left, int top, int right, int bottom)
{
    auto& bar = view.getPresetBar();
    bar.justification = justification;
    bar.nameInsetLeft = left;
    bar.nameInsetTop = top;
    bar.nameInsetRight = right;
    bar.nameInsetBottom = bottom;
    // Justification and insets only change how the name is painted, so a repaint is enough; the
    // arrow offsets below move child components and need resized instead.
    bar.repaint();
}

void PresetManagerController::setPreviousButtonOffset (juce::Point<int> offset)
{
    view.getPresetBar().previousOffset = offset;
    // resized lays the arrow buttons out again from the new offset.
    view.getPresetBar().resized();
}

void PresetManagerController::setNextButtonOffset (juce::Point<int> offset)
{
    view.getPresetBar().nextOffset = offset;
    view.getPresetBar().resized();
}

//==================================================================================================
bool PresetManagerController::loadPreset (int category, int index)
{
    // a file that is missing, is no patch or holds a damaged state changes nothing
    auto block = library->loadPresetData (category, index);
    // presetLoaded below is reached only when the provider accepted the state.
    if (block == nullptr || ! provider->setState (block->getData(), (int) block->getSize()))
        return false;

    // `const auto` copies the array, so the references taken below point into this local and stay
    // valid for the rest of the call.
    const auto categories = library->getCategories();
    const auto& c = categories.getReference (category);
    provider->presetLoaded (PresetLibrary::textHash (c.name), PresetLibrary::textHash (c.presets.getReference (index).name));
    return true;
}

std::unique_ptr<juce::MemoryBlock> PresetManagerController::getState()
{
    return provider->getState();
}

void PresetManagerController::deletePreset (int category, int index)
{
    // The category is relisted only when the library reports the delete done; a failed delete
    // leaves the list as it was.
    if (library->deletePreset (category, index))
        view.showCategory (category);
}

//==================================================================================================
void PresetManagerController::importPreset()
{
    // With a delegate, the delegate chooses and applies the file itself; this controller only
    // shows the result and closes the browser.
    if (exportDelegate != nullptr)
    {
        // the chooser answers later, possibly after the window (and this controller) closed
        exportDelegate->importPreset ([weak = juce::WeakReference<PresetManagerController> (this)] (bool loaded, const juce::String& name)
        {
            if (auto* self = weak.get())
                self->importFinished (loaded, name);
        });
        return;
    }

    // Without a delegate the controller reads the file itself; an empty juce::File() stands for a
    // cancelled chooser.
    chooseFile (false, "Import Preset", [this] (const juce::File& file)
    {
        // a cancelled chooser leaves the browser open
        if (file != juce::File())
            importPatchFile (file);
    });
}

void PresetManagerController::importFinished (bool loaded, const juce::String& name)
{
    if (loaded)
    {
        library->setExternalPresetName (name);
        view.showExternalPreset();
    }
    // The browser closes whether or not a state was applied.
    view.plateClicked();
}

void PresetManagerController::exportPreset()
{
    if (exportDelegate != nullptr)
    {
        exportDelegate->exportPreset();
        return;
    }

    // The state is taken when Export is clicked, not when the chooser answers, so changes made
    // while it is open do not reach the file.
    auto state = provider->getState();
    if (state == nullptr)
        return;
    // The library adds its header, so the file holds what readPatchFile later expects to validate.
    library->addHeader (*state);
    // The unique_ptr becomes a shared_ptr so the lambda stays copyable, as std::function requires.
    chooseFile (true, "Export Preset", [this, patch = std::shared_ptr<juce::MemoryBlock> (std::move (state))] (const juce::File& file)
    {
        if (file != juce::File())
            exportPatchFile (file, *patch);
    });
}

//==================================================================================================
std::unique_ptr<juce::MemoryBlock> PresetManagerController::readPatchFile (const juce::File& file) const
{
    // a patch is a few kilobytes: anything far larger is not one of ours and is not read; a pipe or
    // a device named like a patch would block the read
    if (! veltora::AppDataFolder::isRegularFile (file) || file.getSize() > PresetLibrary::maxPatchFileSize)
        return {};
    // The size check above bounds how much is loaded before the library looks at the bytes.
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return {};
    return library->validatePresetData (data.getData(), data.getSize());
}

void PresetManagerController::importPatchFile (const juce::File& file)
{
    auto patch = readPatchFile (file);
    if (patch != nullptr && provider->setState (patch->getData(), (int) patch->getSize()))
    {
        // The file name, extension included, becomes the external preset's shown name.
        library->setExternalPresetName (file.getFileName());
        view.showExternalPreset();
    }
    // The browser closes even when the file was refused.
    view.plateClicked();
}

void PresetManagerController::exportPatchFile (const juce::File& file, const juce::MemoryBlock& patch)
{
    // written beside the old file and swapped in when complete, so a failed write loses nothing
    veltora::SafeFileWriter::write (file, patch.getData(), patch.getSize());
}

void PresetManagerController::chooseFile (bool forSaving, const juce::String& title, std::function<void (const juce::File&)> done)
{
    // The library's extension after "*.", used as the filter of whichever chooser opens.
    const auto pattern = "*." + library->extension;

    if (fileDialogs != nullptr)
    {
        // Drops the answer when the controller has been destroyed while the dialog was open.
        auto guarded = [weak = juce::WeakReference<PresetManagerController> (this), done] (const juce::File& file)
        {
            if (weak != nullptr)
                done (file);
        };
        if (! forSaving)
        {
            fileDialogs->chooseFileToOpen (title, {}, pattern, guarded);
            return;
        }
        // Saving over an existing file first asks confirmReplace; a refusal is passed on as
        // juce::File(), the same as a cancel.
        fileDialogs->chooseFileToSave (title, {}, pattern, [this, guarded, weak = juce::WeakReference<PresetManagerController> (this)] (const juce::File& file)
        {
            if (weak == nullptr || file == juce::File() || ! file.exists())
                return guarded (file);
            fileDialogs->confirmReplace ({ file.getFullPathName() }, [guarded, file] (bool replace)
            {
                guarded (replace ? file : juce::File());
            });
        });
        return;
    }

    // the chooser belongs to this controller: closing the window closes it without an answer
    chooser = std::make_unique<juce::FileChooser> (title, juce::File(), pattern);
    // In save mode the framework chooser asks about overwriting itself, so no confirmReplace step
    // is needed on this path.
    const int flags = forSaving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::warnAboutOverwriting
                                : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    chooser->launchAsync (flags, [done] (const juce::FileChooser& fc)
    {
        // An empty result list means the user cancelled and is passed on as juce::File().
        done (fc.getResults().isEmpty() ? juce::File() : fc.getResult());
    });
}

//==================================================================================================
void PresetManagerController::presetFileChanged (const char* pathOrCommand)
{
    // A null pointer is treated like an empty string and so goes down the path branch below.
    const juce::String text = juce::String::fromUTF8 (pathOrCommand != nullptr ? pathOrCommand : "");
    if (text == "r")
    {
        // The last category is the one rescanned and shown as the user category.
        const int userCategory = library->getCategories().size() - 1;
        library->scanCategory (userCategory);
        view.showCategory (userCategory);
        return;
    }

    // Only an absolute path is used; any other text becomes juce::File() before it is passed to
    // readPatchFile.
    const juce::File file = juce::File::isAbsolutePath (text) ? juce::File (text) : juce::File();
    auto patch = readPatchFile (file);
    if (patch != nullptr && provider->setState (patch->getData(), (int) patch->getSize()))
    {
        // Shown under the fixed imported name rather than the file's name; unlike importPatchFile,
        // the browser is left open.
        library->setExternalPresetName (importedPresetName);
        view.showExternalPreset();
    }
}
