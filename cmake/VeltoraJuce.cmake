# JUCE's module targets are INTERFACE libraries that carry their sources, so every target linking
# them would compile JUCE again. Here they are linked PRIVATE into one static library, compiled
# once, and the include directories and definitions are re-exported through `veltora::juce`.

if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VELTORA_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)
endif()

set(VELTORA_JUCE_DEFINITIONS
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_VST3_CAN_REPLACE_VST2=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_MODAL_LOOPS_PERMITTED=0
  JUCE_PLUGINHOST_VST3=1
  JUCE_USE_MP3AUDIOFORMAT=1
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
if(WIN32)
  # No FLAC or Ogg Vorbis libraries exist for MinGW here: the Windows module reads WAV, AIFF, MP3 and
  # what the Windows Media reader opens. Text is laid out with GDI (MinGW has no DirectWrite headers).
  list(APPEND VELTORA_JUCE_DEFINITIONS JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_USE_DIRECTWRITE=0)
endif()

add_library(veltora_juce_objects STATIC)
target_link_libraries(veltora_juce_objects PRIVATE
  juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
  juce::juce_gui_basics juce::juce_gui_extra juce::juce_audio_basics juce::juce_audio_formats
  juce::juce_audio_processors juce::juce_dsp
  juce::juce_recommended_config_flags)
target_compile_definitions(veltora_juce_objects PUBLIC ${VELTORA_JUCE_DEFINITIONS})
# the system libraries JUCE's modules need (Debian's JUCE uses the system codecs and image libraries)
if(WIN32)
  # Debian's JUCE always uses the system image libraries; MinGW has only zlib, so libpng and libjpeg
  # are static libraries built from Debian's sources into this prefix (tools/windows/build-windows.sh).
  set(VELTORA_WINDOWS_DEPS "" CACHE PATH "Prefix of the static MinGW libpng and libjpeg")
  find_path(VELTORA_PNG_INCLUDE png.h PATHS "${VELTORA_WINDOWS_DEPS}/include"
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(VELTORA_PNG_LIBRARY NAMES png16 png PATHS "${VELTORA_WINDOWS_DEPS}/lib"
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(VELTORA_JPEG_LIBRARY NAMES jpeg PATHS "${VELTORA_WINDOWS_DEPS}/lib"
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT VELTORA_PNG_INCLUDE OR NOT VELTORA_PNG_LIBRARY OR NOT VELTORA_JPEG_LIBRARY)
    message(FATAL_ERROR "No static MinGW libpng/libjpeg under VELTORA_WINDOWS_DEPS='${VELTORA_WINDOWS_DEPS}' "
                        "(tools/windows/build-windows.sh builds them)")
  endif()
  target_include_directories(veltora_juce_objects SYSTEM PRIVATE "${VELTORA_PNG_INCLUDE}")
  set(VELTORA_JUCE_SYSTEM_LIBS "${VELTORA_PNG_LIBRARY}" "${VELTORA_JPEG_LIBRARY}" z
      uuid wsock32 wininet version ole32 ws2_32 oleaut32 imm32 comdlg32 shlwapi rpcrt4 winmm dxgi)
else()
  pkg_check_modules(VELTORA_SYSLIBS REQUIRED IMPORTED_TARGET freetype2 zlib libpng libjpeg)
  set(VELTORA_JUCE_SYSTEM_LIBS PkgConfig::VELTORA_CODECS PkgConfig::VELTORA_SYSLIBS rt dl pthread)
endif()

add_library(veltora_juce_interface INTERFACE)
target_include_directories(veltora_juce_interface SYSTEM INTERFACE
  $<TARGET_PROPERTY:veltora_juce_objects,INCLUDE_DIRECTORIES>)
target_compile_definitions(veltora_juce_interface INTERFACE
  $<TARGET_PROPERTY:veltora_juce_objects,COMPILE_DEFINITIONS>)
target_link_libraries(veltora_juce_interface INTERFACE veltora_juce_objects ${VELTORA_JUCE_SYSTEM_LIBS})
add_library(veltora::juce ALIAS veltora_juce_interface)

if(VELTORA_FUZZ)
  # JUCE's FLAC reader scales negative samples with a left shift, which C++20 defines and every
  # compiler does as intended: the instrumented build (where undefined behaviour stops the program)
  # does not check shifts of negative values in that one module.
  get_target_property(veltora_juce_modules juce::juce_audio_formats INTERFACE_JUCE_MODULE_PATH)
  set_source_files_properties("${veltora_juce_modules}/juce_audio_formats/juce_audio_formats.cpp"
    TARGET_DIRECTORY veltora_juce_objects PROPERTIES COMPILE_OPTIONS -fno-sanitize=shift-base)
endif()
