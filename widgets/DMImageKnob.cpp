/*
 * Handles the knob's value, vertical drag and drawing. Dragging turns pixel movement into a value
 * change through applyUserValue. paint turns the value into a rotation of the knob image or,
 * without an image, a dot on a dark disc.
 */
#include "widgets/DMImageKnob.h"

void DMImageKnob::setup (int index, const juce::Image& image, DMParameterDelegate* newDelegate)
{
    setParameterIndex (index);
    knobImage = image;
    setDelegate (newDelegate);
}

void DMImageKnob::setValue (float newValue, bool shouldRepaint)
{
    // An unchanged value returns early and never repaints.
    if (newValue == value)
        return;
    value = newValue;
    if (shouldRepaint)
        repaint();
}

void DMImageKnob::setValue (float newValue)
{
    setValue (newValue, true);
}

void DMImageKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const auto position = e.position.roundToInt();
    const float dy = (float) (position.y - lastMousePosition.y);
    lastMousePosition = position;

    float step = dy * sensitivity;
    if (e.mods.isAltDown())
        step *= 0.1f;
    // Dragging up (negative dy) raises the value. Example: sensitivity 0.45 and height 40, with a
    // 10-pixel upward drag, give a step of −4.5. That is divided by max(60, 40) = 60, so the value
    // rises by 0.075; with Alt held, by 0.0075.
    applyUserValue (value - step / juce::jmax (60.0f, (float) getHeight()));
}

void DMImageKnob::paint (juce::Graphics& g)
{
    const float angle = toAngle (value);
    if (! knobImage.isValid())
    {
        // For a centre value the angle is 0, so a = pi: sin gives 0 and cos gives −1, which puts
        // the dot at the top centre.
        paintDefaultKnob (g, juce::MathConstants<float>::pi - angle);
        return;
    }

    const float iw = (float) knobImage.getWidth(), ih = (float) knobImage.getHeight();
    const float scale = (float) getWidth() / iw;
    g.setOpacity (1.0f);
    // Rotates about the image's centre, then scales to the component's width; the height follows
    // the image's own aspect.
    g.drawImageTransformed (knobImage, juce::AffineTransform::rotation (angle, iw / 2.0f, ih / 2.0f).scaled (scale));
}

void DMImageKnob::paintDefaultKnob (juce::Graphics& g, float a)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (0xa0222222));
    g.fillEllipse (0.0f, 0.0f, w, h);

    const float rx = w / 2.0f - 5.0f, ry = h / 2.0f - 5.0f;
    g.setColour (juce::Colour (0xfff0f0f0));
    // The 5-pixel square moves on an ellipse 5 pixels inside the disc's edge.
    g.fillRect (rx * (1.0f + std::sin (a)) + 2.5f, ry * (1.0f + std::cos (a)) + 2.5f, 5.0f, 5.0f);
}
