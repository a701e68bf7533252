#pragma once

#include <juce_graphics/juce_graphics.h>

/** The preset browser's pictures, by file name: the PNG compiled into the module, or, when the
    module holds none (a cross build), the same picture drawn at run time. */
namespace PMImages
{
    juce::Image load (const char* fileName);

    /** The resource name a compiled-in picture is found under ("pm_lbl_category.png" ->
        "pm_lbl_category_png"). */
    juce::String resourceName (const char* fileName);

    /** The picture drawn at run time (what a module without the compiled-in PNG shows). */
    juce::Image draw (const char* fileName);
}
