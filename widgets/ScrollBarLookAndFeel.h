#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the column file browser: its rows, empty columns and delete icons. The browser
    finds it by casting a component's look-and-feel and skips what it cannot draw. */
class ScrollBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    virtual juce::Image getDeleteButtonImage() = 0;
    virtual juce::Image getDeleteButtonPressedImage() = 0;
    virtual void drawEmptyColumn (juce::Graphics&, juce::Rectangle<float> area) = 0;
    virtual void drawDirectoryListRow (juce::Graphics&, const juce::String& path, bool highlighted, int width, int height) = 0;
};
