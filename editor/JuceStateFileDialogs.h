#pragma once

#include "engine/processor/StateFileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The processor's file dialogs as the framework's asynchronous choosers and alert windows.

    It holds every dialog it opened until that dialog is answered, so that the window's closing can
    take them all off the screen: a chooser that is destroyed closes its dialog (a native one too)
    without calling back, and a deleted alert window calls back only into a completion that is
    already dropped. */
class JuceStateFileDialogs : public StateFileDialogs
{
public:
    ~JuceStateFileDialogs() override;

protected:
    void showOpenChooser (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                          Subject subject, FileDone done) override;
    void showSaveChooser (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                          FileDone done) override;
    void showReplaceQuestion (const juce::StringArray& existingFiles, std::function<void (bool)> done) override;
    void showErrorMessage (const juce::String& title, const juce::String& message) override;
    void closeOpenDialogs (Subject which) override;

private:
    void launch (const juce::String& title, const juce::File& startFolder, const juce::String& patterns, int flags,
                 Subject subject, FileDone done);
    /** The framework's own alert window (never a native one, which could not be closed); `done`
        gets the result of the button pressed. */
    void showAlert (const juce::MessageBoxOptions& options, std::function<void (int)> done);

    struct OpenChooser
    {
        std::unique_ptr<juce::FileChooser> chooser;
        Subject subject;
    };
    std::vector<OpenChooser> choosers;
    // an answered alert window deletes itself, and its pointer here reads null
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> alerts;
};
