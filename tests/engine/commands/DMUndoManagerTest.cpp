#include "engine/commands/DMUndoManager.h"

#include <gtest/gtest.h>

namespace
{
    // Appends "+name" on perform, "-name" on undo and "~name" on deletion to a shared log.
    struct LoggingCommand : Command
    {
        LoggingCommand (juce::String n, juce::String& l) : name (n), log (l) {}
        ~LoggingCommand() override { log << "~" << name << " "; }
        juce::String getName() const override { return name; }
        void perform() override { log << "+" << name << " "; }
        void undo() override { log << "-" << name << " "; }
        juce::String name;
        juce::String& log;
    };

    struct CountingDelegate : DMUndoManager::Delegate
    {
        void undoStateChanged (DMUndoManager*) override { ++calls; }
        int calls = 0;
    };

    struct Case
    {
        const char* script;   // p<name> perform, u undo, r redo, c clear
        const char* log;      // what the commands saw
        bool canUndo, canRedo;
        int undoCount;        // how many undos the history still allows
        int notifications;    // every perform and clear, and every undo and redo that did something
    };

    const Case cases[] = {
        { "",            "",                               false, false, 0, 0 },
        { "u r",         "",                               false, false, 0, 0 },
        { "pA",          "+A ",                            true,  false, 1, 1 },
        { "pA u",        "+A -A ",                         false, true,  0, 2 },
        { "pA u r",      "+A -A +A ",                      true,  false, 1, 3 },
        // a new command after an undo discards the whole history, not only the undone part
        { "pA pB pC u u pD", "+A +B +C -C -B ~A ~B ~C +D ", true, false, 1, 6 },
        // the sixth command drops the first; five undos remain
        { "pA pB pC pD pE pF", "+A +B +C +D +E ~A +F ",     true,  false, 5, 6 },
        { "pA pB pC pD pE pF u u u u u u", "+A +B +C +D +E ~A +F -F -E -D -C -B ", false, true, 0, 11 },
        { "pA pB u u r r", "+A +B -B -A +A +B ",           true,  false, 2, 6 },
        { "pA pB c",     "+A +B ~A ~B ",                   false, false, 0, 3 },
        { "c u",         "",                               false, false, 0, 1 },
    };

    int countUndos (DMUndoManager& m)
    {
        int n = 0;
        while (m.canUndo() && n < 100) { m.undo(); ++n; }
        return n;
    }
}

TEST (DMUndoManager, RingFollowsTheScript)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.script);
        juce::String log;
        DMUndoManager manager;
        CountingDelegate delegate;
        manager.setDelegate (&delegate);

        for (auto token : juce::StringArray::fromTokens (c.script, " ", ""))
        {
            if (token.isEmpty())
                continue;
            if (token[0] == 'p')      manager.perform (new LoggingCommand (token.substring (1), log));
            else if (token[0] == 'u') manager.undo();
            else if (token[0] == 'r') manager.redo();
            else if (token[0] == 'c') manager.clear();
        }

        EXPECT_EQ (log, juce::String (c.log));
        EXPECT_EQ (manager.canUndo(), c.canUndo);
        EXPECT_EQ (manager.canRedo(), c.canRedo);
        EXPECT_EQ (delegate.calls, c.notifications);
        juce::String ignored;
        log.swapWith (ignored);
        EXPECT_EQ (countUndos (manager), c.undoCount);
    }
}

TEST (DMUndoManager, DelegateHearsEveryEffectiveAction)
{
    juce::String log;
    DMUndoManager manager;
    CountingDelegate delegate;
    manager.setDelegate (&delegate);
    manager.perform (new LoggingCommand ("A", log));
    manager.undo();
    manager.redo();
    manager.clear();
    EXPECT_EQ (delegate.calls, 4);
    manager.undo();   // nothing to undo: no notification
    EXPECT_EQ (delegate.calls, 4);
}

TEST (DMUndoManager, ReplacingTheModelDropsTheHistoryAndSaysSo)
{
    // (what the owner does after the model load, the log, notifications after the load)
    struct Case { const char* action; const char* log; int notifications; };
    const Case cases[] = {
        { "undo",  "+A +B -B ~A ~B ", 1 },   // the dropped history is reported, the undo does nothing
        { "redo",  "+A +B -B ~A ~B ", 1 },
        { "check", "+A +B -B ~A ~B ", 1 },   // the owner heard of the new model and asks
        { "perform", "+A +B -B ~A ~B +C ", 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        juce::String log;
        uint32_t generation = 7;
        DMUndoManager manager;
        CountingDelegate delegate;
        manager.setDelegate (&delegate);
        manager.setModelGenerationSource ([&] { return generation; });
        manager.perform (new LoggingCommand ("A", log));
        manager.perform (new LoggingCommand ("B", log));
        manager.undo();
        ASSERT_TRUE (manager.canUndo() && manager.canRedo());

        generation = 8;   // a model load happened
        EXPECT_FALSE (manager.canUndo());   // the buttons may ask before anything else happens
        EXPECT_FALSE (manager.canRedo());
        delegate.calls = 0;
        const juce::String action (c.action);
        if (action == "undo")        manager.undo();
        else if (action == "redo")   manager.redo();
        else if (action == "check")  EXPECT_TRUE (manager.dropHistoryIfModelReplaced());
        else                         manager.perform (new LoggingCommand ("C", log));

        EXPECT_EQ (log, juce::String (c.log));
        EXPECT_EQ (delegate.calls, c.notifications);
        EXPECT_FALSE (manager.canRedo());
        EXPECT_EQ (manager.canUndo(), action == "perform");
        EXPECT_FALSE (manager.dropHistoryIfModelReplaced());   // told once
        EXPECT_EQ (delegate.calls, c.notifications);
    }
}
