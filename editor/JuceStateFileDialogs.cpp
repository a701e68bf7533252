#include "editor/JuceStateFileDialogs.h"

void JuceStateFileDialogs::launch (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                                   int flags, std::function<void (const juce::File&)> done)
{
    chooser = std::make_unique<juce::FileChooser> (title, startFolder, patterns);
    chooser->launchAsync (flags, [done] (const juce::FileChooser& fc)
    {
        if (done)
            done (fc.getResults().isEmpty() ? juce::File() : fc.getResult());
    });
}

void JuceStateFileDialogs::chooseFileToOpen (const juce::String& title, const juce::File& startFolder,
                                             const juce::String& patterns, std::function<void (const juce::File&)> done)
{
    launch (title, startFolder, patterns, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            std::move (done));
}

void JuceStateFileDialogs::chooseFileToSave (const juce::String& title, const juce::File& startFolder,
                                             const juce::String& patterns, std::function<void (const juce::File&)> done)
{
    // the processor asks before replacing either file of the pair, so the chooser need not
    launch (title, startFolder, patterns, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
            std::move (done));
}

void JuceStateFileDialogs::confirmReplace (const juce::StringArray& existingFiles, std::function<void (bool)> done)
{
    juce::StringArray names;
    for (const auto& path : existingFiles)
        names.add (juce::File (path).getFileName());

    const bool several = names.size() > 1;
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle ("Replace files?")
                             .withMessage (names.joinIntoString (" and ") + (several ? " already exist." : " already exists.")
                                           + " Do you want to replace " + (several ? "them?" : "it?"))
                             .withButton ("Replace")
                             .withButton ("Cancel");
    juce::AlertWindow::showAsync (options, [done] (int result)
    {
        if (done)
            done (result == 1);
    });
}

void JuceStateFileDialogs::showError (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}
