/*
 * Builds font sets for marked-up text. withHeight rescales a set. The two getters each build their
 * set once, on first call, from typefaces compiled into the module, and return that same instance
 * afterwards.
 */
#include "widgets/DMMarkupFonts.h"

#include "widgets/DMSharedFonts.h"

DMMarkupFonts DMMarkupFonts::withHeight (float height) const
{
    // Example: height 0 becomes 0.1, and negative or very large heights are clamped in the same
    // way.
    const float h = juce::jlimit (0.1f, 10000.0f, height);
    return { normal.withHeight (h), strong.withHeight (h), emphasis.withHeight (h) };
}

namespace
{
juce::Font compiledFont (const char* resourceName, float height)
{
    // a module built without the typeface still shows text, in the default face
    auto typeface = getCompiledTypeface (resourceName);
    return (typeface != nullptr ? juce::Font (typeface) : juce::Font()).withHeight (height);
}
} // namespace

const DMMarkupFonts& getDialogTextFonts()
{
    // A function-local static is initialised once, thread-safely under C++11, and then shared by
    // all callers.
    static const DMMarkupFonts fonts { compiledFont ("RobotoMonoRegular_ttf", 17.0f),
                                       compiledFont ("RobotoMonoBold_ttf", 17.0f),
                                       compiledFont ("RobotoMonoItalic_ttf", 17.0f) };
    return fonts;
}

const DMMarkupFonts& getOptionButtonFonts()
{
    static const DMMarkupFonts fonts { compiledFont ("RobotoMonoMedium_ttf", 14.0f),
                                       compiledFont ("RobotoMonoBold_ttf", 14.0f),
                                       compiledFont ("RobotoMonoMediumItalic_ttf", 14.0f) };
    return fonts;
}
