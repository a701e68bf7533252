#pragma once

#include "widgets/DMBackground.h"
#include "widgets/DMBackgroundLayer.h"

/** A page of a tab bar. It renders its own background cache (its widgets stay out of the
    enclosing panel's) and knows its tab number. */
class DMTab : public juce::Component,
              public DMBackgroundLayer,
              public DMBackground::Delegate
{
public:
    DMTab();

    void setTabIndex (int index) noexcept { tabIndex = index; }
    int getTabIndex() const noexcept { return tabIndex; }
    DMBackground& getBackground() noexcept { return background; }

    void paintBackground (juce::Graphics&, float, float) override {}
    void paint (juce::Graphics&) override;
    void resized() override;

protected:
    DMBackground background;
    int tabIndex = 0;
};
