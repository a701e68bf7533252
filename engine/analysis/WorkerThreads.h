#pragma once

#include <functional>
#include <thread>
#include <vector>

/** Starts helper threads for work that the calling thread can also do alone (the pitch tracking's
    frames, the phase alignment's candidate offsets).

    A thread that cannot be started (the system is out of threads or memory) is no error: fewer
    start, and the caller does the rest itself. An exception escaping here would end the host. */
class WorkerThreads
{
public:
    /** Starts a thread that runs the given function, throwing as std::thread does when it cannot;
        empty means std::thread. Tests give one that fails. */
    using Starter = std::function<std::thread (std::function<void()>)>;

    /** Starts body (1) .. body (count - 1) on threads of their own, in that order, up to the first
        that cannot be started; returns how many started (they hold copies of `body`). */
    static int start (std::vector<std::thread>& threads, int count, const std::function<void (int)>& body,
                      const Starter& starter = {});
};
