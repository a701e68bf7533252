#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** The dialogs the processor's file operations need (locate a missing model, export and import a
    state, and the model page's recording chooser). The editor supplies the framework's choosers and
    message boxes; tests answer from a script. Each completion runs on the message thread, at most
    once.

    Everything here is asked for by the plug-in window, and the window closes it all when it goes
    (`closeAll`): a host may close the window at any moment, and nothing the user answers in a
    dialog of a window that is gone may reach the processor behind its back. */
class StateFileDialogs
{
public:
    using FileDone = std::function<void (const juce::File&)>;

    /** What a dialog is about. Every dialog closes with the window; one about the model that plays
        (the locator of a missing model) also closes when a state or another model replaces it, as
        its answer would then replace whatever came instead. */
    enum class Subject { general, playingModel };

    virtual ~StateFileDialogs() = default;

    /** `done` receives the chosen file, or a default File when the user cancelled. */
    void chooseFileToOpen (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                           FileDone done, Subject subject = Subject::general)
    {
        showOpenChooser (title, startFolder, patterns, subject, untilClosed (std::move (done), subject));
    }
    void chooseFileToSave (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                           FileDone done)
    {
        showSaveChooser (title, startFolder, patterns, untilClosed (std::move (done), Subject::general));
    }
    /** Asks whether the listed existing files may be replaced. */
    void confirmReplace (const juce::StringArray& existingFiles, std::function<void (bool)> done)
    {
        showReplaceQuestion (existingFiles, untilClosed (std::move (done), Subject::general));
    }
    void showError (const juce::String& title, const juce::String& message) { showErrorMessage (title, message); }

    /** Closes every dialog still open, unanswered. None of their completions runs afterwards, even
        when an answer was already on its way; dialogs asked for later work as before. */
    void closeAll()
    {
        openSince = std::make_shared<bool> (true);
        closeOpenDialogs (Subject::general);
    }

    /** The same for the dialogs about the model that plays only. */
    void closeDialogsAboutTheModel()
    {
        modelOpenSince = std::make_shared<bool> (true);
        closeOpenDialogs (Subject::playingModel);
    }

protected:
    virtual void showOpenChooser (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                                  Subject subject, FileDone done) = 0;
    virtual void showSaveChooser (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                                  FileDone done) = 0;
    virtual void showReplaceQuestion (const juce::StringArray& existingFiles, std::function<void (bool)> done) = 0;
    virtual void showErrorMessage (const juce::String& title, const juce::String& message) = 0;
    /** Takes the open dialogs off the screen: every one for `general`, else those of the subject.
        A completion it still calls is dropped. */
    virtual void closeOpenDialogs (Subject) {}

private:
    /** The completion, unless a closing that takes its dialog comes first. */
    template <typename... Args>
    std::function<void (Args...)> untilClosed (std::function<void (Args...)> done, Subject subject) const
    {
        return [open = std::weak_ptr<bool> (openSince),
                subjectOpen = std::weak_ptr<bool> (subject == Subject::playingModel ? modelOpenSince : openSince),
                done = std::move (done)] (Args... args)
        {
            if (! open.expired() && ! subjectOpen.expired() && done)
                done (args...);
        };
    }

    // replaced by each closing: the completions of dialogs asked for before it hold them weakly
    std::shared_ptr<bool> openSince = std::make_shared<bool> (true);
    std::shared_ptr<bool> modelOpenSince = std::make_shared<bool> (true);
};
