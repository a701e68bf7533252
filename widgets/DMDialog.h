#pragma once

#include "widgets/DMNinePatch.h"
#include "widgets/DMPopupView.h"

#include <functional>
#include <memory>
#include <vector>

class DMActivityIndicator;

/** The message box: a marked-up title and message, a column of option buttons and an optional
    spinner over a framed plate. A chosen option's value goes to the callback after the dialog has
    emptied and closed itself, so the callback may show the next dialog at once. */
class DMDialog : public DMPopupView
{
public:
    struct Option
    {
        Option() = default;
        Option (int value, const juce::String& label, int style = 0);

        int value = 0;
        juce::String label;
        juce::uint32 fillColour = 0, borderColour = 0, textColour = 0;
    };

    class OptionButton : public juce::Component
    {
    public:
        OptionButton (const Option& option);

        int getValue() const noexcept { return value; }
        const juce::AttributedString& getLabel() const noexcept { return label; }
        bool isPressed() const noexcept { return pressed; }

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        std::function<void (int)> onClick;

    private:
        int value = 0;
        juce::AttributedString label;
        bool pressed = false;
        juce::uint32 fillColour = 0, borderColour = 0;
    };

    using Callback = std::function<void (int)>;

    DMDialog();
    ~DMDialog() override;

    /** Replaces whatever the dialog showed before: every show starts without buttons. */
    void show (const juce::String& title, const juce::String& message, const std::vector<Option>& options,
               Callback callback);
    /** The same with a spinner (owned by the caller) above the buttons. */
    void showWithIndicator (const juce::String& title, const juce::String& message, DMActivityIndicator* indicator,
                            const std::vector<Option>& options, Callback callback);
    void dismiss();
    void clear();
    /** From now on only an option (or the owner) closes the dialog. */
    void setIgnoresBackdropClicks() noexcept { ignoreBackdropClicks = true; }

    int getNumOptionButtons() const noexcept { return (int) optionButtons.size(); }
    OptionButton* getOptionButton (int index) const noexcept;
    const juce::TextLayout& getTitleLayout() const noexcept { return titleLayout; }
    const juce::TextLayout& getMessageLayout() const noexcept { return messageLayout; }
    const juce::AttributedString& getTitle() const noexcept { return title; }
    const juce::AttributedString& getMessage() const noexcept { return message; }
    const DMNinePatch& getFramePatch() const noexcept { return framePatch; }

    static void layoutTextBlock (const juce::String& text, juce::AttributedString& attributed, juce::TextLayout& layout);

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void plateClicked (DMPlateView*) override;
    // the base's show(), named here so the overload above does not hide it
    void show() override { DMPopupView::show(); }

private:
    void layoutAndShow (const std::vector<Option>& options, Callback callback);

    std::vector<std::unique_ptr<OptionButton>> optionButtons;
    DMNinePatch framePatch;
    juce::AttributedString title;
    juce::TextLayout titleLayout;
    juce::AttributedString message;
    juce::TextLayout messageLayout;
    bool ignoreBackdropClicks = false;
    // the caller owns the spinner and may delete it first
    juce::Component::SafePointer<DMActivityIndicator> activityIndicator;
};
