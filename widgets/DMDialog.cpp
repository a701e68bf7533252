/*
 * A popup dialog with a title, an optional message, an optional activity indicator and a column of
 * option buttons, drawn over a frame picture that framePatch renders to size. show and
 * showWithIndicator clear the previous content and lay out the text at a fixed width.
 * layoutAndShow then stacks the indicator and buttons below the text, sizes the frame and centres
 * the dialog in its parent. A button click, dismiss and a backdrop click each clear the content
 * and close the popup. Only a button click then passes the option's value to the callback.
 */
#include "widgets/DMDialog.h"

#include "engine/storage/BinaryData.h"
#include "widgets/DMActivityIndicator.h"
#include "widgets/DialogFrameArt.h"
#include "widgets/MarkupText.h"

namespace
{
struct OptionColours
{
    juce::uint32 fill, border, text;
};

constexpr OptionColours optionStyles[] = {
    { 0xff39464d, 0, 0xfff3f2dd }, { 0, 0xff39464d, 0xff39464d }, { 0xb339464d, 0, 0xfff3f2dd },
    { 0x3339464d, 0, 0xfff3f2dd }, { 0xff95b8b3, 0, 0xfff3f2dd }, { 0xfffb4e28, 0, 0xfff3f2dd },
    { 0xff44c879, 0, 0xfff3f2dd },
};

constexpr int textWidth = 248;
constexpr int dialogContentWidth = 264;
constexpr int optionWidth = 128, optionHeight = 40;
constexpr int indicatorSize = 56;
constexpr juce::uint32 textColour = 0xff39464d;

// Falls back to the drawn frame art when the bundled picture is missing or does not decode.
juce::Image loadFramePicture()
{
    int size = 0;
    if (const char* data = BinaryData::getNamedResource ("dialog_frame_png", size))
    {
        auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        if (image.isValid())
            return image;
    }
    return DialogFrameArt::makeImage();
}
} // namespace

DMDialog::Option::Option (int v, const juce::String& text, int style) : value (v), label (text)
{
    // unknown styles look like the default, filled one
    const auto& c = optionStyles[style >= 0 && style < (int) std::size (optionStyles) ? style : 0];
    // A zero fill or border colour means OptionButton::paint skips that part.
    fillColour = c.fill;
    borderColour = c.border;
    textColour = c.text;
}

DMDialog::OptionButton::OptionButton (const Option& option)
    : value (option.value), fillColour (option.fillColour), borderColour (option.borderColour)
{
    label = createMarkupText (option.label, getOptionButtonFonts().withHeight (14.0f));
    label.setJustification (juce::Justification::centred);
    label.setColour (juce::Colour (option.textColour));
}

void DMDialog::OptionButton::paint (juce::Graphics& g)
{
    // The body leaves 8 pixels above and below inside the 40-pixel button, so stacked buttons show
    // a 16-pixel gap.
    const auto body = juce::Rectangle<float> (0.0f, 8.0f, (float) getWidth(), (float) getHeight() - 16.0f);
    if (pressed)
        g.beginTransparencyLayer (0.8f);

    if (fillColour != 0)
    {
        g.setColour (juce::Colour (fillColour));
        g.fillRoundedRectangle (body, 12.0f);
    }
    if (borderColour != 0)
    {
        g.setColour (juce::Colour (borderColour));
        g.drawRoundedRectangle ({ 0.5f, 8.0f, (float) getWidth() - 1.0f, (float) getHeight() - 16.0f }, 12.0f, 1.0f);
    }
    label.draw (g, body);

    if (pressed)
        g.endTransparencyLayer();
}

void DMDialog::OptionButton::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    pressed = true;
    repaint();
}

void DMDialog::OptionButton::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    pressed = false;

    if (getLocalBounds().toFloat().contains (e.position))
    {
        // The handler empties the dialog, which deletes this button: run a copy from the stack and
        // touch nothing of the button afterwards.
        if (auto handler = onClick)
            handler (value);
        return;
    }
    repaint();
}

DMDialog::DMDialog()
{
    framePatch.setScale (2.0f);
    framePatch.setMargins (32, 48, 32, 40);
    framePatch.cut (loadFramePicture());
    framePatch.setContentInsets (8, 32, 32, 8);
}

DMDialog::~DMDialog()
{
    clear();
    framePatch.release();
}

DMDialog::OptionButton* DMDialog::getOptionButton (int index) const noexcept
{
    return index >= 0 && index < (int) optionButtons.size() ? optionButtons[(size_t) index].get() : nullptr;
}

void DMDialog::layoutTextBlock (const juce::String& text, juce::AttributedString& attributed, juce::TextLayout& layout)
{
    attributed = createMarkupText (text, getDialogTextFonts().withHeight (17.0f));
    attributed.setColour (juce::Colour (textColour));
    attributed.setJustification (juce::Justification (36));
    // The very large height limit leaves only the 248-pixel width constraining the layout, so its
    // height grows with the text.
    layout.createLayout (attributed, (float) textWidth, 1.0e6f);
}

void DMDialog::show (const juce::String& titleText, const juce::String& messageText, const std::vector<Option>& options,
                     Callback callback)
{
    // Clearing first drops any earlier buttons, text and indicator, so a second show replaces the
    // first.
    clear();
    layoutTextBlock (titleText, title, titleLayout);
    if (messageText.isNotEmpty())
        layoutTextBlock (messageText, message, messageLayout);
    layoutAndShow (options, std::move (callback));
}

void DMDialog::showWithIndicator (const juce::String& titleText, const juce::String& messageText,
                                  DMActivityIndicator* indicator, const std::vector<Option>& options, Callback callback)
{
    clear();
    activityIndicator = indicator;
    layoutTextBlock (titleText, title, titleLayout);
    if (messageText.isNotEmpty())
        layoutTextBlock (messageText, message, messageLayout);
    layoutAndShow (options, std::move (callback));
}

void DMDialog::layoutAndShow (const std::vector<Option>& options, Callback callback)
{
    // The message is tested through the attributed text, which clear emptied. An empty message
    // therefore adds no gap.
    const bool hasMessage = message.getText().isNotEmpty();
    float y = titleLayout.getHeight() + 34.0f;
    if (titleLayout.getNumLines() > 1)
        y += 8.0f;
    if (hasMessage)
        y += messageLayout.getHeight() - 1.0f + 8.0f;

    // For example, a one-line title 20 pixels high and no message give y = 54, so content starts
    // at 67. An indicator pushes the buttons a further 64 down.
    int top = (int) (y + 13.0f);
    if (activityIndicator != nullptr)
    {
        activityIndicator->setBounds (0, top, indicatorSize, indicatorSize);
        addAndMakeVisible (activityIndicator);
        activityIndicator->start();
        top += 64;
    }

    const int insetL = framePatch.insetLeft, insetR = framePatch.insetRight;
    const int insetT = framePatch.insetTop, insetB = framePatch.insetBottom;
    const int width = dialogContentWidth + insetL + insetR;
    // For example, three options with top 67 and top and bottom insets of 8 and 32 give 8 + 32 +
    // 120 + 67 + 24 = 251.
    const int height = insetT + insetB + optionHeight * (int) options.size() + top + 24;
    framePatch.render (width, height);

    // sx and sy shift content by half the difference between opposite insets, which centres it
    // within the inset area rather than the whole frame. With insetLeft 8 and insetRight 32, sx is
    // 12.
    const int sx = (insetL + insetR) / 2 - insetL;
    const int sy = (insetT + insetB) / 2 - insetT;
    if (activityIndicator != nullptr)
        activityIndicator->setTopLeftPosition ((width - indicatorSize) / 2 - sx, activityIndicator->getY());

    for (size_t i = 0; i < options.size(); ++i)
    {
        auto button = std::make_unique<OptionButton> (options[i]);
        button->setBounds ((width - optionWidth) / 2 - sx, top + optionHeight * (int) i, optionWidth, optionHeight);
        // The lambda keeps its own copy of callback. mouseUp runs a copy of this lambda, so clear
        // deleting the button does not destroy the callback while it is running.
        button->onClick = [this, callback] (int value)
        {
            // empty and close first, so a dialog the callback shows is the one left on screen
            clear();
            DMPopupView::close();
            if (callback)
                callback (value);
        };
        addAndMakeVisible (button.get());
        optionButtons.push_back (std::move (button));
    }

    const int parentWidth = parent != nullptr ? parent->getWidth() : width;
    const int parentHeight = parent != nullptr ? parent->getHeight() : height;
    // The frame is moved by sx and sy so that the content area, not the frame, is centred on the
    // parent. Without a parent, the dialog's own size stands in for the parent's, giving position
    // (sx, sy).
    setBounds ((parentWidth - width) / 2 + sx, (parentHeight - height) / 2 + sy, width, height);
    DMPopupView::show();
}

void DMDialog::dismiss()
{
    clear();
    DMPopupView::close();
}

void DMDialog::clear()
{
    for (auto& button : optionButtons)
        removeChildComponent (button.get());
    optionButtons.clear();
    title = {};
    titleLayout = {};
    message = {};
    messageLayout = {};
    // The indicator is stopped and detached before the reference to it is dropped.
    if (activityIndicator != nullptr)
    {
        activityIndicator->stop();
        removeChildComponent (activityIndicator.getComponent());
        activityIndicator = nullptr;
    }
}

bool DMDialog::hitTest (int x, int y)
{
    // Only points at least 20 pixels inside the edges count as hits, so clicks on the outer band
    // reach whatever is beneath.
    return getLocalBounds().reduced (20).contains (x, y);
}

void DMDialog::paint (juce::Graphics& g)
{
    const auto& frame = framePatch.getRenderedFrame();
    if (frame.isValid())
        g.drawImage (frame, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    // The text starts 8 pixels past the left inset and stops 8 pixels short of the right one.
    const float textAreaWidth = (float) (getWidth() - framePatch.insetLeft - framePatch.insetRight - 16);
    const float x = (float) (framePatch.insetLeft + 8);
    titleLayout.draw (g, { x, 33.0f, textAreaWidth, titleLayout.getHeight() + 2.0f });
    if (message.getText().isNotEmpty())
        messageLayout.draw (g, { x, 49.0f, textAreaWidth, messageLayout.getHeight() + 2.0f });
}

void DMDialog::plateClicked (DMPlateView*)
{
    // ignoreBackdropClicks keeps the dialog open on a backdrop click. The option callback is not
    // called in either case.
    if (ignoreBackdropClicks)
        return;
    clear();
    close();
}
