/*
 * Shows a pop-up panel in a parent component above an optional dimming plate and paints its frame.
 * setup stores the parent, delegate and colours and cuts the frame picture into eight pieces. show
 * then adds the plate and the pop-up to the parent, and close removes them and tells the delegate.
 * paintBackground, the DMBackgroundLayer override, draws the corner and edge pieces around a
 * rectangle of fill colour, or only the fill colour when there is no frame picture.
 */
#include "widgets/DMPopupView.h"

DMPopupView::DMPopupView()
{
    background.setDelegate (this);
}

DMPopupView::~DMPopupView() = default;

void DMPopupView::setup (juce::Component* parentComponent, const juce::Image& framePicture, Delegate* popupDelegate,
                         juce::Colour plateColour, juce::Colour fill)
{
    background.setBackgroundColour (juce::Colours::transparentBlack);
    background.setDelegate (this);
    parent = parentComponent;
    delegate = popupDelegate;
    fillColour = fill;
    // cutFrame runs after fillColour is set, so a valid frame picture replaces the fill argument
    // with the picture's centre pixel.
    cutFrame (framePicture);
    plate.setDelegate (this);
    plate.setPlateColour (plateColour);
    plateEnabled = true;
}

void DMPopupView::cutFrame (const juce::Image& picture)
{
    for (auto& piece : frame)
        piece = {};

    if (! picture.isValid())
    {
        hasFrame = false;
        cornerSizeX = cornerSizeY = 5.0f;
        return;
    }

    // Each quarter of the picture becomes a corner: a 20 x 16 picture gives 10 x 8 corners.
    const int b = picture.getWidth() / 2, a = picture.getHeight() / 2;
    hasFrame = true;
    // the background is painted at 2x, so a corner of b/2 units shows the piece at its pixel size
    cornerSizeX = (float) b / 2.0f;
    cornerSizeY = (float) a / 2.0f;

    // The edge pieces are two-pixel strips taken across the picture's middle column or middle row,
    // and are later stretched along the sides.
    const juce::Rectangle<int> areas[numFramePieces] = {
        { 0, 0, b, a },         { b, 0, b, a },     { 0, a, b, a },     { b, a, b, a },
        { b - 1, 0, 2, a },     { b - 1, a, 2, a }, { 0, a - 2, b, 2 }, { b, a - 1, b, 2 },
    };
    for (int i = 0; i < numFramePieces; ++i)
    {
        const auto area = areas[i].getIntersection (picture.getBounds());
        if (! area.isEmpty())
            frame[i] = picture.getClippedImage (area).createCopy();
    }

    fillColour = picture.getWidth() > b && picture.getHeight() > a ? picture.getPixelAt (b, a)
                                                                   : juce::Colours::transparentBlack;
}

void DMPopupView::show()
{
    if (parent == nullptr)
        return;

    // The plate is added before the pop-up, so the pop-up ends up in front of it.
    if (plateEnabled)
    {
        plate.setVisible (true);
        parent->addChildComponent (plate);
    }
    setVisible (true);
    parent->addChildComponent (this);
    // Called directly so that the plate and background are laid out even when the bounds did not
    // change.
    resized();
    repaint();
}

void DMPopupView::close()
{
    // Only a pop-up that really hangs in a component is closed; closing twice reports once.
    auto* currentParent = getParentComponent();
    if (currentParent == nullptr)
        return;

    // The plate is removed from whatever component holds it, which need not be the stored parent.
    if (plateEnabled)
        if (auto* plateParent = plate.getParentComponent())
            plateParent->removeChildComponent (&plate);
    currentParent->removeChildComponent (this);

    // The delegate hears of the close only after both components have been removed.
    if (delegate != nullptr)
        delegate->popupClosed (this);
}

void DMPopupView::plateClicked (DMPlateView*)
{
    close();
}

void DMPopupView::resized()
{
    if (parent != nullptr)
        plate.setBounds (parent->getLocalBounds());
    if (getWidth() > 0 && getHeight() > 0)
        background.rebuild (*this, (float) getWidth(), (float) getHeight());
}

void DMPopupView::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds().toFloat());
}

void DMPopupView::paintBackground (juce::Graphics& g, float width, float height)
{
    if (! hasFrame)
    {
        g.fillAll (fillColour);
        return;
    }

    // cornerSizeX is used for both axes of every corner.
    const float c = cornerSizeX;
    // the cache starts cleared and the pop-up's background colour is transparent, so the
    // frame's soft edges stay see-through

    const juce::Rectangle<float> targets[numFramePieces] = {
        { 0, 0, c, c },
        { width - c, 0, c, c },
        { 0, height - c, c, c },
        { width - c, height - c, c, c },
        { c, 0, width - 2 * c, c },
        { c, height - c, width - 2 * c, c },
        { 0, c, c, height - 2 * c },
        { width - c, c, c, height - 2 * c },
    };
    for (int i = 0; i < numFramePieces; ++i)
        if (frame[i].isValid() && targets[i].getWidth() > 0 && targets[i].getHeight() > 0)
            g.drawImage (frame[i], targets[i], juce::RectanglePlacement::stretchToFit);

    // The fill covers only the part inside the edge strips, so the frame's outer pieces are not
    // painted over.
    const juce::Rectangle<float> inner (c, c, width - 2 * c, height - 2 * c);
    if (! inner.isEmpty())
    {
        g.setColour (fillColour);
        g.fillRect (inner);
    }
}
