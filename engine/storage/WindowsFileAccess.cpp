#include "engine/storage/WindowsFileAccess.h"

#if JUCE_WINDOWS
 #include <vector>

namespace veltora
{

juce::String WindowsFileAccess::win32PathOf (const juce::File& f)
{
    const auto path = f.getFullPathName();
    return path.endsWithChar (':') ? path + "\\" : path;
}

juce::String WindowsFileAccess::resolvedPathOf (const juce::File& f)
{
    const auto path = win32PathOf (f);
    std::vector<wchar_t> resolved (MAX_PATH);
    for (;;)
    {
        // the length with the terminator when the buffer is too short, without it once it fitted
        const auto length = GetFullPathNameW (path.toWideCharPointer(), (DWORD) resolved.size(), resolved.data(), nullptr);
        if (length == 0)
            return {};
        if (length < resolved.size())
            return juce::String (resolved.data(), (size_t) length);
        resolved.resize (length);
    }
}

std::function<void (const juce::String&)> WindowsFileAccess::openObserver;

HANDLE WindowsFileAccess::openForAttributes (const juce::File& f)
{
    if (openObserver)
        openObserver (win32PathOf (f));

    // backup semantics: a folder opens as well, so the caller can tell it from a file
    return CreateFileW (win32PathOf (f).toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace veltora
#endif
