#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small round lamp that lights with a level and fades quickly: each new level decays the
    last one by 0.8 and replaces it when louder. Clicks pass through it. */
class SignalIndicator : public juce::Component
{
public:
    SignalIndicator();

    void setLevel (float newLevel);
    float getLevel() const noexcept { return level; }

    void paint (juce::Graphics&) override;

    juce::Colour colour { 0xff6bb956 }, backgroundColour { 0xff10161d };

private:
    float level = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (SignalIndicator)
};
