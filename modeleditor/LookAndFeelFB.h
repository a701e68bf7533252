#pragma once

#include "widgets/ScrollBarLookAndFeel.h"

class DMAssetArchive;

/** The model browser's look: rows in the archive's regular face with the file size at the right,
    the empty-column pictures, the delete icons and a thin rounded scroll-bar thumb. */
class LookAndFeelFB : public ScrollBarLookAndFeel
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual bool showsDeleteButton() = 0;
        virtual bool isSaveMode() = 0;
    };

    explicit LookAndFeelFB (DMAssetArchive* assets);
    void setDelegate (Delegate* d) noexcept { delegate = d; }

    /** "999 bytes", "1 KB", "1 MB", "1 GB": whole parts of powers of 1000. */
    static juce::String sizeText (juce::int64 bytes);

    bool areScrollbarButtonsVisible() override { return false; }
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                        int thumbStart, int thumbSize, bool mouseOver, bool mouseDown) override;
    int getDefaultScrollbarWidth() override { return 12; }
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

    juce::Image getDeleteButtonImage() override { return deleteIcon; }
    juce::Image getDeleteButtonPressedImage() override { return deleteIconPressed; }
    void drawEmptyColumn (juce::Graphics&, juce::Rectangle<float> area) override;
    void drawDirectoryListRow (juce::Graphics&, const juce::String& path, bool highlighted, int width, int height) override;

    const juce::Font& getRowFont() const noexcept { return rowFont; }

private:
    juce::Font rowFont;
    juce::Image loadEmpty, saveEmpty, deleteIcon, deleteIconPressed;
    Delegate* delegate = nullptr;
};
