#include "EditorPicture.h"
#include "WindowPixels.h"

namespace veltora::host
{
namespace
{
/** The host's top-level window around the plug-in's editor: opaque, the editor's size, at the
    screen's origin so that the whole editor lies on screen where the display can be read. */
class HostWindow : public juce::Component
{
public:
    HostWindow() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

/** Opening, waiting for paint, reading and closing, as steps of a timer inside the message loop. */
class Session : private juce::Timer
{
public:
    Session (juce::AudioPluginInstance& pluginIn, const EditorPicture::Settings& settingsIn)
        : plugin (pluginIn), settings (settingsIn)
    {
    }

    ~Session() override { stopTimer(); }

    bool run (juce::Image& picture, juce::String& errorOut)
    {
        if (plugin.hasEditor())
            editor.reset (plugin.createEditorIfNeeded());

        if (editor == nullptr)
            error = "the plug-in has no editor";
        else
        {
            window.setBounds (editor->getLocalBounds());
            window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            // Added once the window is on the desktop: the hosting attaches the plug-in's view to
            // the native window it finds then.
            window.addAndMakeVisible (*editor);
            window.setVisible (true);
            started = juce::Time::getMillisecondCounter();
            startTimer (50);
            juce::MessageManager::getInstance()->runDispatchLoop();
        }

        picture = captured;
        errorOut = error;
        return error.isEmpty() && captured.isValid();
    }

private:
    void timerCallback() override
    {
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - started);

        if (editor != nullptr)
        {
            // the plug-in may resize its view after attaching; the window follows
            if (window.getWidth() != editor->getWidth() || window.getHeight() != editor->getHeight())
                window.setSize (editor->getWidth(), editor->getHeight());

            if (elapsed < settings.settleMilliseconds)
                return;
            // the window may not be mapped yet, or not painted: try again until the timeout
            juce::String message;
            const bool read = readWindow (message);
            if ((! read || isFlat (captured)) && elapsed < settings.timeoutMilliseconds)
                return;
            if (! read)
                error = message;
            close();
            return;
        }

        // a few ticks for the messages of the closed editor, then leave the loop
        if (++ticksAfterClosing == 5)
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    }

    bool readWindow (juce::String& message)
    {
        auto* peer = window.getPeer();
        if (peer == nullptr)
        {
            message = "the editor's window has no native window";
            return false;
        }
        const int width = editor->getWidth(), height = editor->getHeight();
        std::vector<std::uint32_t> pixels;
        std::string failure;
        if (! WindowPixels::read (peer->getNativeHandle(), width, height, pixels, failure))
        {
            message = juce::String (failure);
            return false;
        }

        captured = juce::Image (juce::Image::ARGB, width, height, false);
        juce::Image::BitmapData data (captured, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                data.setPixelColour (x, y, juce::Colour (pixels[(size_t) y * (size_t) width + (size_t) x]));
        return true;
    }

    static bool isFlat (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        const auto first = data.getPixelColour (0, 0);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (data.getPixelColour (x, y) != first)
                    return false;
        return true;
    }

    void close()
    {
        // as a host closes it: the editor goes first (the hosting detaches the plug-in's view),
        // then the window that held it
        window.removeChildComponent (editor.get());
        editor.reset();
        window.setVisible (false);
        window.removeFromDesktop();
    }

    juce::AudioPluginInstance& plugin;
    const EditorPicture::Settings settings;
    HostWindow window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Image captured;
    juce::String error;
    juce::uint32 started = 0;
    int ticksAfterClosing = 0;
};
} // namespace

bool EditorPicture::take (juce::AudioPluginInstance& plugin, const Settings& settings, juce::Image& picture,
                          juce::String& error)
{
    Session session (plugin, settings);
    return session.run (picture, error);
}

} // namespace veltora::host
