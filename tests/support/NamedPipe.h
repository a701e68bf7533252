#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <chrono>
 #include <fcntl.h>
 #include <functional>
 #include <initializer_list>
 #include <future>
 #include <sys/stat.h>
 #include <unistd.h>

/** A named pipe (fifo) in the file system. Opening one for reading blocks until a writer comes,
    which is how code that treats it as a file hangs. */
class NamedPipe
{
public:
    explicit NamedPipe (const juce::File& where) : file (where)
    {
        where.getParentDirectory().createDirectory();
        created = ::mkfifo (where.getFullPathName().toRawUTF8(), 0600) == 0;
    }
    ~NamedPipe() { file.deleteFile(); }

    bool exists() const noexcept { return created; }

    /** Runs `job` on another thread. When it has not finished after a generous while, it is stuck
        on one of the pipes: writers are opened and closed until it goes on (a stuck reader then
        reads an empty file), and the result is false. */
    static bool runsWithoutBlocking (const std::function<void()>& job, std::initializer_list<const NamedPipe*> pipes)
    {
        auto running = std::async (std::launch::async, job);
        if (running.wait_for (std::chrono::seconds (20)) == std::future_status::ready)
            return true;
        while (running.wait_for (std::chrono::milliseconds (50)) != std::future_status::ready)
            for (const auto* pipe : pipes)
                pipe->releaseReader();
        return false;
    }

    bool runsWithoutBlocking (const std::function<void()>& job) const { return runsWithoutBlocking (job, { this }); }

    /** Lets a reader waiting in open go on: a writer comes and goes at once. */
    void releaseReader() const
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close (fd);
    }

private:
    juce::File file;
    bool created = false;
};
#endif
