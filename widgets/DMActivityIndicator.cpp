#include "widgets/DMActivityIndicator.h"

DMActivityIndicator::~DMActivityIndicator()
{
    stopTimer();
}

void DMActivityIndicator::setColour (juce::Colour newColour)
{
    colour = newColour;
    makeSpinner();
    repaint();
}

void DMActivityIndicator::start()
{
    startTimer (16);
}

void DMActivityIndicator::stop()
{
    stopTimer();
}

juce::Rectangle<int> DMActivityIndicator::getSpinnerArea() const
{
    return { 5, 5, getWidth() - 10, getHeight() - 10 };
}

void DMActivityIndicator::timerCallback()
{
    angle += 0.1f;
    while (angle > juce::MathConstants<float>::twoPi)
        angle -= juce::MathConstants<float>::twoPi;
    repaint();
}

void DMActivityIndicator::paint (juce::Graphics& g)
{
    if (spinner.isValid())
        g.drawImageTransformed (spinner, juce::AffineTransform::rotation (angle, (float) getWidth() / 2.0f,
                                                                          (float) getHeight() / 2.0f));
}

void DMActivityIndicator::resized()
{
    makeSpinner();
}

/*  The spinner is a ring mask filled with an angular sweep. The ring is a 3/4 arc stroked with
    round caps; the sweep gives each pixel the colour of a two-colour gradient looked up by its
    angle around the centre, so the colour fades from one end of the arc to the other. The sweep
    is drawn mirrored through the ring's alpha, and the finished picture is only rotated while
    spinning. An indicator too small to hold its ring makes no picture at all. */
void DMActivityIndicator::makeSpinner()
{
    spinner = {};
    const auto area = getSpinnerArea();
    const int s = juce::jmin (area.getWidth(), area.getHeight());
    if (getWidth() <= 0 || getHeight() <= 0 || s <= ringThickness)
        return;

    juce::Image ring (juce::Image::ARGB, s, s, true);
    {
        juce::Graphics g (ring);
        const float pi = juce::MathConstants<float>::pi;
        const float d = (float) ringThickness / (float) (s - ringThickness);
        const float c = (float) s / 2.0f;
        juce::Path arc;
        arc.addCentredArc (c, c, ringRadiusFor (s), ringRadiusFor (s), 0.0f, d - pi, pi / 2.0f - d, true);
        g.setColour (juce::Colours::black);
        g.strokePath (arc, juce::PathStrokeType ((float) ringThickness, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::rounded));
    }

    constexpr int entries = 256;
    juce::PixelARGB table[entries];
    juce::ColourGradient (colour, 0.0f, 0.0f, juce::Colours::transparentBlack, 1.0f, 0.0f, false)
        .createLookupTable (table, entries);

    juce::Image sweep (juce::Image::ARGB, s, s, true);
    {
        const float c = (float) s / 2.0f;
        const float pi = juce::MathConstants<float>::pi;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
            {
                const float u = juce::jlimit (0.0f, 1.0f, (std::atan2 ((float) y - c, (float) x - c) + 1.5f * pi) / (2.0f * pi));
                auto pixel = table[juce::roundToInt ((float) (entries - 1) * u)];
                pixel.unpremultiply();
                sweep.setPixelAt (x, y, juce::Colour (pixel.getRed(), pixel.getGreen(), pixel.getBlue(), pixel.getAlpha()));
            }
    }

    spinner = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
    juce::Graphics g (spinner);
    g.reduceClipRegion (ring, juce::AffineTransform::translation ((float) area.getX(), (float) area.getY()));
    g.drawImageTransformed (sweep, juce::AffineTransform::scale (-1.0f, 1.0f)
                                       .translated ((float) (area.getX() + s), (float) area.getY()));
}
