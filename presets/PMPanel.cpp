/*
 * Builds the preset browser's action row from four image buttons and routes each button's click to
 * the matching delegate call; the Load button reports importClicked.
 */
#include "presets/PMPanel.h"

#include "presets/PMImages.h"

PMPanel::PMPanel (Delegate* d) : delegate (d)
{
    // Each entry ties a button to its three pictures and its drawn width; Save is the only one
    // with its own disabled picture, the others reuse their normal one.
    struct Look
    {
        PMSimpleButton& button;
        const char *normal, *pressed, *disabled;
        float width;
    };
    const Look looks[] = {
        { saveAsButton, "pm_btn_saveas_default.png", "pm_btn_saveas_click.png", "pm_btn_saveas_default.png", 72 },
        { saveButton, "pm_btn_save_default.png", "pm_btn_save_click.png", "pm_btn_save_disabled.png", 53 },
        { loadButton, "pm_btn_load_default.png", "pm_btn_load_click.png", "pm_btn_load_default.png", 60 },
        { exportButton, "pm_btn_export_default.png", "pm_btn_export_click.png", "pm_btn_export_default.png", 68 },
    };
    for (const auto& look : looks)
    {
        look.button.setImages (PMImages::load (look.normal), PMImages::load (look.pressed), PMImages::load (look.disabled),
                               this, look.width, 24.0f);
        addAndMakeVisible (look.button);
    }
}

void PMPanel::simpleButtonClicked (PMSimpleButton* b)
{
    if (delegate == nullptr)
        return;
    if (b == &saveAsButton)
        delegate->saveAsClicked();
    else if (b == &saveButton)
        delegate->saveClicked();
    else if (b == &loadButton)
        delegate->importClicked();
    else if (b == &exportButton)
        delegate->exportClicked();
}

void PMPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // Save and Save as are laid out from the left with an 8-pixel gap (0 to 53, 61 to 133), Export
    // and Load from the right with the same gap; on a 300-wide row Load spans 164 to 224 and
    // Export 232 to 300.
    saveButton.setBounds (0, 0, 53, h);
    saveAsButton.setBounds (61, 0, 72, h);
    exportButton.setBounds (w - 68, 0, 68, h);
    loadButton.setBounds (w - 68 - 8 - 60, 0, 60, h);
}
