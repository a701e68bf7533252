#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
    // the framework's own step of its dispatch loop (declared in its sources, not in its headers)
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** Delivers the messages waiting for the message thread, as its dispatch loop would: this build
    has no modal loops, so tests cannot run that loop. Returns false when nothing was waiting. */
inline bool deliverPendingMessages()
{
    bool delivered = false;
    // bounded, so a callback that keeps posting cannot hold a test for ever
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        delivered = true;
    return delivered;
}
