#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace veltora::host
{

/** Opens a hosted plug-in's editor the way a host does and takes a picture of it.

    The plug-in makes its view through the VST3 interfaces (createView "editor", an IPlugView that
    JUCE's hosting wraps in an editor component); the view is attached to a real top-level window of
    the host's, because the plug-in draws into a native child window of its own (an X window, an
    HWND) that no component snapshot on the host's side can see. Once the editor has painted, the
    window's pixels are read from the display; then the editor is closed and its window removed.

    It runs the message loop while it waits, which JUCE lets a console program do once: call it at
    most once per process, on the message thread. Needs a display (on Linux an X server such as Xvfb,
    with WindowPixels::prepareDisplay called first). */
class EditorPicture
{
public:
    struct Settings
    {
        int settleMilliseconds = 1000;  // after the editor is shown, before the first picture
        int timeoutMilliseconds = 20000; // until a picture that is not one flat colour
    };

    /** The editor's picture at its own size. A picture that stayed one flat colour until the timeout
        is still given back (a blank editor is for the caller to judge); false with a message when
        the plug-in has no editor or its window cannot be made or read. */
    static bool take (juce::AudioPluginInstance& plugin, const Settings& settings, juce::Image& picture,
                      juce::String& error);
};

} // namespace veltora::host
