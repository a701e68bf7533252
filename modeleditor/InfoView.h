#pragma once

#include "widgets/DMMarkupFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DMAssetArchive;

/** The help panel beside the import-mode chooser: one marked-up text on a dark plate. */
class InfoView : public juce::Component
{
public:
    explicit InfoView (DMAssetArchive* assets);

    /** Lays the text out for `width` (no height limit); returns the laid-out height minus 2. */
    float setText (const juce::String& text, float width);
    const juce::String& getText() const noexcept { return plainText; }

    void paint (juce::Graphics&) override;

private:
    DMMarkupFonts fonts;
    juce::String plainText;
    juce::AttributedString attributed;
    juce::TextLayout layout;

    JUCE_DECLARE_NON_COPYABLE (InfoView)
};
