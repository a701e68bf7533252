#pragma once

#include "widgets/DMRadioButtons.h"
#include "widgets/DMTab.h"

#include <memory>
#include <vector>

/** A row (or column) of radio buttons that shows one `DMTab` page at a time in a container. */
class DMTabButtons : public juce::Component,
                     public DMRadioButtonDelegate,
                     public DMBackgroundElement
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void tabSelected (DMTabButtons*, DMTab* page) = 0;
    };

    using RadioButton = DMRadioButtons::RadioButton;

    DMTabButtons() = default;
    ~DMTabButtons() override;

    void setup (juce::Component* pageContainer, Delegate* d);
    void setVertical (bool shouldBeVertical) { vertical = shouldBeVertical; resized(); }

    /** Takes ownership of `button`; the page is not owned. */
    void addTab (std::unique_ptr<RadioButton> button, float width, float height, float spacing, DMTab* page);

    /** Shows page `index` (again, if it is already shown); an index out of range does nothing. */
    void selectTab (int index);

    int getNumTabs() const noexcept { return (int) tabs.size(); }
    RadioButton* getTabButton (int index) const;

    void radioButtonClicked (int index) override;
    void resized() override;

private:
    struct Tab
    {
        std::unique_ptr<RadioButton> button;
        float width = 0.0f, height = 0.0f, spacing = 0.0f;
    };

    std::vector<Tab> tabs;
    std::vector<DMTab*> pages;
    juce::Component* container = nullptr;
    Delegate* delegate = nullptr;
    bool vertical = false;
};
