/*
 * On Windows builds only, an instance collects every path WindowsFileAccess reports opening, until
 * destruction clears the observer.
 */
#include "tests/support/OpenedWindowsPaths.h"

#if JUCE_WINDOWS
 #include "engine/storage/WindowsFileAccess.h"

OpenedWindowsPaths::OpenedWindowsPaths()
{
    veltora::WindowsFileAccess::openObserver = [this] (const juce::String& path) { paths.add (path); };
}

OpenedWindowsPaths::~OpenedWindowsPaths()
{
    veltora::WindowsFileAccess::openObserver = nullptr;
}
#endif
