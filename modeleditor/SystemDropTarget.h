#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The model page's area for audio files: a click browses for one, a file dragged from the system
    is taken when a registered audio format opens it.

    A drag hovering over the area is tested with the audio reader's cheap open check only (the full
    read takes seconds), on the host's UI thread: that check opens regular files only, since a pipe
    named like a recording would block the open and the host with it.

    The highlight is reset 100 ms after a drag leaves or drops, by the area's own one-shot timer: it
    stops with the area, so nothing the area started is left waiting once the window is gone, and a
    drag that comes back in time keeps its highlight. The timer is a public base so that a pending
    reset can be seen (and run) from outside. */
class SystemDropTarget : public juce::Component,
                         public juce::FileDragAndDropTarget,
                         public juce::Timer
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void audioFileDropped (const juce::String& path) = 0;
        virtual void browseForAudioFile() = 0;
        virtual void firstOfSeveralFilesDropped (const juce::String& path) = 0;
    };

    SystemDropTarget() = default;

    void setup (const juce::Image& normal, const juce::Image& highlighted, Delegate* d);

    bool isPressed() const noexcept { return pressed; }
    bool isDragHovering() const noexcept { return dragHover; }
    /** The first of the files that a registered format opens, in the given order; empty if none. */
    static juce::String firstReadable (const juce::StringArray& files);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    static constexpr int hoverResetDelayMs = 100;

private:
    void resetHoverLater();
    void timerCallback() override;

    juce::Image normalImage, highlightedImage;
    bool pressed = false, dragHover = false;
    Delegate* delegate = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SystemDropTarget)
};
