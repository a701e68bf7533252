/*
 * Starts helper threads for the indices 1 to count - 1 and leaves index 0 to the caller. It stops
 * quietly at the first thread that cannot start, so the caller runs the remaining shares itself.
 */
#include "engine/analysis/WorkerThreads.h"

#include <algorithm>
#include <exception>

int WorkerThreads::start (std::vector<std::thread>& threads, int count, const std::function<void (int)>& body,
                          const Starter& starter)
{
    // room first: a started thread must never be dropped by a failing push_back (that terminates)
    try
    {
        threads.reserve (threads.size() + (size_t) std::max (0, count - 1));
    }
    catch (const std::exception&)
    {
        return 0;
    }

    int started = 0;
    for (int index = 1; index < count; ++index)
    {
        try
        {
            // The job copies body and its index, so the thread does not depend on the caller's
            // function object staying alive.
            std::function<void()> job = [body, index] { body (index); };
            threads.push_back (starter ? starter (std::move (job)) : std::thread (std::move (job)));
            ++started;
        }
        catch (const std::exception&)
        {
            break;
        }
    }
    return started;
}
