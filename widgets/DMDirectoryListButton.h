#pragma once

#include "widgets/DMButton.h"

#include <functional>

class ScrollBarLookAndFeel;

/** One row of a browser column: a file or folder path, drawn by the browser's look-and-feel,
    with a delete icon on deletable file rows. */
class DMDirectoryListButton : public juce::Component
{
public:
    static constexpr int deleteButtonSize = 24;

    DMDirectoryListButton (const juce::String& path, bool deletable, ScrollBarLookAndFeel* lookAndFeel);
    ~DMDirectoryListButton() override;

    const juce::String& getPath() const noexcept { return path; }
    bool isHighlighted() const noexcept { return highlighted; }
    void setHighlighted (bool h) { highlighted = h; repaint(); }
    bool hasDeleteButton() const noexcept { return deleteButton.isVisible(); }
    DMButton& getDeleteButton() noexcept { return deleteButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void (DMDirectoryListButton*)> onClick;
    std::function<void (DMDirectoryListButton*)> onDelete;

private:
    juce::String path;
    bool highlighted = false;
    bool deletable = false;
    DMButton deleteButton;
};
