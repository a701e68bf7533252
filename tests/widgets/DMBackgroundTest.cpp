/*
 * Tests the cached background. DMBackground::rebuild makes a canvas at twice the owner's size and
 * walks the visible component tree, asking each DMBackgroundElement to render at its doubled
 * position. It also draws the delegate's painting and the elements' pictures and labels.
 * ProbeElement records each render position and then defers to the base drawing. DMDynamicImage's
 * clamped pixel writes and fading are checked directly.
 */
#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMBackground.h"
#include "widgets/DMBackgroundElement.h"
#include "widgets/DMBackgroundLayer.h"
#include "widgets/DefaultPixelFilter.h"

#include <gtest/gtest.h>

namespace
{
/** An element that records where the walk asked it to render. */
class ProbeElement : public juce::Component,
                     public DMBackgroundElement
{
public:
    // Records the requested position, then calls the base so pictures and labels are still drawn.
    void renderBackground (juce::Component& owner, float x, float y, DMDynamicImage& canvas) override
    {
        renders.push_back ({ x, y });
        DMBackgroundElement::renderBackground (owner, x, y, canvas);
    }
    std::vector<juce::Point<float>> renders;
};

// Both an element and a layer, to show that a layer renders itself but its children are not
// walked.
class ProbeLayer : public ProbeElement,
                   public DMBackgroundLayer
{
};

// Paints a 10 x 10 white square in owner coordinates; on the doubled canvas it covers 20 x 20
// pixels.
class SquarePainter : public DMBackground::Delegate
{
public:
    void paintBackground (juce::Graphics& g, float, float) override
    {
        g.setColour (juce::Colours::white);
        g.fillRect (0.0f, 0.0f, 10.0f, 10.0f);
    }
};
} // namespace

// Codes 0 to 8 place the label around or at the centre of the element, while 9 and -1 fall back to
// (0, 0). The style offsets of +1 and -2 are added to every case. For example, code 0 centres the
// label above: x = 100 + 80 / 2 - tw / 2, y = 200 - th.
TEST (DMBackgroundElement, LabelBoundsFollowThePositionCode)
{
    DMBackgroundElement e;
    DMTextStyle style (juce::Colours::black, 18.0f, embeddedTestFont (18.0f));
    style.offsetX = 1.0f;
    style.offsetY = -2.0f;
    e.setLabelText ("Attack");
    const float tw = style.font.getStringWidthFloat ("Attack");
    // The label height is the font height plus 5.
    const float th = style.font.getHeight() + 5.0f;
    const juce::Rectangle<int> bounds (0, 0, 80, 40); // W 80, H 40
    const juce::Point<float> o (100.0f, 200.0f);

    struct Case { int code; float x, y; };
    const Case cases[] = {
        { 0, 100 + 40 - tw / 2, 200 - th },
        { 1, 180,               200 + 20 - th / 2 },
        { 2, 100 + 40 - tw / 2, 240 },
        { 3, 100 - tw,          200 + 20 - th / 2 },
        { 4, 100,               200 - th },
        { 5, 180 - tw,          200 - th },
        { 6, 100,               240 },
        { 7, 180 - tw,          240 },
        { 8, 100 + 40 - tw / 2, 200 + 20 - th / 2 },
        { 9, 0,                 0 },
        { -1, 0,                0 },
    };
    for (const auto& c : cases)
    {
        style.positionCode = c.code;
        e.setLabelStyle (style);
        const auto r = e.getLabelBounds (bounds, o);
        EXPECT_FLOAT_EQ (r.getX(), c.x + 1.0f) << "code " << c.code;
        EXPECT_FLOAT_EQ (r.getY(), c.y - 2.0f) << "code " << c.code;
        EXPECT_FLOAT_EQ (r.getWidth(), tw) << "code " << c.code;
        EXPECT_FLOAT_EQ (r.getHeight(), th) << "code " << c.code;
    }

    e.setLabelText ({});
    // With no text, the label bounds are empty.
    EXPECT_TRUE (e.getLabelBounds (bounds, o).isEmpty());
}

TEST (DMBackground, CanvasIsTwiceTheSizeTruncated)
{
    struct Case { float w, h; int cw, ch; };
    // a canvas with no pixels in one direction is empty in both
    const Case cases[] = { { 100.4f, 50.6f, 200, 101 }, { 1024, 464, 2048, 928 }, { 0.4f, 10, 0, 0 }, { 0, 0, 0, 0 } };
    for (const auto& c : cases)
    {
        juce::Component owner;
        DMBackground bg;
        // There is no image until the first rebuild.
        EXPECT_FALSE (bg.getImage().isValid());
        bg.rebuild (owner, c.w, c.h);
        EXPECT_EQ (bg.getImage().getWidth(), c.cw) << c.w << "x" << c.h;
        EXPECT_EQ (bg.getImage().getHeight(), c.ch) << c.w << "x" << c.h;
    }
}

TEST (DMBackground, WalkSkipsHiddenBranchesAndLooksNotInsideLayers)
{
    juce::Component panel, hiddenGroup, group;
    ProbeElement inHidden, visible, nested, insideLayer;
    ProbeLayer layer;

    panel.addChildComponent (hiddenGroup);
    hiddenGroup.addAndMakeVisible (inHidden);
    panel.addAndMakeVisible (group);
    group.setBounds (10, 20, 200, 100);
    group.addAndMakeVisible (visible);
    visible.setBounds (5, 6, 30, 30);
    visible.addAndMakeVisible (nested); // an element's children are walked too
    nested.setBounds (1, 1, 5, 5);
    panel.addAndMakeVisible (layer);
    layer.setBounds (50, 50, 100, 100);
    layer.addAndMakeVisible (insideLayer);

    DMBackground bg;
    bg.rebuild (panel, 300, 200);

    EXPECT_TRUE (inHidden.renders.empty());
    ASSERT_EQ (visible.renders.size(), 1u);
    EXPECT_EQ (visible.renders[0], juce::Point<float> (30.0f, 52.0f)); // 2 x (5 + 10), 2 x (6 + 20)
    ASSERT_EQ (nested.renders.size(), 1u);
    // nested gets 2 x (1 + 5 + 10) = 32 and 2 x (1 + 6 + 20) = 54.
    EXPECT_EQ (nested.renders[0], juce::Point<float> (32.0f, 54.0f));
    EXPECT_EQ (layer.renders.size(), 1u) << "a layer that is an element renders itself";
    EXPECT_TRUE (insideLayer.renders.empty()) << "but keeps its widgets to its own cache";
}

// The delegate's square reaches (19, 19) but not (21, 21). The element's label has a red
// background but no text, so everything from (20, 20) onwards, including the element's box, keeps
// the background colour.
TEST (DMBackground, DelegatePaintsAtTwiceTheScaleAndEmptyLabelsLeaveNoTrace)
{
    juce::Component panel;
    ProbeElement silent;
    DMTextStyle style (juce::Colours::black, 18.0f, embeddedTestFont (18.0f));
    style.backgroundColour = juce::Colours::red;
    silent.setLabelStyle (style);
    panel.addAndMakeVisible (silent);
    silent.setBounds (20, 20, 10, 10);

    SquarePainter painter;
    DMBackground bg;
    bg.setBackgroundColour (juce::Colour (0xff102030));
    bg.setDelegate (&painter);
    bg.rebuild (panel, 50, 40);

    const auto& img = bg.getImage();
    EXPECT_EQ (img.getPixelAt (19, 19), juce::Colours::white);
    EXPECT_EQ (img.getPixelAt (21, 21), juce::Colour (0xff102030));
    for (int y = 20; y < img.getHeight(); ++y)
        for (int x = 20; x < img.getWidth(); ++x)
            ASSERT_EQ (img.getPixelAt (x, y), juce::Colour (0xff102030)) << x << "," << y;
}

TEST (DMBackgroundElement, PictureIsCentredUnscaledOnTheElement)
{
    juce::Component panel;
    ProbeElement e;
    juce::Image picture (juce::Image::ARGB, 8, 4, true);
    picture.clear (picture.getBounds(), juce::Colours::lime);
    e.setBackgroundImage (picture);
    panel.addAndMakeVisible (e);
    e.setBounds (10, 10, 20, 10); // canvas box (20, 20, 40, 20), centre (40, 30)

    DMBackground bg;
    bg.setBackgroundColour (juce::Colours::black);
    bg.rebuild (panel, 50, 50);
    const auto& img = bg.getImage();
    // The 8 x 4 picture is centred on (40, 30) at its own size, covering x from 36 to 43 and y
    // from 28 to 31. The neighbouring pixels outside it stay black.
    EXPECT_EQ (img.getPixelAt (36, 28), juce::Colours::lime);
    EXPECT_EQ (img.getPixelAt (43, 31), juce::Colours::lime);
    EXPECT_EQ (img.getPixelAt (35, 28), juce::Colours::black);
    EXPECT_EQ (img.getPixelAt (44, 31), juce::Colours::black);
    EXPECT_EQ (img.getPixelAt (40, 32), juce::Colours::black);
}

TEST (DMDynamicImage, PixelWritesClampIntoTheImageAndFadeStopsAtZero)
{
    DMDynamicImage canvas (4, 3, std::make_unique<DefaultPixelFilter>());
    // Coordinates clamp into the 4 x 3 image, so (-5, 99) writes (0, 2).
    canvas.putPixel (-5, 99, 0x80402010u); // lands on the bottom-left pixel
    EXPECT_EQ (canvas.getPixel (0, 2), 0x80402010u);
    canvas.setColour (juce::Colour (0x80ff0000)); // premultiplied: red halves with alpha
    canvas.putPixel (10, 0);
    EXPECT_EQ (canvas.getPixel (3, 0) >> 24, 0x80u);
    EXPECT_NEAR ((int) ((canvas.getPixel (3, 0) >> 16) & 0xff), 0x80, 1);

    // The first argument is subtracted from alpha and the second from each colour channel,
    // stopping at zero: 0x80 - 0x30 = 0x50, 0x40 - 0x18 = 0x28, 0x20 - 0x18 = 0x08, and blue 0x10
    // floors at 0.
    canvas.fade (0x30, 0x18);
    EXPECT_EQ (canvas.getPixel (0, 2), 0x50280800u); // blue would go below 0
    canvas.fade (0xff, 0xff);
    EXPECT_EQ (canvas.getPixel (0, 2), 0u);
    // Reads outside the image return 0, whereas writes outside are clamped.
    EXPECT_EQ (canvas.getPixel (-1, 0), 0u) << "outside reads nothing";

    // With zero width, writes and fades do nothing and the image stays invalid.
    DMDynamicImage empty (0, 5, std::make_unique<DefaultPixelFilter>());
    empty.putPixel (0, 0); // nothing to write, no crash
    empty.fade (1, 1);
    EXPECT_FALSE (empty.getImage().isValid());
}
