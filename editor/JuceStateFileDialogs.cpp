#include "editor/JuceStateFileDialogs.h"

#include <algorithm>
#include <utility>

JuceStateFileDialogs::~JuceStateFileDialogs()
{
    closeOpenDialogs (Subject::general);
}

void JuceStateFileDialogs::launch (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                                   int flags, Subject subject, FileDone done)
{
    choosers.push_back ({ std::make_unique<juce::FileChooser> (title, startFolder, patterns), subject });
    auto* chooser = choosers.back().chooser.get();
    chooser->launchAsync (flags, [this, chooser, done = std::move (done)] (const juce::FileChooser& fc)
    {
        const auto chosen = fc.getResults().isEmpty() ? juce::File() : fc.getResult();
        // the chooser calls back as the last thing it does, so it may be deleted here
        choosers.erase (std::remove_if (choosers.begin(), choosers.end(), [chooser] (const auto& c) { return c.chooser.get() == chooser; }),
                        choosers.end());
        done (chosen);
    });
}

void JuceStateFileDialogs::showOpenChooser (const juce::String& title, const juce::File& startFolder,
                                            const juce::String& patterns, Subject subject, FileDone done)
{
    launch (title, startFolder, patterns, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            subject, std::move (done));
}

void JuceStateFileDialogs::showSaveChooser (const juce::String& title, const juce::File& startFolder,
                                            const juce::String& patterns, FileDone done)
{
    // the processor asks before replacing either file of the pair, so the chooser need not
    launch (title, startFolder, patterns, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
            Subject::general, std::move (done));
}

void JuceStateFileDialogs::showReplaceQuestion (const juce::StringArray& existingFiles, std::function<void (bool)> done)
{
    juce::StringArray names;
    for (const auto& path : existingFiles)
        names.add (juce::File (path).getFileName());

    const bool several = names.size() > 1;
    showAlert (juce::MessageBoxOptions()
                   .withIconType (juce::MessageBoxIconType::QuestionIcon)
                   .withTitle ("Replace files?")
                   .withMessage (names.joinIntoString (" and ") + (several ? " already exist." : " already exists.")
                                 + " Do you want to replace " + (several ? "them?" : "it?"))
                   .withButton ("Replace")
                   .withButton ("Cancel"),
               [done] (int result) { done (result == 1); });
}

void JuceStateFileDialogs::showErrorMessage (const juce::String& title, const juce::String& message)
{
    showAlert (juce::MessageBoxOptions()
                   .withIconType (juce::MessageBoxIconType::WarningIcon)
                   .withTitle (title)
                   .withMessage (message)
                   .withButton ("OK"),
               {});
}

void JuceStateFileDialogs::showAlert (const juce::MessageBoxOptions& options, std::function<void (int)> done)
{
    alerts.erase (std::remove (alerts.begin(), alerts.end(), nullptr), alerts.end());

    // the look and buttons of the framework's own asynchronous message box
    auto* alert = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
        options.getTitle(), options.getMessage(), options.getButtonText (0), options.getButtonText (1),
        options.getButtonText (2), options.getIconType(), options.getNumButtons(), nullptr);
    alerts.emplace_back (alert);
    alert->enterModalState (true, juce::ModalCallbackFunction::create ([done] (int result)
    {
        if (done)
            done (result);
    }), true);
}

void JuceStateFileDialogs::closeOpenDialogs (Subject which)
{
    // taken out first: closing a native chooser may run other messages (and answers) meanwhile
    std::vector<OpenChooser> closingChoosers;
    for (auto& c : choosers)
        if (which == Subject::general || c.subject == which)
            closingChoosers.push_back (std::move (c));
    choosers.erase (std::remove_if (choosers.begin(), choosers.end(), [] (const auto& c) { return c.chooser == nullptr; }),
                    choosers.end());
    // the questions and messages are never about the model
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> closingAlerts;
    if (which == Subject::general)
        closingAlerts = std::exchange (alerts, {});

    // a destroyed chooser takes its dialog down and never calls back
    closingChoosers.clear();
    // a deleted modal window still reports to its callback, later, into a completion already dropped
    for (auto& alert : closingAlerts)
        delete alert.getComponent();
}
