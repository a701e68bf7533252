#pragma once

#include <juce_graphics/juce_graphics.h>

/** The Roboto Mono Medium font compiled into the module, made once on first request. Falls
    back to the default font when the module was built without it. */
juce::Font getRobotoMonoMediumFont();

/** A compiled-in typeface by resource name ("RobotoMonoRegular_ttf", "OverpassSemiBold_ttf", ...),
    made once per name; null when the resource is missing. */
juce::Typeface::Ptr getCompiledTypeface (const char* resourceName);
