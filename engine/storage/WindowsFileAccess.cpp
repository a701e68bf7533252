#include "engine/storage/WindowsFileAccess.h"

#if JUCE_WINDOWS
namespace veltora
{

juce::String WindowsFileAccess::win32PathOf (const juce::File& f)
{
    const auto path = f.getFullPathName();
    return path.endsWithChar (':') ? path + "\\" : path;
}

HANDLE WindowsFileAccess::openForAttributes (const juce::File& f)
{
    // backup semantics: a folder opens as well, so the caller can tell it from a file
    return CreateFileW (win32PathOf (f).toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace veltora
#endif
