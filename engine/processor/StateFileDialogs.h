#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The dialogs the processor's file operations need (locate a missing model, export and import a
    state). The editor supplies asynchronous choosers; tests answer directly. Each callback runs on
    the message thread, once. */
class StateFileDialogs
{
public:
    virtual ~StateFileDialogs() = default;

    /** `done` receives the chosen file, or a default File when the user cancelled. */
    virtual void chooseFileToOpen (const juce::String& title, const juce::File& startFolder,
                                   const juce::String& patterns, std::function<void (const juce::File&)> done) = 0;
    virtual void chooseFileToSave (const juce::String& title, const juce::File& startFolder,
                                   const juce::String& patterns, std::function<void (const juce::File&)> done) = 0;
    /** Asks whether the listed existing files may be replaced. */
    virtual void confirmReplace (const juce::StringArray& existingFiles, std::function<void (bool)> done) = 0;
    virtual void showError (const juce::String& title, const juce::String& message) = 0;
};
