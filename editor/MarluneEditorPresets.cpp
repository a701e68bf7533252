#include "editor/MarluneEditorPresets.h"

#include "presets/PMImages.h"
#include "widgets/DMAssetArchive.h"
#include "widgets/DMSharedFonts.h"

namespace
{
/** A picture of the window's archive, or the bar's coded drawing of it when the archive lacks it. */
juce::Image barPicture (DMAssetArchive* assets, const char* name)
{
    auto image = DMAssetArchive::loadImage (assets, name);
    return image.isValid() ? image : PMImages::draw (name);
}
} // namespace

MarluneEditorPresets::MarluneEditorPresets (MarluneAudioProcessor& p, juce::Component& e, DMAssetArchive* assets)
    : processor (p), editor (e), controller (p.getPresetLibrary(), *this, makeStyle (assets))
{
    controller.setNameJustification (juce::Justification::centred, 45, -8, -70, 0);
    controller.setPreviousButtonOffset ({ 10, -8 });
    controller.setNextButtonOffset ({ 10, -8 });
    controller.setExportDelegate (this);
}

MarluneEditorPresets::~MarluneEditorPresets() = default;

PresetManagerStyle MarluneEditorPresets::makeStyle (DMAssetArchive* assets)
{
    PresetManagerStyle style;
    style.font = getRobotoMonoMediumFont();
    style.fontHeight = 13.0f;
    style.backgroundImage = barPicture (assets, "bg_presets.png");
    style.textColour = juce::Colour (0xff324252);
    style.dimmedTextColour = juce::Colour (0x80324252);
    style.previousImage = barPicture (assets, "btn_presets_prev_default.png");
    style.previousPressedImage = barPicture (assets, "btn_presets_prev_click.png");
    style.previousDisabledImage = barPicture (assets, "btn_presets_prev_disabled.png");
    style.nextImage = barPicture (assets, "btn_presets_next_default.png");
    style.nextPressedImage = barPicture (assets, "btn_presets_next_click.png");
    style.nextDisabledImage = barPicture (assets, "btn_presets_next_disabled.png");
    style.buttonImageWidth = 32.0f;
    style.buttonImageHeight = 32.0f;
    style.hasButtons = true;
    return style;
}

//==================================================================================================
std::unique_ptr<juce::MemoryBlock> MarluneEditorPresets::getState()
{
    auto block = std::make_unique<juce::MemoryBlock>();
    processor.saveState (*block, true);
    return block;
}

bool MarluneEditorPresets::setState (const void* data, int size)
{
    return processor.loadCompleteState (data, size, true);
}

//==================================================================================================
void MarluneEditorPresets::exportPreset()
{
    processor.savePluginStateFiles();
}

void MarluneEditorPresets::importPreset (std::function<void (bool, const juce::String&)> done)
{
    processor.loadPluginStateFile ([weak = juce::WeakReference<MarluneEditorPresets> (this), done] (bool loaded, const juce::String& name)
    {
        // the window closes the processor's choosers as it closes, so no answer should come after
        // it; were one to come, nothing of the window is touched
        auto* self = weak.get();
        if (self == nullptr)
            return;

        if (! loaded)
        {
            if (self->onModelNameChanged)
                self->onModelNameChanged();
            // a chosen patch that is not one (a cancel or a model file gives no name)
            if (name.isNotEmpty())
                if (auto* dialogs = self->processor.getFileDialogs())
                    dialogs->showError ("Import failed", name);
        }
        if (done)
            done (loaded, name);
    });
}
