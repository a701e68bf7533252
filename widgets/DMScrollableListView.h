#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The viewport of a scrolling list, with its own slim scroll bar look. */
class DMScrollableListView : public juce::Viewport
{
public:
    /** Draws scroll bars as a rounded track with a rounded thumb over it. */
    class LAF : public juce::LookAndFeel_V4
    {
    public:
        void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                            int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

        float cornerRadius = 2.0f;
        juce::Colour thumbColour { 0xa0ffffff };
        juce::Colour trackColour { 0x00000000 };
        float trackWidthRatio = 1.0f;
    };

    DMScrollableListView() = default;
    ~DMScrollableListView() override;

    LAF& getListLookAndFeel() noexcept { return laf; }

private:
    LAF laf;
};
