#pragma once

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
/** The paths the product opens through Windows' own file calls while this lives (message thread):
    a path that must be refused without being opened shows up here when it was opened after all.
    (windows.h stays out of this header: its macros would rename a test's words, "far" for one.) */
class OpenedWindowsPaths
{
public:
    OpenedWindowsPaths();
    ~OpenedWindowsPaths();

    OpenedWindowsPaths (const OpenedWindowsPaths&) = delete;
    OpenedWindowsPaths& operator= (const OpenedWindowsPaths&) = delete;

    const juce::StringArray& get() const noexcept { return paths; }

private:
    juce::StringArray paths;
};
#endif
