#pragma once

#include "engine/processor/StateFileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The processor's file dialogs as the framework's asynchronous choosers and message boxes. */
class JuceStateFileDialogs : public StateFileDialogs
{
public:
    void chooseFileToOpen (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                           std::function<void (const juce::File&)> done) override;
    void chooseFileToSave (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                           std::function<void (const juce::File&)> done) override;
    void confirmReplace (const juce::StringArray& existingFiles, std::function<void (bool)> done) override;
    void showError (const juce::String& title, const juce::String& message) override;

private:
    void launch (const juce::String& title, const juce::File& startFolder, const juce::String& patterns, int flags,
                 std::function<void (const juce::File&)> done);

    std::unique_ptr<juce::FileChooser> chooser;
};
