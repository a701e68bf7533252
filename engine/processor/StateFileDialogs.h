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

    virtual ~StateFileDialogs() = default;

    /** `done` receives the chosen file, or a default File when the user cancelled. */
    void chooseFileToOpen (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                           FileDone done)
    {
        showOpenChooser (title, startFolder, patterns, untilClosed (std::move (done)));
    }
    void chooseFileToSave (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                           FileDone done)
    {
        showSaveChooser (title, startFolder, patterns, untilClosed (std::move (done)));
    }
    /** Asks whether the listed existing files may be replaced. */
    void confirmReplace (const juce::StringArray& existingFiles, std::function<void (bool)> done)
    {
        showReplaceQuestion (existingFiles, untilClosed (std::move (done)));
    }
    void showError (const juce::String& title, const juce::String& message) { showErrorMessage (title, message); }

    /** Closes every dialog still open, unanswered. None of their completions runs afterwards, even
        when an answer was already on its way; dialogs asked for later work as before. */
    void closeAll()
    {
        openSince = std::make_shared<bool> (true);
        closeOpenDialogs();
    }

protected:
    virtual void showOpenChooser (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                                  FileDone done) = 0;
    virtual void showSaveChooser (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                                  FileDone done) = 0;
    virtual void showReplaceQuestion (const juce::StringArray& existingFiles, std::function<void (bool)> done) = 0;
    virtual void showErrorMessage (const juce::String& title, const juce::String& message) = 0;
    /** Takes every open dialog off the screen. A completion it still calls is dropped. */
    virtual void closeOpenDialogs() {}

private:
    /** The completion, unless `closeAll` comes first. */
    template <typename... Args>
    std::function<void (Args...)> untilClosed (std::function<void (Args...)> done) const
    {
        return [open = std::weak_ptr<bool> (openSince), done = std::move (done)] (Args... args)
        {
            if (! open.expired() && done)
                done (args...);
        };
    }

    // replaced by each closeAll: the completions of dialogs asked for before it hold it weakly
    std::shared_ptr<bool> openSince = std::make_shared<bool> (true);
};
