#pragma once

#include "presets/PresetBrowserArt.h"

#include <array>
#include <cstddef>

// Every picture of the editor's asset archive: file name, design size in screen pixels (the
// generated picture is twice that), how it is drawn, and its caption. Add new pictures here;
// the generator draws them and a test checks that the built archive holds each one.

namespace veltora::artwork
{

enum class Kind
{
    Screen,        // a whole page background
    Panel,         // a section plate, with an optional title
    PanelDisabled, // the same, greyed
    Button,        // a push or toggle button with its caption
    Tab,           // an envelope page tab
    Icon,          // a square button with a drawn symbol named by the caption
    Power,         // a power switch picture (on/off by name)
    Dropdown,      // a drop-down field
    Drop,          // a large drop area
    Label,         // a caption picture
    VerticalLabel, // a caption picture read bottom to top
    Logo,          // the product name, vertical
    Badge,         // a small rounded tag
    Handle,        // a fader or switch handle
    Dot,           // a point handle
    Line,          // a guide line
    Guide,         // the legato panel's guide lines and mode names (caption "modes" or "attack")
    Switch,        // a two- or three-way switch track
    SyncChoice,    // a tempo-sync button: the note value drawn as a note (caption: the file name's stem)
    Overlay,       // soft dark corners, mostly transparent
    BlurCorner,    // a soft patch of a wave list's background behind its note name (caption: the list's style)
    Noise,         // a fine texture
    MatrixPanel,   // the modulation matrix plate: source headers, target names and cell wells
    LayersPanel,   // the voice-layer plate: a number under each of the four switches
    CurvePanel,    // the small equaliser plate: a dark window for the response curve
    DialogFrame,   // the message box frame (drawn by the widget library's own frame art)
    PresetBrowser, // the preset browser's frame, captions, buttons and bar (drawn by its own art)
};

struct Picture
{
    const char* name;
    int width, height;
    Kind kind;
    const char* caption;
    bool compiledIn = false; // compiled into the module instead of packed into the archive
};

// The window's own pictures; the preset browser's are listed with their drawing code and joined below.
inline constexpr Picture ownPictures[] =
{
    { "bg_main.png", 1024, 464, Kind::Screen, "" },
    { "bg_delay.png", 71, 136, Kind::Panel, "DELAY" },
    { "bg_reverb.png", 72, 136, Kind::Panel, "REVERB" },
    { "bg_eq.png", 96, 73, Kind::CurvePanel, "EQ" },
    { "bg_output.png", 102, 84, Kind::Panel, "" },
    { "bg_matrix.png", 162, 260, Kind::MatrixPanel, "MATRIX" },
    { "bg_voices.png", 110, 75, Kind::LayersPanel, "LAYERS" },
    { "bg_synthcornershadows.png", 656, 110, Kind::Overlay, "" },
    { "bg_toolbar.png", 96, 24, Kind::Panel, "" },          // the plate under the four mode buttons
    { "bg_toolbar_noscale.png", 72, 24, Kind::Panel, "" },  // under three buttons
    { "bg_dropdown_reverb-type.png", 104, 24, Kind::Dropdown, "" },
    { "bg_dropdown_controller-settings.png", 120, 24, Kind::Dropdown, "" },
    { "bg_delay_sync.png", 140, 125, Kind::Panel, "" },
    { "badge_unsaved.png", 62, 14, Kind::Badge, "UNSAVED" },
    { "logo_veltora.png", 29, 131, Kind::Logo, "VELTORA" },
    { "logo_dunmar.png", 40, 8, Kind::Label, "DUNMARROW" },
    { "btn_controller-settings_default.png", 130, 24, Kind::Button, "CONTROLLER SETTINGS" },
    { "btn_controller-settings_click.png", 130, 24, Kind::Button, "CONTROLLER SETTINGS" },
    { "btn_voice-settings_default.png", 100, 24, Kind::Button, "VOICE SETTINGS" },
    { "btn_voice-settings_click.png", 100, 24, Kind::Button, "VOICE SETTINGS" },
    { "btn_editor_default.png", 76, 24, Kind::Button, "EDITOR" },
    { "btn_editor_click.png", 76, 24, Kind::Button, "EDITOR" },
    { "btn_load-model_default.png", 107, 24, Kind::Button, "LOAD MODEL" },
    { "btn_load-model_click.png", 107, 24, Kind::Button, "LOAD MODEL" },
    { "btn_edit_default.png", 24, 24, Kind::Icon, "edit" },
    { "btn_edit_click.png", 24, 24, Kind::Icon, "edit" },
    { "btn_modal_close_default.png", 24, 24, Kind::Icon, "close" },
    { "btn_modal_close_click.png", 24, 24, Kind::Icon, "close" },
    { "btn_dropdown_down_click.png", 12, 12, Kind::Icon, "down" },
    { "btn_power_on_default.png", 24, 24, Kind::Power, "on" },
    { "btn_power_off_default.png", 24, 24, Kind::Power, "off" },
    { "btn_save-model_default.png", 96, 24, Kind::Button, "SAVE" },
    { "btn_save-model_click.png", 96, 24, Kind::Button, "SAVE" },
    { "btn_save-model_disabled.png", 96, 24, Kind::Button, "SAVE" },
    { "btn_learn_default.png", 48, 20, Kind::Button, "LEARN" },
    { "btn_learn_active.png", 48, 20, Kind::Button, "LEARN" },
    { "btn_load-model_factory_default.png", 80, 24, Kind::Button, "FACTORY" },
    { "btn_load-model_factory_active.png", 80, 24, Kind::Button, "FACTORY" },
    { "btn_load-model_user_default.png", 80, 24, Kind::Button, "USER" },
    { "btn_load-model_user_active.png", 80, 24, Kind::Button, "USER" },
    { "btn_toolbar_arrow_default.png", 24, 24, Kind::Icon, "arrow" },
    { "btn_toolbar_arrow_active.png", 24, 24, Kind::Icon, "arrow" },
    { "btn_toolbar_add_default.png", 24, 24, Kind::Icon, "add" },
    { "btn_toolbar_add_active.png", 24, 24, Kind::Icon, "add" },
    { "btn_toolbar_delete_default.png", 24, 24, Kind::Icon, "delete" },
    { "btn_toolbar_delete_active.png", 24, 24, Kind::Icon, "delete" },
    { "btn_toolbar_drag-section_default.png", 24, 24, Kind::Icon, "drag-section" },
    { "btn_toolbar_drag-section_active.png", 24, 24, Kind::Icon, "drag-section" },
    { "btn_toolbar_fine_default.png", 24, 24, Kind::Icon, "fine" },
    { "btn_toolbar_fine_active.png", 24, 24, Kind::Icon, "fine" },
    { "btn_env_filter_default.png", 24, 24, Kind::Power, "" },
    { "btn_env_filter_active.png", 24, 24, Kind::Power, "" },
    { "btn_env_filter_click.png", 24, 24, Kind::Power, "" },
    { "btn_env_depth_default.png", 24, 24, Kind::Power, "" },
    { "btn_env_depth_active.png", 24, 24, Kind::Power, "" },
    { "btn_env_depth_click.png", 24, 24, Kind::Power, "" },
    { "btn_delay_sync_off_default.png", 24, 24, Kind::SyncChoice, "off" },
    { "btn_delay_sync_off_active.png", 24, 24, Kind::SyncChoice, "off" },
    { "btn_delay_sync_off_click.png", 24, 24, Kind::SyncChoice, "off" },
    { "btn_delay_sync_1-2_default.png", 24, 24, Kind::SyncChoice, "1-2" },
    { "btn_delay_sync_1-2_active.png", 24, 24, Kind::SyncChoice, "1-2" },
    { "btn_delay_sync_1-2_click.png", 24, 24, Kind::SyncChoice, "1-2" },
    { "btn_delay_sync_1-4-dot_default.png", 24, 24, Kind::SyncChoice, "1-4-dot" },
    { "btn_delay_sync_1-4-dot_active.png", 24, 24, Kind::SyncChoice, "1-4-dot" },
    { "btn_delay_sync_1-4-dot_click.png", 24, 24, Kind::SyncChoice, "1-4-dot" },
    { "btn_delay_sync_1-4_default.png", 24, 24, Kind::SyncChoice, "1-4" },
    { "btn_delay_sync_1-4_active.png", 24, 24, Kind::SyncChoice, "1-4" },
    { "btn_delay_sync_1-4_click.png", 24, 24, Kind::SyncChoice, "1-4" },
    { "btn_delay_sync_1-8-dot_default.png", 24, 24, Kind::SyncChoice, "1-8-dot" },
    { "btn_delay_sync_1-8-dot_active.png", 24, 24, Kind::SyncChoice, "1-8-dot" },
    { "btn_delay_sync_1-8-dot_click.png", 24, 24, Kind::SyncChoice, "1-8-dot" },
    { "btn_delay_sync_1-8_default.png", 24, 24, Kind::SyncChoice, "1-8" },
    { "btn_delay_sync_1-8_active.png", 24, 24, Kind::SyncChoice, "1-8" },
    { "btn_delay_sync_1-8_click.png", 24, 24, Kind::SyncChoice, "1-8" },
    { "btn_delay_sync_1-12_default.png", 24, 24, Kind::SyncChoice, "1-12" },
    { "btn_delay_sync_1-12_active.png", 24, 24, Kind::SyncChoice, "1-12" },
    { "btn_delay_sync_1-12_click.png", 24, 24, Kind::SyncChoice, "1-12" },
    { "btn_delay_sync_1-16_default.png", 24, 24, Kind::SyncChoice, "1-16" },
    { "btn_delay_sync_1-16_active.png", 24, 24, Kind::SyncChoice, "1-16" },
    { "btn_delay_sync_1-16_click.png", 24, 24, Kind::SyncChoice, "1-16" },
    { "tab_gain_default.png", 96, 38, Kind::Tab, "GAIN" },
    { "tab_gain_active.png", 96, 38, Kind::Tab, "GAIN" },
    { "tab_gain_click.png", 96, 38, Kind::Tab, "GAIN" },
    { "tab_depth_default.png", 96, 38, Kind::Tab, "DEPTH" },
    { "tab_depth_active.png", 96, 38, Kind::Tab, "DEPTH" },
    { "tab_depth_click.png", 96, 38, Kind::Tab, "DEPTH" },
    { "tab_pitch_default.png", 96, 38, Kind::Tab, "PITCH" },
    { "tab_pitch_active.png", 96, 38, Kind::Tab, "PITCH" },
    { "tab_pitch_click.png", 96, 38, Kind::Tab, "PITCH" },
    { "tab_filter_default.png", 96, 38, Kind::Tab, "FILTER" },
    { "tab_filter_active.png", 96, 38, Kind::Tab, "FILTER" },
    { "tab_filter_click.png", 96, 38, Kind::Tab, "FILTER" },
    { "lbl_env_adlr_attack.png", 47, 10, Kind::Label, "ATTACK" }, // each as wide as the box the envelope editor draws it in
    { "lbl_env_adlr_decay.png", 40, 10, Kind::Label, "DECAY" },
    { "lbl_env_adlr_loop.png", 33, 10, Kind::Label, "LOOP" },
    { "lbl_env_adlr_release.png", 51, 10, Kind::Label, "RELEASE" },
    { "lbl_env_pitch_lfo.png", 22, 10, Kind::Label, "LFO" },
    { "lbl_env_depth_lfo.png", 22, 10, Kind::Label, "LFO" },
    { "lbl_env_filter.png", 31, 25, Kind::Label, "FILTER" },
    { "lbl_env_depth_s-h.png", 25, 24, Kind::Label, "S&H" },
    { "lbl_eq_low-shelf.png", 96, 17, Kind::Label, "LOW SHELF" },
    { "lbl_eq_param-1.png", 96, 17, Kind::Label, "PARAM 1" },
    { "lbl_eq_param-2.png", 96, 17, Kind::Label, "PARAM 2" },
    { "lbl_eq_high-shelf.png", 96, 17, Kind::Label, "HIGH SHELF" },
    { "lbl_popup_controller-curves.png", 103, 10, Kind::Label, "CONTROLLER CURVES" },
    { "lbl_popup_controller-settings.png", 148, 16, Kind::Label, "CONTROLLER SETTINGS" },
    { "lbl_popup_delay.png", 44, 16, Kind::Label, "DELAY" },
    { "lbl_popup_delay_filter.png", 30, 10, Kind::Label, "FILTER" },
    { "lbl_popup_eq.png", 21, 14, Kind::Label, "EQ" },
    { "lbl_popup_glide-time.png", 61, 10, Kind::Label, "GLIDE TIME" },
    { "lbl_popup_legato.png", 40, 12, Kind::Label, "LEGATO" },
    { "lbl_popup_load-model.png", 90, 13, Kind::Label, "LOAD MODEL" },
    { "lbl_popup_reverb.png", 53, 13, Kind::Label, "REVERB" },
    { "lbl_popup_save-model.png", 91, 13, Kind::Label, "SAVE MODEL" },
    { "lbl_popup_save-model_name.png", 28, 8, Kind::Label, "NAME" },
    { "lbl_popup_voice-settings.png", 110, 16, Kind::Label, "VOICE SETTINGS" },
    { "lbl_popup_load-model_empty.png", 133, 14, Kind::Label, "NO MODELS" },
    { "lbl_popup_save-model_empty.png", 245, 14, Kind::Label, "EMPTY FOLDER" },
    { "fader_handle_default.png", 32, 20, Kind::Handle, "" },
    { "fader_handle_range_left.png", 12, 24, Kind::Handle, "left" },
    { "fader_handle_range_right.png", 12, 24, Kind::Handle, "right" },
    { "handle_primary.png", 8, 8, Kind::Dot, "primary" },
    { "handle_secondary.png", 8, 8, Kind::Dot, "secondary" },
    { "plupp.png", 8, 8, Kind::Dot, "primary" },
    { "line_env_depth.png", 60, 26, Kind::Line, "step" },
    { "line_settings_legato.png", 116, 116, Kind::Guide, "modes" },
    { "line_settings_legato_attack.png", 73, 5, Kind::Guide, "attack" },
    { "switch_bipolar_left.png", 24, 16, Kind::Switch, "left" },
    { "switch_bipolar_right.png", 24, 16, Kind::Switch, "right" },
    { "switch_tripolar_vert_bg.png", 16, 32, Kind::Switch, "track" },
    { "switch_tripolar_vert_handle.png", 10, 10, Kind::Handle, "round" },
    { "e_bg_main.png", 1024, 464, Kind::Screen, "" },
    { "e_bg_cornershadows.png", 1000, 110, Kind::Overlay, "" },
    { "e_bg_audiomodelnoise.png", 656, 110, Kind::Noise, "" },
    { "e_bg_normalize.png", 79, 120, Kind::Panel, "NORMALIZE" },
    { "e_bg_normalize_disabled.png", 79, 120, Kind::PanelDisabled, "NORMALIZE" },
    { "e_bg_smooth.png", 79, 120, Kind::Panel, "SMOOTH" },
    { "e_bg_smooth_disabled.png", 79, 120, Kind::PanelDisabled, "SMOOTH" },
    { "e_bg_cleanup.png", 79, 120, Kind::Panel, "CLEAN UP" },
    { "e_bg_cleanup_disabled.png", 79, 120, Kind::PanelDisabled, "CLEAN UP" },
    { "e_bg_curve.png", 89, 84, Kind::Panel, "CURVE" },
    { "e_bg_curve_disabled.png", 89, 84, Kind::PanelDisabled, "CURVE" },
    { "e_btn_apply_default.png", 32, 16, Kind::Button, "APPLY" },
    { "e_btn_apply_click.png", 32, 16, Kind::Button, "APPLY" },
    { "e_btn_boostmodel_default.png", 96, 24, Kind::Button, "BOOST MODEL" },
    { "e_btn_boostmodel_click.png", 96, 24, Kind::Button, "BOOST MODEL" },
    { "e_btn_synth_default.png", 74, 24, Kind::Button, "SYNTH" },
    { "e_btn_synth_click.png", 74, 24, Kind::Button, "SYNTH" },
    { "e_btn_loadmodel_default.png", 107, 24, Kind::Button, "LOAD MODEL" },
    { "e_btn_loadmodel_click.png", 107, 24, Kind::Button, "LOAD MODEL" },
    { "e_btn_save_default.png", 96, 24, Kind::Button, "SAVE" },
    { "e_btn_save_click.png", 96, 24, Kind::Button, "SAVE" },
    { "e_btn_save_disabled.png", 96, 24, Kind::Button, "SAVE" },
    { "e_btn_saveas_default.png", 96, 24, Kind::Button, "SAVE AS" },
    { "e_btn_saveas_click.png", 96, 24, Kind::Button, "SAVE AS" },
    { "e_btn_undo_default.png", 96, 24, Kind::Button, "UNDO" },
    { "e_btn_undo_click.png", 96, 24, Kind::Button, "UNDO" },
    { "e_btn_undo_disabled.png", 96, 24, Kind::Button, "UNDO" },
    { "e_btn_redo_default.png", 96, 24, Kind::Button, "REDO" },
    { "e_btn_redo_click.png", 96, 24, Kind::Button, "REDO" },
    { "e_btn_redo_disabled.png", 96, 24, Kind::Button, "REDO" },
    { "e_btn_done_default.png", 66, 24, Kind::Button, "DONE" },
    { "e_btn_done_click.png", 66, 24, Kind::Button, "DONE" },
    { "e_btn_importaudio_default.png", 240, 96, Kind::Drop, "IMPORT AUDIO" },
    { "e_btn_importaudio_click.png", 240, 96, Kind::Drop, "IMPORT AUDIO" },
    { "e_btn_popup_importaudio_ok_default.png", 96, 24, Kind::Button, "OK" },
    { "e_btn_popup_importaudio_ok_click.png", 96, 24, Kind::Button, "OK" },
    { "e_btn_popup_importaudio_cancel_default.png", 96, 24, Kind::Button, "CANCEL" },
    { "e_btn_popup_importaudio_cancel_click.png", 96, 24, Kind::Button, "CANCEL" },
    { "e_btn_popup_info_default.png", 24, 24, Kind::Icon, "info" },
    { "e_btn_popup_info_click.png", 24, 24, Kind::Icon, "info" },
    { "e_btn_popup_curve_hamburger_default.png", 24, 24, Kind::Icon, "menu" },
    { "e_btn_popup_curve_hamburger_click.png", 24, 24, Kind::Icon, "menu" },
    { "e_btn_popup_curve_hamburger_active.png", 24, 24, Kind::Icon, "menu" },
    { "e_btn_deleteicon_default.png", 16, 16, Kind::Icon, "delete" },
    { "e_btn_deleteicon_click.png", 16, 16, Kind::Icon, "delete" },
    { "e_btn_clipview_on_default.png", 24, 24, Kind::Icon, "clipview-on" },
    { "e_btn_clipview_off_default.png", 24, 24, Kind::Icon, "clipview-off" },
    { "e_btn_sound_on_default.png", 24, 24, Kind::Icon, "sound-on" },
    { "e_btn_sound_off_default.png", 24, 24, Kind::Icon, "sound-off" },
    { "e_btn_sliderhandle_disabled.png", 32, 20, Kind::Handle, "disabled" },
    { "e_btn_popup_curve_ribbon.png", 300, 26, Kind::Panel, "" },
    { "e_lbl_popup_curve.png", 46, 12, Kind::Label, "CURVE" },
    { "e_lbl_popup_curve_ribbon.png", 332, 28, Kind::Panel, "PREVIEW" },
    { "e_lbl_ popup_importaudio.png", 160, 16, Kind::Label, "IMPORT AUDIO" },
    { "e_lbl_manualaudioimport.png", 168, 16, Kind::Label, "MANUAL AUDIO IMPORT" },
    { "e_lbl_wavetable.png", 9, 55, Kind::VerticalLabel, "WAVETABLE" },
    { "e_lbl_audiomodel.png", 9, 65, Kind::VerticalLabel, "AUDIO MODEL" },
    { "e_lbl_sourceaudio.png", 9, 68, Kind::VerticalLabel, "SOURCE AUDIO" },
    { "e_overlay_blurcorner_sourceaudio.png", 61, 30, Kind::BlurCorner, "sourceaudio" },
    { "e_overlay_blurcorner_wavetable.png", 61, 30, Kind::BlurCorner, "wavetable" },
    { "dialog_frame.png", 82, 74, Kind::DialogFrame, "", true },
};

template <std::size_t N, std::size_t M>
constexpr std::array<Picture, N + M> withPresetBrowser (const Picture (&own)[N], const PresetBrowserArt::Picture (&browser)[M])
{
    std::array<Picture, N + M> all {};
    for (std::size_t i = 0; i < N; ++i)
        all[i] = own[i];
    for (std::size_t i = 0; i < M; ++i)
        all[N + i] = { browser[i].name, browser[i].width, browser[i].height, Kind::PresetBrowser, browser[i].caption,
                       browser[i].compiledIn };
    return all;
}

/** Every picture the generator draws. */
inline constexpr auto pictures = withPresetBrowser (ownPictures, PresetBrowserArt::pictures);

/** Where the generator writes the pictures compiled into the module, inside its output folder. */
inline constexpr const char* compiledInFolder = "module";

/** The fonts the archive holds besides the pictures. */
inline constexpr const char* fontNames[] = { "Sofia-Pro-Regular.ttf", "Sofia-Pro-Bold.ttf" };

} // namespace veltora::artwork
