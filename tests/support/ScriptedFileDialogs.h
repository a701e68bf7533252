#pragma once

#include "engine/processor/StateFileDialogs.h"

/** Answers the processor's file dialogs from the test's script, at once, and records what was asked. */
struct ScriptedFileDialogs : public StateFileDialogs
{
    juce::File nextFile;
    bool replaceAnswer = true;
    juce::StringArray titles, patterns, replaceQuestions, errors;

    void chooseFileToOpen (const juce::String& title, const juce::File&, const juce::String& pattern,
                           std::function<void (const juce::File&)> done) override
    {
        titles.add (title);
        patterns.add (pattern);
        done (nextFile);
    }
    void chooseFileToSave (const juce::String& title, const juce::File&, const juce::String&,
                           std::function<void (const juce::File&)> done) override
    {
        titles.add (title);
        done (nextFile);
    }
    void confirmReplace (const juce::StringArray& files, std::function<void (bool)> done) override
    {
        replaceQuestions.addArray (files);
        done (replaceAnswer);
    }
    void showError (const juce::String& title, const juce::String&) override { errors.add (title); }
};
