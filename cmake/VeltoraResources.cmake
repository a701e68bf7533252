# The pictures the artwork generator draws into <build>/artwork/module for the module itself rather
# than the asset archive: the names marked compiledIn in tools/artwork/ArtworkTable.h (a test checks
# that each of those is compiled in).
set(VELTORA_COMPILED_PICTURES
  dialog_frame.png
  pm_lbl_category.png pm_lbl_preset.png pm_lbl_preset-name.png
  pm_frame_topleft.png pm_frame_top.png pm_frame_topright.png
  pm_frame_left.png pm_frame_centre.png pm_frame_right.png
  pm_frame_bottomleft.png pm_frame_bottom.png pm_frame_bottomright.png
  pm_btn_row-delete_default.png pm_btn_row-delete_click.png
  pm_btn_saveas_default.png pm_btn_saveas_click.png
  pm_btn_save_default.png pm_btn_save_click.png pm_btn_save_disabled.png
  pm_btn_load_default.png pm_btn_load_click.png
  pm_btn_export_default.png pm_btn_export_click.png
  pm_btn_cancel_default.png pm_btn_cancel_click.png
  pm_btn_form-save_default.png pm_btn_form-save_click.png pm_btn_form-save_disabled.png
  pm_btn_overwrite_default.png pm_btn_overwrite_click.png
  pm_btn_delete_default.png pm_btn_delete_click.png)

# veltora_add_resource_table (<target> FUNCTION <name> [ENTRIES name=path ...] [DEPENDS ...])
# Makes a static library holding the files as byte arrays, found through the function
# `veltora::<name> (int& count)`. Paths may be generated files; DEPENDS names their producers.
function(veltora_add_resource_table target)
  cmake_parse_arguments(ARG "" "FUNCTION" "ENTRIES;DEPENDS" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
  set(files)
  foreach(entry IN LISTS ARG_ENTRIES)
    string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
    list(APPEND files "${path}")
  endforeach()
  add_custom_command(OUTPUT "${out}"
    COMMAND veltora_embed_resources "${out}" ${ARG_FUNCTION} ${ARG_ENTRIES}
    DEPENDS veltora_embed_resources ${files} ${ARG_DEPENDS}
    COMMENT "Embedding resources for ${target}"
    VERBATIM)
  add_library(${target} STATIC "${out}")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
