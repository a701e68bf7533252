#pragma once

#include "engine/processor/StateFileDialogs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

/** Answers the processor's file dialogs from the test's script and records what was asked.

    By default a chooser is answered at once with `nextFile` and a replace question with
    `replaceAnswer`. With `holdChoosers` (and `holdReplaceQuestions`) each waits instead until the
    test answers it, as a dialog the user leaves open does. `closeAll` (the window's closing) takes
    the waiting ones off the screen and lists them in `closedDialogs`, as `closeDialogsAboutTheModel`
    does with the ones about the model; they can still be answered, as the user's answer may have
    been on its way as they closed, and such an answer reaches nothing. */
struct ScriptedFileDialogs : public StateFileDialogs
{
    juce::File nextFile;
    bool replaceAnswer = true;
    bool holdChoosers = false, holdReplaceQuestions = false;
    juce::StringArray titles, patterns, replaceQuestions, errors;
    /** Where each chooser was told to start, and whether that was a folder as it opened. */
    struct Start
    {
        juce::File folder;
        bool wasFolder = false;
    };
    std::vector<Start> starts;

    /** How a replace question is named in `closedDialogs`. */
    static constexpr const char* replaceQuestion = "Replace files?";

    struct Request
    {
        juce::String title;
        FileDone done;
        Subject subject = Subject::general;
        bool closed = false;
    };
    std::vector<Request> requests;
    struct Question
    {
        std::function<void (bool)> done;
        bool closed = false;
    };
    std::vector<Question> openReplaceQuestions;
    /** The waiting dialogs that `closeAll` took off the screen, in order: the title of each chooser,
        `replaceQuestion` for each replace question. */
    juce::StringArray closedDialogs;

    /** Answers the last chooser still waiting (a default File cancels it). */
    void answer (const juce::File& file)
    {
        ASSERT_FALSE (requests.empty());
        auto request = std::move (requests.back());
        requests.pop_back();
        request.done (file);
    }

    /** Answers the last replace question still waiting. */
    void answerReplace (bool replace)
    {
        ASSERT_FALSE (openReplaceQuestions.empty());
        auto question = std::move (openReplaceQuestions.back());
        openReplaceQuestions.pop_back();
        question.done (replace);
    }

protected:
    void showOpenChooser (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                          Subject subject, FileDone done) override
    {
        starts.push_back ({ startFolder, startFolder.isDirectory() });
        patterns.add (pattern);
        ask (title, subject, std::move (done));
    }
    void showSaveChooser (const juce::String& title, const juce::File& startFolder, const juce::String&,
                          FileDone done) override
    {
        starts.push_back ({ startFolder, startFolder.isDirectory() });
        ask (title, Subject::general, std::move (done));
    }
    void showReplaceQuestion (const juce::StringArray& files, std::function<void (bool)> done) override
    {
        replaceQuestions.addArray (files);
        if (holdReplaceQuestions)
            openReplaceQuestions.push_back ({ std::move (done) });
        else
            done (replaceAnswer);
    }
    void showErrorMessage (const juce::String& title, const juce::String&) override { errors.add (title); }
    void closeOpenDialogs (Subject which) override
    {
        for (auto& r : requests)
            if ((which == Subject::general || r.subject == which) && ! std::exchange (r.closed, true))
                closedDialogs.add (r.title);
        if (which != Subject::general)
            return;
        for (auto& q : openReplaceQuestions)
            if (! std::exchange (q.closed, true))
                closedDialogs.add (replaceQuestion);
    }

private:
    void ask (const juce::String& title, Subject subject, FileDone done)
    {
        titles.add (title);
        if (holdChoosers)
            requests.push_back ({ title, std::move (done), subject });
        else
            done (nextFile);
    }
};
