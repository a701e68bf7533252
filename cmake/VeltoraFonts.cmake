# The typefaces compiled into the module, fetched by the build (never committed).
# Sets VELTORA_FONT_ENTRIES (name=path for the resource table) and the target veltora_fonts.
set(VELTORA_FONT_DIR "${CMAKE_BINARY_DIR}/fonts")
# Overpass as fetched sizes itself by 'hhea' on Linux (FreeType) but by OS/2's much taller win
# metrics on Windows (GDI), where the preset browser's text came out at about 82% of its size. The
# module carries copies whose OS/2 metrics equal the hhea ones (veltora_font_metrics), so both draw
# it alike. Roboto Mono's three sets already agree and is compiled in as fetched.
set(VELTORA_ALIGNED_FONT_DIR "${VELTORA_FONT_DIR}/aligned")
set(VELTORA_ALIGNED_FONTS Overpass-SemiBold.ttf Overpass-Regular.ttf)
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
  "OverpassSemiBold_ttf=${VELTORA_ALIGNED_FONT_DIR}/Overpass-SemiBold.ttf"
  "OverpassRegular_ttf=${VELTORA_ALIGNED_FONT_DIR}/Overpass-Regular.ttf")

# what the fetch writes: every font as fetched (the aligned ones' sources among them)
set(font_files)
set(aligned_files)
foreach(entry IN LISTS VELTORA_FONT_ENTRIES)
  string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
  get_filename_component(file "${path}" NAME)
  list(APPEND font_files "${VELTORA_FONT_DIR}/${file}")
  if(file IN_LIST VELTORA_ALIGNED_FONTS)
    list(APPEND aligned_files "${path}")
  endif()
endforeach()

add_custom_command(OUTPUT ${font_files}
  COMMAND ${CMAKE_COMMAND} "-DOUT_DIR=${VELTORA_FONT_DIR}" "-DNPM=${VELTORA_NPM}" "-DCACHE_DIR=${VELTORA_FONT_CACHE}"
          -P "${PROJECT_SOURCE_DIR}/cmake/FetchFonts.cmake"
  DEPENDS "${PROJECT_SOURCE_DIR}/cmake/FetchFonts.cmake"
  COMMENT "Fetching the pinned typefaces"
  VERBATIM)

# veltora_font_metrics is a build tool (added under tools/, imported from the native build when
# cross-compiling), so the Windows build runs the same program on the build machine.
set(align_commands)
foreach(file IN LISTS VELTORA_ALIGNED_FONTS)
  list(APPEND align_commands
       COMMAND veltora_font_metrics "${VELTORA_FONT_DIR}/${file}" "${VELTORA_ALIGNED_FONT_DIR}/${file}")
endforeach()
add_custom_command(OUTPUT ${aligned_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${VELTORA_ALIGNED_FONT_DIR}"
  ${align_commands}
  DEPENDS ${font_files} veltora_font_metrics
  COMMENT "Giving the compiled-in Overpass one set of vertical metrics"
  VERBATIM)
add_custom_target(veltora_fonts DEPENDS ${font_files} ${aligned_files})
