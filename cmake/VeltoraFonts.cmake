# The typefaces compiled into the module, fetched by the build (never committed).
# Sets VELTORA_FONT_ENTRIES (name=path for the resource table) and the target veltora_fonts.
set(VELTORA_FONT_DIR "${CMAKE_BINARY_DIR}/fonts")
set(VELTORA_FONT_CACHE "" CACHE PATH "Folder holding the pinned font .tgz packages, for offline builds")
find_program(VELTORA_NPM npm)
if(NOT VELTORA_NPM)
  set(VELTORA_NPM npm)
endif()

set(VELTORA_FONT_ENTRIES
  "RobotoMonoRegular_ttf=${VELTORA_FONT_DIR}/RobotoMono-Regular.ttf"
  "RobotoMonoBold_ttf=${VELTORA_FONT_DIR}/RobotoMono-Bold.ttf"
  "RobotoMonoItalic_ttf=${VELTORA_FONT_DIR}/RobotoMono-Italic.ttf"
  "RobotoMonoMedium_ttf=${VELTORA_FONT_DIR}/RobotoMono-Medium.ttf"
  "RobotoMonoMediumItalic_ttf=${VELTORA_FONT_DIR}/RobotoMono-MediumItalic.ttf"
  "OverpassSemiBold_ttf=${VELTORA_FONT_DIR}/Overpass-SemiBold.ttf"
  "OverpassRegular_ttf=${VELTORA_FONT_DIR}/Overpass-Regular.ttf")

set(font_files)
foreach(entry IN LISTS VELTORA_FONT_ENTRIES)
  string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
  list(APPEND font_files "${path}")
endforeach()

add_custom_command(OUTPUT ${font_files}
  COMMAND ${CMAKE_COMMAND} "-DOUT_DIR=${VELTORA_FONT_DIR}" "-DNPM=${VELTORA_NPM}" "-DCACHE_DIR=${VELTORA_FONT_CACHE}"
          -P "${PROJECT_SOURCE_DIR}/cmake/FetchFonts.cmake"
  DEPENDS "${PROJECT_SOURCE_DIR}/cmake/FetchFonts.cmake"
  COMMENT "Fetching the pinned typefaces"
  VERBATIM)
add_custom_target(veltora_fonts DEPENDS ${font_files})
