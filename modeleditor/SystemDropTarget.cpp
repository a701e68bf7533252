/*
 * Lets a click or a system file drop start an audio import through the delegate. A click counts
 * only when released inside the area while no drag hovers, and a drop passes on the first readable
 * file. The hover flag is raised on entry and lowered by the one-shot timer after an exit or a
 * drop.
 */
#include "modeleditor/SystemDropTarget.h"

#include "engine/analysis/AudioFileReader.h"

void SystemDropTarget::setup (const juce::Image& normal, const juce::Image& highlighted, Delegate* d)
{
    normalImage = normal;
    highlightedImage = highlighted;
    delegate = d;
}

juce::String SystemDropTarget::firstReadable (const juce::StringArray& files)
{
    // Relative paths are skipped before the reader's open check: for {"x.wav", "/a/b.wav"} only
    // the second can be returned.
    for (const auto& f : files)
        if (juce::File::isAbsolutePath (f) && AudioFileReader::canOpen (juce::File (f)))
            return f;
    return {};
}

void SystemDropTarget::paint (juce::Graphics& g)
{
    const auto& picture = pressed || dragHover ? highlightedImage : normalImage;
    if (picture.isValid())
    {
        g.drawImage (picture, getLocalBounds().toFloat());
        return;
    }
    // without the artwork: a framed area that lights up under a drag
    g.setColour (juce::Colour (pressed || dragHover ? 0xff4270ae : 0xff2a3440));
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 4.0f);
    g.setColour (juce::Colour (0xffcce2f4));
    g.drawText ("Import audio", getLocalBounds(), juce::Justification::centred);
}

void SystemDropTarget::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void SystemDropTarget::mouseUp (const juce::MouseEvent& e)
{
    if (pressed)
    {
        pressed = false;
        const auto p = e.getPosition();
        // The far edges count as inside, so a release at (width, height) still browses; a release
        // outside cancels the click.
        const bool inside = p.x >= 0 && p.x <= getWidth() && p.y >= 0 && p.y <= getHeight();
        if (inside && ! dragHover && delegate != nullptr)
            delegate->browseForAudioFile();
    }
    repaint();
}

bool SystemDropTarget::isInterestedInFileDrag (const juce::StringArray& files)
{
    return firstReadable (files).isNotEmpty();
}

void SystemDropTarget::fileDragEnter (const juce::StringArray&, int, int)
{
    // Without stopping the timer, a reset queued by an earlier exit would clear this new hover.
    stopTimer();
    dragHover = true;
    repaint();
}

void SystemDropTarget::fileDragExit (const juce::StringArray&)
{
    resetHoverLater();
}

void SystemDropTarget::filesDropped (const juce::StringArray& files, int, int)
{
    resetHoverLater();
    const auto path = firstReadable (files);
    if (path.isEmpty())
        return;
    repaint();
    if (delegate == nullptr)
        return;
    // When several files are dropped, only one is still imported; the delegate is told which one
    // so it can say so.
    if (files.size() == 1)
        delegate->audioFileDropped (path);
    else
        delegate->firstOfSeveralFilesDropped (path);
}

void SystemDropTarget::resetHoverLater()
{
    startTimer (hoverResetDelayMs);
}

void SystemDropTarget::timerCallback()
{
    stopTimer();
    dragHover = false;
    repaint();
}
