// Renders the preset browser as a user sees it, with the built asset archive and the compiled-in
// fonts: the open browser listing factory presets, then user presets, the save-as form and the
// delete question.
// usage: PresetShots <output folder> <Assets.dma> <factory content folder>
//
// The product folder is a temporary copy of the factory content plus a few user presets, so the
// pictures show real names and nothing of the machine's own presets.

#include "editor/MarluneEditorPresets.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "widgets/DMAssetArchive.h"

#include <cstdio>

namespace
{
/** The window's background with the preset bar and browser where the window puts them. */
class WindowStandIn : public juce::Component
{
public:
    WindowStandIn (MarluneAudioProcessor& processor, DMAssetArchive& archive)
        : background (DMAssetArchive::loadImage (&archive, "bg_main.png")), presets (processor, *this, &archive)
    {
        presets.getController().showCurrentPreset();
        addAndMakeVisible (presets.getController().getPresetBar());
        setSize (1024, 464);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff1b2026));
        g.drawImage (background, getLocalBounds().toFloat());
    }

    void resized() override
    {
        presets.getController().getPresetBar().setBounds (getWidth() - 209, 0, 209, 49);
        presets.getController().getView().setBounds (300, 20, 470, 355);
    }

    juce::Image background;
    MarluneEditorPresets presets;
};

bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream data;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, data) && file.replaceWithData (data.getData(), data.getDataSize());
}

bool shoot (WindowStandIn& window, const juce::File& out, const juce::String& name)
{
    const auto& view = window.presets.getController().getView();
    const bool ok = writePng (window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f),
                              out.getChildFile (name + ".png"))
                 && writePng (window.createComponentSnapshot (view.getBounds(), true, 2.0f),
                              out.getChildFile (name + "@2x.png"));
    std::printf ("%s %s\n", ok ? "wrote" : "FAILED", out.getChildFile (name + ".png").getFullPathName().toRawUTF8());
    return ok;
}

void addUserPresets (MarluneAudioProcessor& processor)
{
    auto& library = processor.getPresetLibrary();
    const int user = library.getCategories().size() - 1;
    for (const char* name : { "Airy Lead", "Evening Strings", "Glass.Bells v2", "My Voice Pad" })
    {
        juce::MemoryBlock state;
        processor.saveState (state, true);
        library.savePreset (state, name, user);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: PresetShots <output folder> <Assets.dma> <factory content folder>\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juceGui; // no display: components render into images

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto out = cwd.getChildFile (argv[1]);
    DMAssetArchive archive (cwd.getChildFile (argv[2]).getFullPathName());
    const auto factory = cwd.getChildFile (argv[3]);
    if (! out.createDirectory() || ! archive.isOpen() || ! factory.isDirectory())
    {
        std::fprintf (stderr, "PresetShots: need a writable output folder, the built archive and the factory content\n");
        return 1;
    }

    juce::TemporaryFile tempRoot;
    const auto root = tempRoot.getFile();
    const auto product = root.getChildFile ("Dunmarrow/Veltora");
    product.createDirectory();
    factory.copyDirectoryTo (product);

    bool ok = true;
    {
        // the user presets are saved by one instance; the pictures come from a new one, as after a restart
        {
            MarluneAudioProcessor author (root);
            addUserPresets (author);
        }
        MarluneAudioProcessor processor (root);
        WindowStandIn window (processor, archive);
        auto& view = window.presets.getController().getView();

        const auto& bar = window.presets.getController().getPresetBar();
        ok &= writePng (window.createComponentSnapshot (bar.getBounds(), true, 2.0f), out.getChildFile ("presets_bar@2x.png"));

        view.revealClicked();
        ok &= shoot (window, out, "presets_browser");

        // as clicks on the rows would: the lists mark the row and tell the browser
        view.getCategoryList().itemClicked (view.getCategoryList().getNumRows() - 1);
        view.getPresetList().itemClicked (2);
        ok &= shoot (window, out, "presets_browser-user");
        view.saveAsClicked();
        ok &= shoot (window, out, "presets_save-as");
        auto& form = view.getSaveAsForm();
        form.nameField.setText ("Strings/Pads", false);
        form.updateButtons();
        ok &= shoot (window, out, "presets_save-as-refused");
        view.saveAsCancelled();

        view.listItemDeleteClicked (1, 1);
        ok &= shoot (window, out, "presets_delete");
    }
    root.deleteRecursively();
    return ok ? 0 : 1;
}
