#pragma once

#include <juce_graphics/juce_graphics.h>

/** The preset browser's pictures: the frame, captions, action buttons and row icons compiled into
    the module, and the preset bar's plate and arrows packed into the asset archive. The build draws
    them with this code into PNG files at twice their size; a module built without them (or an
    archive without the bar's pictures) draws the same shapes at run time.

    Colours follow the rest of the artwork (slate plates, light blue-grey text) with the browser's
    own meaning colours: green saves, blue loads, red exports or cancels, yellow overwrites. */
namespace PresetBrowserArt
{
    /** One picture: file name, size on screen (the PNG is twice that) and the text it shows. */
    struct Picture
    {
        const char* name;
        int width, height;
        const char* caption;
        bool compiledIn;
    };

    inline constexpr Picture pictures[] = {
        { "pm_lbl_category.png", 41, 7, "CATEGORY", true },
        { "pm_lbl_preset.png", 30, 7, "PRESET", true },
        { "pm_lbl_preset-name.png", 53, 7, "PRESET NAME", true },
        { "pm_frame_topleft.png", 16, 16, "", true },
        { "pm_frame_top.png", 16, 16, "", true },
        { "pm_frame_topright.png", 16, 16, "", true },
        { "pm_frame_left.png", 16, 16, "", true },
        { "pm_frame_centre.png", 16, 16, "", true },
        { "pm_frame_right.png", 16, 16, "", true },
        { "pm_frame_bottomleft.png", 16, 16, "", true },
        { "pm_frame_bottom.png", 16, 16, "", true },
        { "pm_frame_bottomright.png", 16, 16, "", true },
        { "pm_btn_row-delete_default.png", 18, 18, "", true },
        { "pm_btn_row-delete_click.png", 18, 18, "", true },
        { "pm_btn_saveas_default.png", 72, 24, "Save as\xe2\x80\xa6", true },
        { "pm_btn_saveas_click.png", 72, 24, "Save as\xe2\x80\xa6", true },
        { "pm_btn_save_default.png", 53, 24, "Save", true },
        { "pm_btn_save_click.png", 53, 24, "Save", true },
        { "pm_btn_save_disabled.png", 53, 24, "Save", true },
        { "pm_btn_load_default.png", 60, 24, "Load\xe2\x80\xa6", true },
        { "pm_btn_load_click.png", 60, 24, "Load\xe2\x80\xa6", true },
        { "pm_btn_export_default.png", 68, 24, "Export\xe2\x80\xa6", true },
        { "pm_btn_export_click.png", 68, 24, "Export\xe2\x80\xa6", true },
        { "pm_btn_cancel_default.png", 48, 24, "Cancel", true },
        { "pm_btn_cancel_click.png", 48, 24, "Cancel", true },
        { "pm_btn_form-save_default.png", 56, 24, "Save", true },
        { "pm_btn_form-save_click.png", 56, 24, "Save", true },
        { "pm_btn_form-save_disabled.png", 56, 24, "Save", true },
        { "pm_btn_overwrite_default.png", 56, 24, "Overwrite", true },
        { "pm_btn_overwrite_click.png", 56, 24, "Overwrite", true },
        { "pm_btn_delete_default.png", 48, 24, "Delete", true },
        { "pm_btn_delete_click.png", 48, 24, "Delete", true },
        // the preset bar's pictures live in the asset archive with the rest of the window's
        { "bg_presets.png", 209, 49, "", false },
        { "btn_presets_prev_default.png", 32, 32, "", false },
        { "btn_presets_prev_click.png", 32, 32, "", false },
        { "btn_presets_prev_disabled.png", 32, 32, "", false },
        { "btn_presets_next_default.png", 32, 32, "", false },
        { "btn_presets_next_click.png", 32, 32, "", false },
        { "btn_presets_next_disabled.png", 32, 32, "", false },
    };

    /** The table entry of a picture, or nullptr for a name it does not list. */
    const Picture* find (const juce::String& name) noexcept;

    /** Draws the named picture into `area` (its full size, usually twice the screen size); captions
        use `font`. Does nothing for a name the table does not list. */
    void draw (juce::Graphics& g, const Picture& picture, juce::Rectangle<float> area, const juce::Font& font);

    /** The picture at twice its screen size, as the build writes it. */
    juce::Image makeImage (const Picture& picture, const juce::Font& font);
}
