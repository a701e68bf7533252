#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The thin line over a wave list that shows where the audition is. */
class BucketPreviewMarker : public juce::Component
{
public:
    BucketPreviewMarker() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0x77ffff00)); }
};
