#pragma once

#include <juce_core/juce_core.h>

/** The short value texts of knobs, tooltips and read-outs. */
juce::String formatFrequency (float hz);
juce::String formatFrequencyRounded (float hz);
juce::String formatGainAsDecibels (float gain);
juce::String formatDecibels (float db);
juce::String formatSeconds (float seconds, int decimals);
juce::String formatPercent (float fraction);
juce::String formatPan (float position);
