#pragma once

#include <juce_graphics/juce_graphics.h>

/** The three faces of marked-up text: plain, strong ("**" runs) and emphasis ("__" runs). */
struct DMMarkupFonts
{
    enum Style { normalStyle = 0, strongStyle = 1, emphasisStyle = 2 };

    juce::Font normal, strong, emphasis;

    const juce::Font& getFont (int style) const noexcept
    {
        return style == strongStyle ? strong : style == emphasisStyle ? emphasis : normal;
    }

    /** A copy with all three faces at `height`, kept within 0.1 .. 10000. */
    DMMarkupFonts withHeight (float height) const;
};

/** Roboto Mono Regular, Bold and Italic, compiled into the module (dialog titles and messages). */
const DMMarkupFonts& getDialogTextFonts();

/** Roboto Mono Medium, Bold and Medium Italic at 14 (dialog option buttons). */
const DMMarkupFonts& getOptionButtonFonts();
