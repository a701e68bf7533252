/*
 * A tooltip bubble that moves under the nearest DMTooltipParent ancestor of its target and places
 * itself around the target in that ancestor's coordinates. It fades in and out on a 16 ms timer.
 * showFor clears the text, so setText has to follow it. Callers hide the bubble by clearing
 * showing, after which the timer fades it out and stops.
 */
#include "widgets/DMTooltip.h"

#include "widgets/DMAssetArchive.h"
#include "widgets/DMTooltipParent.h"

DMTooltip::DMTooltip()
{
    // Starts invisible and lets clicks pass to the widgets beneath.
    setAlpha (0.0f);
    setInterceptsMouseClicks (false, false);
}

DMTooltip::~DMTooltip()
{
    // Stops the timer so that no callback runs during destruction.
    stopTimer();
}

void DMTooltip::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void DMTooltip::showFor (juce::Component* target, int w, int h, int placement, float gap, juce::Point<float> offset,
                         juce::Justification newJustification)
{
    justification = newJustification;
    showing = true;
    text.clear();

    // Find the tooltip parent first: a target outside any marked ancestor leaves the bubble where it is.
    juce::Component* host = nullptr;
    float sx = 0.0f, sy = 0.0f;
    // Sums positions from the target up to the host's direct child, giving the target's top-left
    // in the host's coordinates.
    for (auto* c = target; c != nullptr; c = c->getParentComponent())
    {
        sx += (float) c->getX();
        sy += (float) c->getY();
        auto* up = c->getParentComponent();
        if (dynamic_cast<DMTooltipParent*> (up) != nullptr)
        {
            host = up;
            break;
        }
    }

    if (host != nullptr)
    {
        if (auto* current = getParentComponent())
            current->removeChildComponent (this);
        // Re-adding puts the bubble in front of the host's other children.
        host->addAndMakeVisible (this);

        const float tw = (float) target->getWidth(), th = (float) target->getHeight();
        // cx and cy are the target's centre plus the offset. leftOf, rightOf, aboveOf and belowOf
        // leave gap pixels between the bubble and the target's edges. A 40 px target at x 100 with
        // gap 4 and a 60 px bubble gives leftOf 36 and rightOf 144.
        const float cx = sx + tw / 2.0f + offset.x, cy = sy + th / 2.0f + offset.y;
        const float fw = (float) w, fh = (float) h;
        const float leftOf = cx - tw / 2.0f - gap - fw, rightOf = cx + tw / 2.0f + gap;
        const float aboveOf = cy - th / 2.0f - gap - fh, belowOf = cy + th / 2.0f + gap;

        float x, y;
        switch (placement)
        {
            case 0:  x = cx - fw / 2.0f; y = aboveOf; break;
            case 1:  x = rightOf;        y = cy - fh / 2.0f; break;
            case 2:  x = cx - fw / 2.0f; y = belowOf; break;
            case 3:  x = leftOf;         y = cy - fh / 2.0f; break;
            case 4:  x = leftOf;         y = aboveOf; break;
            case 5:  x = rightOf;        y = aboveOf; break;
            case 6:  x = leftOf;         y = belowOf; break;
            case 7:  x = rightOf;        y = belowOf; break;
            default: x = cx - fw / 2.0f; y = cy - fh / 2.0f; break;
        }
        // Coordinates are truncated toward zero.
        setBounds ((int) x, (int) y, w, h);
    }

    // The timer starts even when no host was found.
    startTimer (16);
}

void DMTooltip::timerCallback()
{
    // fadeValue rises to 1.5 while alpha stops at 1, so after hiding the bubble stays opaque for
    // about five ticks. With step 0.1 the whole fade-out takes 15 ticks, about a quarter of a
    // second.
    if (showing)
        fadeValue = juce::jmin (1.5f, fadeValue + fadeStep);
    else if (fadeValue != 0.0f)
        fadeValue = juce::jmax (0.0f, fadeValue - fadeStep);

    setAlpha (juce::jmin (fadeValue, 1.0f));
    // The timer stops only once fully faded, so it keeps ticking while shown.
    if (fadeValue == 0.0f)
        stopTimer();
}

void DMTooltip::paint (juce::Graphics& g)
{
    // a widget without a value text (a switch, a choice) shows no bubble rather than an empty one
    if (text.isEmpty())
        return;
    paintBubble (g);
    paintText (g);
}

void DMTooltip::paintBubble (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    if (cornerRadius > 0.0f)
    {
        g.setColour (borderColour);
        // The border is a filled outer shape with the fill inset by borderThickness on top of it;
        // the outer radius grows by half the thickness.
        g.fillRoundedRectangle (bounds, borderThickness / 2.0f + cornerRadius);
        const auto inner = juce::Rectangle<float> (bounds.getX() + borderThickness, bounds.getY() + borderThickness,
                                                   juce::jmax (0.0f, bounds.getWidth() - 2.0f * borderThickness),
                                                   juce::jmax (0.0f, bounds.getHeight() - 2.0f * borderThickness));
        g.setColour (fillColour);
        g.fillRoundedRectangle (inner, cornerRadius);
    }
    else
    {
        // Without a corner radius the border is always 1 px, whatever borderThickness is.
        g.fillAll (fillColour);
        g.setColour (borderColour);
        g.drawRect (getLocalBounds(), 1);
    }
}

void DMTooltip::paintText (juce::Graphics& g)
{
    g.setColour (textColour);
    g.setFont (font);
    g.drawText (text, getLocalBounds(), justification, true);
}

void applyTooltipStyle (DMTooltip& tooltip, DMAssetArchive* archive)
{
    // Sets font, border thickness, corners, text and fill colours; the border colour and
    // justification stay as they were.
    tooltip.font = DMAssetArchive::makeArchiveFont (archive, "Sofia-Pro-Regular.ttf", 12.5f, 0.0f);
    tooltip.borderThickness = 1.0f;
    tooltip.cornerRadius = 1.0f;
    tooltip.textColour = juce::Colour (0xff030303);
    tooltip.fillColour = juce::Colour (0xfae0e0d0);
}
