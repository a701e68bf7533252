#pragma once

#include "presets/PMSimpleButton.h"

/** The preset browser's action row: Save and Save as on the left, Load and Export on the right. */
class PMPanel : public juce::Component,
                public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void saveAsClicked() = 0;
        virtual void saveClicked() = 0;
        virtual void importClicked() = 0;
        virtual void exportClicked() = 0;
    };

    explicit PMPanel (Delegate* delegate);

    PMSimpleButton saveAsButton, saveButton, loadButton, exportButton;

    void simpleButtonClicked (PMSimpleButton*) override;
    void resized() override;

private:
    Delegate* delegate = nullptr;
};
