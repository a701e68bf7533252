#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The save-as form's name field. */
class PMTextInput : public juce::TextEditor
{
};
