/*
 * Renders a panel's static content into a canvas twice the panel's size. rebuild replaces the
 * canvas, fills it with the colour and stretches the picture over it. It then lets the delegate
 * paint through a 2x transform and walks the component tree so each visible background element
 * draws itself. draw stretches the result back over the panel.
 */
#include "widgets/DMBackground.h"
#include "widgets/DMBackgroundElement.h"
#include "widgets/DMBackgroundLayer.h"
#include "widgets/DefaultPixelFilter.h"

void DMBackground::rebuild (juce::Component& component, float width, float height)
{
    canvas.reset();
    canvas = std::make_unique<DMDynamicImage> ((int) (2.0f * width), (int) (2.0f * height),
                                               std::make_unique<DefaultPixelFilter>());
    auto& image = canvas->getImage();
    // When the new canvas has no valid image, nothing is painted, not even the elements.
    if (! image.isValid())
        return;

    {
        juce::Graphics g (image);
        g.fillAll (backgroundColour);

        if (backgroundImage.isValid())
            g.drawImage (backgroundImage, juce::Rectangle<float> (0.0f, 0.0f, 2.0f * width, 2.0f * height),
                         juce::RectanglePlacement::stretchToFit);

        if (delegate != nullptr)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            delegate->paintBackground (g, width, height);
        }
    }

    renderElements (component, 0.0f, 0.0f);
}

void DMBackground::renderElements (juce::Component& parent, float x, float y)
{
    const auto children = parent.getChildren();
    for (auto* child : children)
    {
        if (! child->isVisible())
            continue;

        // Offsets stay in screen units while descending and are doubled only here. A child at (10,
        // 5) inside a child at (20, 0) is drawn at canvas (60, 10).
        if (auto* element = dynamic_cast<DMBackgroundElement*> (child))
            element->renderBackground (*child, 2.0f * ((float) child->getX() + x), 2.0f * ((float) child->getY() + y), *canvas);

        // A layer is rendered but not descended into, so its children are left to its own
        // background.
        if (dynamic_cast<DMBackgroundLayer*> (child) == nullptr)
            renderElements (*child, (float) child->getX() + x, (float) child->getY() + y);
    }
}

void DMBackground::draw (juce::Graphics& g, juce::Rectangle<float> bounds) const
{
    const auto& image = getImage();
    if (image.isValid())
        g.drawImage (image, bounds, juce::RectanglePlacement::stretchToFit);
}
