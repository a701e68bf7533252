#pragma once

#include "presets/PMSimpleButton.h"

/** The preset browser's yes/no question (deleting a preset): a title, a message, Delete and Cancel.
    Either button removes the dialogue from its parent after reporting the answer. */
class PMModalDialogue : public juce::Component,
                        public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** answer 1 = Delete, 0 = Cancel. */
        virtual void dialogueAnswered (int answer, int category, int index) = 0;
    };

    PMModalDialogue (juce::Component* parent, Delegate* delegate);

    /** The preset the question is about, written by the owner before showing. */
    int pendingCategory = -1, pendingIndex = -1;
    juce::Label titleLabel, messageLabel;
    PMSimpleButton deleteButton, cancelButton;

    void simpleButtonClicked (PMSimpleButton*) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Font font;
    juce::Component* parent = nullptr;
    Delegate* delegate = nullptr;
};
