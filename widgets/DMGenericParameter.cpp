/*
 * Ties a label and a slider to one parameter. setValue maps a normalised 0..1 value linearly onto
 * [minimum, maximum] for the slider. The slider's listener callbacks map the slider back to 0..1
 * and pass value changes and drag gestures on to the delegate. Until setup gives a delegate,
 * slider moves only update the stored value.
 */
#include "widgets/DMGenericParameter.h"

DMGenericParameter::DMGenericParameter()
{
    addAndMakeVisible (label);
    addAndMakeVisible (slider);
    slider.setRange (minimum, maximum);
    slider.addListener (this);
}

DMGenericParameter::~DMGenericParameter()
{
    slider.removeListener (this);
}

void DMGenericParameter::setup (int index, DMParameterDelegate* newDelegate, double newMinimum, double newMaximum)
{
    setParameterIndex (index);
    setDelegate (newDelegate);
    minimum = newMinimum;
    maximum = newMaximum;
    // The slider's range is sorted, but minimum and maximum keep the order given. So a setup of
    // 80, 20 maps value 0 to the slider's top (80) and 1 to its bottom (20).
    slider.setRange (juce::jmin (minimum, maximum), juce::jmax (minimum, maximum));
}

void DMGenericParameter::setValue (float newValue, bool shouldRepaint)
{
    DMParameterComponent::setValue (newValue, shouldRepaint);
    // Example: with range 20..80, value 0.25 puts the slider at 20 + 60 × 0.25 = 35. The
    // notification is asynchronous, so sliderValueChanged later recomputes value from the slider
    // and reports it to the delegate.
    slider.setValue (minimum + (maximum - minimum) * (double) newValue, juce::sendNotificationAsync);
}

void DMGenericParameter::sliderValueChanged (juce::Slider*)
{
    // a range of zero width has only one value
    const double span = maximum - minimum;
    // The inverse of setValue: slider 35 in 20..80 gives (35 − 20) / 60 = 0.25.
    value = span != 0.0 ? (float) ((slider.getValue() - minimum) / span) : 0.0f;
    if (delegate != nullptr)
        delegate->parameterChanged (this, parameterIndex, value);
}

void DMGenericParameter::sliderDragStarted (juce::Slider*)
{
    if (delegate != nullptr)
        delegate->parameterGestureBegan (this, parameterIndex);
}

void DMGenericParameter::sliderDragEnded (juce::Slider*)
{
    if (delegate != nullptr)
        delegate->parameterGestureEnded (this, parameterIndex);
}

void DMGenericParameter::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The label takes the top third and the slider the remaining two thirds.
    label.setBounds (juce::Rectangle<float> (0.0f, 0.0f, w, h * 0.333f).toNearestInt());
    slider.setBounds (juce::Rectangle<float> (0.0f, h * 0.3333f, w, h * 0.6666f).toNearestInt());
}

void DMGenericParameter::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    g.setColour (juce::Colour (0xff808080));
    g.drawRect (getLocalBounds(), 1);
}
