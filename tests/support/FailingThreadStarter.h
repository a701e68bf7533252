#pragma once

#include "engine/analysis/WorkerThreads.h"

#include <memory>
#include <system_error>

/** A thread starter that starts `allowed` threads and then fails as a system out of threads does. */
inline WorkerThreads::Starter failingThreadStarter (int allowed)
{
    auto started = std::make_shared<int> (0);
    return [started, allowed] (std::function<void()> job) {
        if ((*started)++ >= allowed)
            throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));
        return std::thread (std::move (job));
    };
}
