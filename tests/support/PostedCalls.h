#pragma once

#include "engine/processor/MarluneAudioProcessor.h"

#include <deque>
#include <functional>
#include <mutex>

/** Holds what a processor posts to the message thread; the test runs the calls as the message
    loop would (tests cannot run the dispatch loop). */
struct PostedCalls
{
    void install (MarluneAudioProcessor& p)
    {
        p.setMessagePoster ([this] (std::function<void()> f) {
            std::lock_guard<std::mutex> lock (mutex);
            calls.push_back (std::move (f));
        });
    }

    int runAll()
    {
        std::deque<std::function<void()>> now;
        {
            std::lock_guard<std::mutex> lock (mutex);
            now.swap (calls);
        }
        for (auto& f : now)
            f();
        return (int) now.size();
    }

    bool isEmpty()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return calls.empty();
    }

    /** Runs posted calls until `done` holds or about 20 s pass. */
    bool runUntil (const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000; ++i)
        {
            runAll();
            if (done())
                return true;
            juce::Thread::sleep (10);
        }
        return false;
    }

    std::mutex mutex;
    std::deque<std::function<void()>> calls;
};
