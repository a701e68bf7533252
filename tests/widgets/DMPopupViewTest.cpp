/*
 * Checks that a DMPopupView or DMList shows itself above a full-window plate and closes when that
 * plate is clicked, and that a frame picture is cut into corner pieces, edge strips and a fill
 * colour. CloseLog turns each delegate callback into a string, so every test can compare both the
 * order and the number of notifications.
 */
#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMList.h"
#include "widgets/DMPopupView.h"

#include <gtest/gtest.h>

namespace
{
// Implements both delegate interfaces, so one log serves the pop-up tests and the list test alike.
struct CloseLog : DMPopupView::Delegate, DMList::Delegate
{
    void popupClosed (DMPopupView*) override { log.push_back ("popupClosed"); }
    void itemSelected (DMList*, DMListItem* item) override { log.push_back ("selected " + item->getText().toStdString()); }
    void listClosed (DMList*) override { log.push_back ("listClosed"); }
    std::vector<std::string> log;
};

using Strings = std::vector<std::string>;
} // namespace

TEST (DMPopupView, PlateClickClosesAndReportsOnceAndClosingAgainReportsNothing)
{
    juce::Component window;
    window.setBounds (0, 0, 400, 300);
    CloseLog log;
    DMPopupView popup;
    popup.setup (&window, {}, &log, juce::Colour (0x7f000000), juce::Colours::grey);
    popup.setBounds (50, 50, 100, 80);

    // Closing a pop-up that was never shown must not call the delegate.
    popup.close(); // never shown
    EXPECT_TRUE (log.log.empty());

    popup.show();
    // The plate is added before the pop-up, so the pop-up sits above it. The plate covers the
    // whole window (0, 0, 400, 300), so a click anywhere outside the pop-up lands on the plate.
    ASSERT_EQ (window.getNumChildComponents(), 2);
    EXPECT_EQ (window.getChildComponent (0), &popup.getPlate());
    EXPECT_EQ (window.getChildComponent (1), &popup);
    EXPECT_EQ (popup.getPlate().getBounds(), window.getLocalBounds());

    // A plate click removes both children and sends exactly one popupClosed.
    MouseDriver (popup.getPlate()).click (5, 5);
    EXPECT_EQ (window.getNumChildComponents(), 0);
    EXPECT_EQ (log.log, Strings ({ "popupClosed" }));

    // A second close, and a click on the now-detached plate, must leave the log at its single
    // entry.
    popup.close();
    MouseDriver (popup.getPlate()).click (5, 5);
    EXPECT_EQ (log.log, Strings ({ "popupClosed" }));
}

TEST (DMPopupView, ListClosedByItsPlateReportsListClosed)
{
    juce::Component window;
    window.setBounds (0, 0, 400, 300);
    CloseLog log;
    DMList list;
    list.setup (DMListStyle(), &window, &log);
    list.setBounds (10, 10, 100, 100);
    // As with the pop-up, closing before show is silent.
    list.close();
    EXPECT_TRUE (log.log.empty());

    list.show();
    MouseDriver (list.getPlate()).click (1, 1);
    EXPECT_FALSE (list.isShown());
    EXPECT_EQ (log.log, Strings ({ "listClosed" }));
}

TEST (DMPopupView, FramePictureIsCutIntoCornersEdgesAndFill)
{
    // 100 x 80 with a distinct colour per quadrant and a marked centre pixel
    juce::Image frame (juce::Image::ARGB, 100, 80, true);
    // Each quadrant is 50 x 40. The marked pixel (50, 40) is the first pixel of the bottom-right
    // quadrant, so it serves as both the fill colour and that corner's (0, 0) pixel.
    frame.clear ({ 0, 0, 50, 40 }, juce::Colours::red);
    frame.clear ({ 50, 0, 50, 40 }, juce::Colours::green);
    frame.clear ({ 0, 40, 50, 40 }, juce::Colours::blue);
    frame.clear ({ 50, 40, 50, 40 }, juce::Colours::yellow);
    frame.setPixelAt (50, 40, juce::Colour (0xff123456));

    DMPopupView popup;
    juce::Component window;
    popup.setup (&window, frame, nullptr, {}, juce::Colours::white);
    EXPECT_TRUE (popup.hasFramePicture());
    // The corner is drawn at a quarter of the picture: 100 / 4 = 25 wide and 80 / 4 = 20 high,
    // which is half the size of its 50 x 40 piece.
    EXPECT_EQ (popup.getCornerSize(), juce::Point<float> (25.0f, 20.0f));
    EXPECT_EQ (popup.getFillColour(), juce::Colour (0xff123456));

    struct Piece { DMPopupView::FramePiece piece; int w, h; juce::Colour colour; };
    // The corners are the four 50 x 40 quadrants. The edges are two-pixel strips whose first pixel
    // is expected to have the colour listed here.
    const Piece pieces[] = {
        { DMPopupView::topLeft, 50, 40, juce::Colours::red },      { DMPopupView::topRight, 50, 40, juce::Colours::green },
        { DMPopupView::bottomLeft, 50, 40, juce::Colours::blue },  { DMPopupView::bottomRight, 50, 40, juce::Colour (0xff123456) },
        { DMPopupView::topEdge, 2, 40, juce::Colours::red },       { DMPopupView::bottomEdge, 2, 40, juce::Colours::blue },
        { DMPopupView::leftEdge, 50, 2, juce::Colours::red },      { DMPopupView::rightEdge, 50, 2, juce::Colours::green },
    };
    for (const auto& p : pieces)
    {
        const auto& image = popup.getFramePiece (p.piece);
        EXPECT_EQ (image.getWidth(), p.w) << p.piece;
        EXPECT_EQ (image.getHeight(), p.h) << p.piece;
        EXPECT_EQ (image.getPixelAt (0, 0), p.colour) << p.piece;
    }

    // the corner shows 25 units wide on the 1x pop-up: its top-left 25 x 25 is red
    popup.setBounds (0, 0, 120, 100);
    // On a 120 x 100 pop-up, (2, 2) falls inside the 25 x 20 top-left corner. (60, 50) lies past
    // every corner and edge, so it shows the fill colour.
    popup.show();
    const auto shot = renderComponent (popup);
    EXPECT_EQ (pixelAt (shot, 2, 2), juce::Colours::red);
    EXPECT_EQ (pixelAt (shot, 60, 50), juce::Colour (0xff123456)); // inner fill

    // With no picture, the corner size falls back to 5 x 5 and the fill is the last colour passed
    // to setup.
    DMPopupView plain;
    plain.setup (&window, {}, nullptr, {}, juce::Colours::white);
    EXPECT_FALSE (plain.hasFramePicture());
    EXPECT_EQ (plain.getCornerSize(), juce::Point<float> (5.0f, 5.0f));
    EXPECT_EQ (plain.getFillColour(), juce::Colours::white);
}
