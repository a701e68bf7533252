#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

/** Counts nested suspensions of a processor's audio processing.

    An analysis suspends processing for its whole run while a command or a model load may suspend
    and resume in between; the framework's flag is a plain bool, so the first suspension sets it and
    only the last resume clears it. Callable from any thread. */
class ProcessingSuspender
{
public:
    explicit ProcessingSuspender (juce::AudioProcessor& p) : processor (p) {}

    void suspend();
    void resume();
    int getDepth() const;

    /** Suspends for the lifetime of the scope. */
    struct Scope
    {
        explicit Scope (ProcessingSuspender* s) : suspender (s) { if (suspender != nullptr) suspender->suspend(); }
        ~Scope() { if (suspender != nullptr) suspender->resume(); }
        ProcessingSuspender* suspender;
        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

private:
    juce::AudioProcessor& processor;
    mutable std::mutex mutex;
    int depth = 0;
};
