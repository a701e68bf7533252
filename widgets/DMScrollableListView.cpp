/*
 * Gives a viewport-based list its own scroll-bar drawing through a look-and-feel member. The
 * destructor detaches that look-and-feel from both bars and from the view before the member is
 * destroyed. In both orientations, drawScrollbar paints a narrow centred track with a thumb that
 * fills the bar's full thickness.
 */
#include "widgets/DMScrollableListView.h"

DMScrollableListView::~DMScrollableListView()
{
    // the bars belong to the viewport base and outlive the look-and-feel member
    getVerticalScrollBar().setLookAndFeel (nullptr);
    getHorizontalScrollBar().setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void DMScrollableListView::LAF::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                               bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    if (isScrollbarVertical)
    {
        // The track is centred across the bar: a 10-pixel bar with ratio 0.4 gets a 4-pixel track
        // that starts 3 pixels in, and the track is inset one pixel at each end.
        const float trackWidth = (float) width * trackWidthRatio;
        g.setColour (trackColour);
        g.fillRoundedRectangle ((float) x + ((float) width - trackWidth) / 2.0f, (float) y + 1.0f, trackWidth,
                                (float) height - 2.0f, cornerRadius);
        g.setColour (thumbColour);
        // The thumb is drawn two pixels shorter than its size, which leaves a gap after it.
        g.fillRoundedRectangle ((float) x, (float) thumbStartPosition, (float) width, (float) thumbSize - 2.0f, cornerRadius);
    }
    else
    {
        const float trackHeight = (float) height * trackWidthRatio;
        g.setColour (trackColour);
        g.fillRoundedRectangle ((float) x + 1.0f, (float) y + ((float) height - trackHeight) / 2.0f, (float) width - 2.0f,
                                trackHeight, cornerRadius);
        g.setColour (thumbColour);
        g.fillRoundedRectangle ((float) thumbStartPosition, (float) y, (float) thumbSize - 2.0f, (float) height, cornerRadius);
    }
}
