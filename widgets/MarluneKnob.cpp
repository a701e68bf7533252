/*
 * A rotary knob that draws a pointer and a value arc for its 0..1 value, snapped to stepCount
 * steps when that is positive, with optional value text from its delegate. Inactive, it ignores
 * the mouse and shows only "SYNC". paintBackgroundImage draws the static parts into a canvas at
 * double scale offset by origin: the ring or step dots and two end markers.
 */
#include "widgets/MarluneKnob.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

float roundHalfAwayFromZero (float x) noexcept
{
    // Halves go away from zero, so 2.5 gives 3 and −2.5 gives −3.
    return x < 0.0f ? -std::floor (-x + 0.5f) : std::floor (x + 0.5f);
}
} // namespace

void MarluneKnob::setActive (bool shouldBeActive)
{
    if (shouldBeActive == active)
        return;
    active = shouldBeActive;
    // An inactive knob takes no clicks, for itself or its children.
    setInterceptsMouseClicks (active, active);
    repaint();
}

void MarluneKnob::resized()
{
    const float w = (float) getWidth();
    // Geometry comes from the width alone, with the dial a square inset by the line width. A 60 px
    // width gives line width 4, a 52 px dial and pointer length 13.
    lineWidth = w / 20.0f + 1.0f;
    dial = { lineWidth, lineWidth, w - 2.0f * lineWidth, w - 2.0f * lineWidth };
    pointerLength = juce::jmax (5.0f, dial.getWidth() / 4.0f);
}

float MarluneKnob::getDisplayedValue() const noexcept
{
    if (stepCount <= 0)
        return value;
    // With 4 steps, 0.6 shows as round(2.4) / 4 = 0.5; the stored value is unchanged.
    return roundHalfAwayFromZero ((float) stepCount * value) / (float) stepCount;
}

void MarluneKnob::paintBackgroundImage (juce::Graphics& g, juce::Rectangle<int>, juce::Point<float> origin)
{
    // canvas pixels: every screen length is doubled
    g.setColour (knobColour);
    const float b = juce::jmax (1.0f, lineWidth / 2.0f);
    const float cx = dial.getCentreX(), cy = dial.getCentreY();
    const float dw = dial.getWidth();

    auto at = [&] (float radius, float t)
    {
        // Using sin for x and cos for y puts t = 0 straight down, so passing pi − angle gives the
        // clockwise-from-top convention that addCentredArc uses in paint.
        return origin + juce::Point<float> (2.0f * (cx + radius * std::sin (t)), 2.0f * (cy + radius * std::cos (t)));
    };

    // Without steps a ring is drawn; with steps, stepCount + 1 dots mark every step, both ends
    // included.
    if (stepCount < 1)
    {
        g.drawEllipse (origin.x + 2.0f * dial.getX() + 3.0f * b, origin.y + 2.0f * dial.getY() + 3.0f * b,
                       juce::jmax (0.0f, 2.0f * dw - 6.0f * b), juce::jmax (0.0f, 2.0f * dial.getHeight() - 6.0f * b),
                       2.0f * b);
    }
    else
    {
        const float r = dw / 2.0f - 1.5f * b;
        for (int i = 0; i <= stepCount; ++i)
        {
            const auto c = at (r, pi - toAngle ((float) i / (float) stepCount));
            // Dots are 4 canvas pixels, which is 2 on screen.
            g.fillEllipse (c.x - 2.0f, c.y - 2.0f, 4.0f, 4.0f);
        }
    }

    const float u = dw / 20.0f + 2.0f;
    const float v = dw / 2.0f + lineWidth + u / 2.0f;
    // The minimum end gets a hollow circle and the maximum end a filled one, both just outside the
    // dial.
    const auto minEnd = at (v, pi - toAngle (0.0f));
    g.drawEllipse (minEnd.x - u, minEnd.y - u, 2.0f * u, 2.0f * u, 2.0f);
    const auto maxEnd = at (v, pi - toAngle (1.0f));
    const float d = 2.0f * juce::jmax (3.0f, u - 0.5f);
    g.fillEllipse (maxEnd.x - d / 2.0f, maxEnd.y - d / 2.0f, d, d);
}

void MarluneKnob::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (! active)
    {
        g.setFont (font);
        g.setColour (knobColour);
        g.drawText ("SYNC", juce::Rectangle<float> (0.0f, 0.33f * h + 1.0f, w, 0.33f * h), juce::Justification::centred, false);
        return;
    }

    const float angle = toAngle (getDisplayedValue());
    const float t = pi - angle;
    const float g2 = dial.getWidth() / 2.0f;
    const float hw = juce::jmax (1.0f, lineWidth / 2.0f);
    const float cx = dial.getCentreX(), cy = dial.getCentreY();

    const float outer = g2 - 3.0f * hw;
    // The pointer is halved when value text is shown, leaving the middle for the text.
    const float inner = outer - (showValueText ? pointerLength / 2.0f : pointerLength);
    g.setColour (knobColour);
    g.drawLine (cx + outer * std::sin (t), cy + outer * std::cos (t), cx + inner * std::sin (t), cy + inner * std::cos (t),
                juce::jmax (1.5f, hw));

    // The arc follows the component's bounds rather than the dial, so on a non-square component it
    // becomes an ellipse.
    const float rx = (w - lineWidth - 2.0f) / 2.0f, ry = (h - lineWidth - 2.0f) / 2.0f;
    if (rx > 0.0f)
    {
        juce::Path arc;
        arc.addCentredArc (rx + lineWidth / 2.0f + 1.0f, ry + lineWidth / 2.0f + 1.0f, rx, ry, 0.0f,
                           bipolar ? 0.0f : toAngle (0.0f), angle, true);
        g.setColour (arcColour);
        g.strokePath (arc, juce::PathStrokeType ((bipolar ? 0.6f : 0.75f) * lineWidth, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::butt));
    }

    if (showValueText && delegate != nullptr)
    {
        juce::StringArray parts;
        // The text splits at spaces, but a quoted phrase stays one token and is drawn without its
        // quotes. One token is centred; of more, only the first two are drawn, on two lines.
        parts.addTokens (delegate->getParameterValueText (parameterIndex), " ", "\"");
        parts.removeEmptyStrings();
        g.setFont (font);
        g.setColour (knobColour);
        if (parts.size() == 1)
        {
            g.drawText (parts[0].unquoted(), juce::Rectangle<float> (0.0f, 0.33f * h + 1.0f, w, 0.33f * h), juce::Justification::centred, false);
        }
        else if (parts.size() >= 2)
        {
            g.drawText (parts[0].unquoted(), juce::Rectangle<float> (0.0f, 0.33f * h, w, 0.33f * h), juce::Justification::centred, false);
            g.drawText (parts[1].unquoted(), juce::Rectangle<float> (0.0f, 0.5f * h, w, 0.33f * h), juce::Justification::centred, false);
        }
    }
}
